#include "form1.h"

#include "common/conversion_error.h"
#include "file_drop.h"
#include "focus_watch.h"
#include "pane_text.h"
#include "read/scale_factor.h"
#include "run/defaults.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

Form1::Form1(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    show_failure = [this](const QString& message) {
        QMessageBox::critical(this, windowTitle(), message);
    };
    build_controls();
    show_startup_texts();
    Init_Defaults();
    build_lists();
    InputFile->setText(dir_path_ + QLatin1Char('/') + pane_text(drillpath::DefaultInputName));
    watch_focus();
    FileDrop::on(this, [this](const QString& file) { InputFile->setText(file); });
    connect(Run, &QPushButton::clicked, this, &Form1::Run_Click);
    connect(Exit, &QPushButton::clicked, this, &Form1::Exit_Click);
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
    Multiplier->setCurrentText(pane_text(drillpath::DefaultMultiplier));
    Unit->setCurrentText(pane_text(drillpath::DefaultUnit));
    Calc_Factor();
}

void Form1::Calc_Factor() {
    try {
        scaling_ = drillpath::compose_scaling(Unit->currentText().toStdString(),
                                              Multiplier->currentText().toStdString(),
                                              Invert->currentText().toStdString());
        factor_failure_.clear();
    } catch (const drillpath::ConversionError& error) {
        // The old factor stays, but Run refuses it: it no longer matches the texts.
        factor_failure_ = QString::fromUtf8(error.what());
        post_failure(factor_failure_);
    }
    show_factor();
}

void Form1::Run_Click() {
    if (!factor_failure_.isEmpty()) {
        pending_failure_.clear();
        show_failure(factor_failure_);
        return;
    }
    drillpath::RunRequest request;
    request.drill_list = path_bytes(InputFile->text());
    request.from_file = scaling_.from_file;
    request.factor = scaling_.factor;
    request.order = order();
    request.tool_by_tool = tool_by_tool();
    last_path_.reset();
    QString failure;
    try {
        drillpath::RunResult done = drillpath::run_conversion(request);
        show_run(done.shown);
        show_report(&done);
        last_path_ = std::move(done.path);
    } catch (const drillpath::RunFailure& error) {
        // A failed run shows how far it came, behind the message.
        if (error.shown()) {
            show_run(*error.shown());
        }
        show_report(nullptr);
        failure = QString::fromUtf8(error.what());
    }
    show_path();
    if (!failure.isEmpty()) {
        show_failure(failure);
    }
}

void Form1::Exit_Click() {
    close();
    QCoreApplication::quit();
}

void Form1::show_startup_texts() {
    const std::array<std::pair<QPlainTextEdit*, const char*>, 5> panes = {
        {{Generated, "Write as EMC2 program code"},
         {Header, "Header for Eagle"},
         {Drill, "Drill for Eagle"},
         {Footer, "Footer for Eagle"},
         {Received, "Read from Eagle TXT file"}}};
    for (const auto& [pane, text] : panes) {
        pane->setPlainText(pane_text(std::string(text) + "\r\n"));
    }
    const std::array<std::pair<QLineEdit*, const char*>, 6> fields = {{{Drills, "--"},
                                                                       {Xmin, "Xmin"},
                                                                       {Xmax, "Xmax"},
                                                                       {Ymin, "Ymin"},
                                                                       {Ymax, "Ymax"},
                                                                       {Factors, "Factor"}}};
    for (const auto& [field, text] : fields) {
        field->setText(QString::fromLatin1(text));
    }
}

void Form1::show_run(const drillpath::RunShown& shown) {
    const std::array<std::pair<QPlainTextEdit*, const std::string*>, 4> panes = {
        {{Generated, &shown.generated},
         {Header, &shown.header},
         {Drill, &shown.drill},
         {Footer, &shown.footer}}};
    for (const auto& [pane, text] : panes) {
        pane->setPlainText(pane_text(*text));
    }
    if (shown.received) {
        Received->setPlainText(pane_text(*shown.received));
    }
    const std::array<std::pair<QLineEdit*, const std::string*>, 5> fields = {
        {{Drills, &shown.drills},
         {Xmin, &shown.xmin},
         {Xmax, &shown.xmax},
         {Ymin, &shown.ymin},
         {Ymax, &shown.ymax}}};
    for (const auto& [field, text] : fields) {
        field->setText(pane_text(*text));
    }
}

void Form1::show_factor() {
    Factors->setText(factor_failure_.isEmpty() ? pane_text(drillpath::scaling_text(scaling_))
                                               : QString::fromLatin1(InvalidFactorText));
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
