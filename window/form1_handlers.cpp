#include "form1.h"

#include "conversion_error.h"
#include "file_drop.h"
#include "focus_watch.h"
#include "pane_text.h"
#include "scale_factor.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

using drillpath::Text;

Form1::Form1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    show_failure = [this](const QString& message) {
        QMessageBox::critical(this, windowTitle(), message);
    };
    build_controls();
    Init_Defaults();
    build_lists();
    InputFile->setText(dir_path_ + QLatin1Char('/') + pane_text(module_.OpenName));
    watch_focus();
    FileDrop::on(this, [this](const QString& file) { InputFile->setText(file); });
    connect(Run, &QPushButton::clicked, this, &Form1::Run_Click);
    connect(Exit, &QPushButton::clicked, this, &Form1::Exit_Click);
    show_texts();
    centre_on_screen();
}

void Form1::watch_focus() {
    const auto calc = [this] { Calc_Factor(); };
    FocusWatch::on(Unit, FocusWatch::Edge::Lost, calc);
    FocusWatch::on(Multiplier, FocusWatch::Edge::Lost, calc);
    FocusWatch::on(Invert, FocusWatch::Edge::Lost, calc);
    FocusWatch::on(Factors, FocusWatch::Edge::Gained, calc);
}

void Form1::Init_Defaults() {
    module_.Init_Defaults();
    Multiplier->setCurrentText(pane_text(drillpath::DefaultMultiplier));
    Unit->setCurrentText(pane_text(drillpath::DefaultUnit));
    Calc_Factor();
}

void Form1::Calc_Factor() {
    try {
        module_.set_factor(drillpath::compose_factor(Unit->currentText().toStdString(),
                                                     Multiplier->currentText().toStdString(),
                                                     Invert->currentText().toStdString()));
        factor_failure_.clear();
    } catch (const drillpath::ConversionError& error) {
        // The old factor stays in the core, but Run refuses it: it no longer matches the texts.
        factor_failure_ = QString::fromUtf8(error.what());
        module_.texts.set(Text::Factors, InvalidFactorText);
        post_failure(factor_failure_);
    }
    Factors->setText(pane_text(module_.texts.read(Text::Factors)));
}

void Form1::Run_Click() {
    if (!factor_failure_.isEmpty()) {
        pending_failure_.clear();
        show_failure(factor_failure_);
        return;
    }
    module_.texts.set(Text::InputFile, path_bytes(InputFile->text()));
    QString failure;
    try {
        module_.Run_Command();
    } catch (const drillpath::ConversionError& error) {
        failure = QString::fromUtf8(error.what());
    }
    // A failed run shows how far it came, behind the message.
    show_texts();
    show_path(failure.isEmpty());
    if (!failure.isEmpty()) {
        show_failure(failure);
    }
}

void Form1::Exit_Click() {
    close();
    QCoreApplication::quit();
}

void Form1::show_texts() {
    const auto& texts = module_.texts;
    const std::array<std::pair<QPlainTextEdit*, Text>, 5> panes = {{{Generated, Text::Generated},
                                                                    {Header, Text::Header},
                                                                    {Drill, Text::Drill},
                                                                    {Footer, Text::Footer},
                                                                    {Received, Text::Received}}};
    for (const auto& [pane, text] : panes) {
        pane->setPlainText(pane_text(texts.read(text)));
    }
    const std::array<std::pair<QLineEdit*, Text>, 6> fields = {{{Drills, Text::Drills},
                                                                {Xmin, Text::Xmin},
                                                                {Xmax, Text::Xmax},
                                                                {Ymin, Text::Ymin},
                                                                {Ymax, Text::Ymax},
                                                                {Factors, Text::Factors}}};
    for (const auto& [field, text] : fields) {
        field->setText(pane_text(texts.read(text)));
    }
}

void Form1::post_failure(const QString& message) {
    const bool queued = !pending_failure_.isEmpty();
    pending_failure_ = message;
    if (queued) {
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this] {
            const QString message = std::exchange(pending_failure_, QString());
            if (!message.isEmpty()) {
                show_failure(message);
            }
        },
        Qt::QueuedConnection);
}
