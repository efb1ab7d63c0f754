#include "form1.h"

#include "common/conversion_error.h"
#include "common/number_text.h"
#include "file_drop.h"
#include "focus_watch.h"
#include "pane_text.h"
#include "read/scale_factor.h"
#include "remembered_choices.h"
#include "run/defaults.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>

#include <cctype>

Form1::Form1(const QStringList& drill_files, QWidget* parent)
    : QWidget(parent, Qt::Window),
      settings_(QStringLiteral("drillpath"), QStringLiteral("drillpath")) {
    show_failure = [this](const QString& message) {
        QMessageBox::critical(this, windowTitle(), message);
    };
    build_controls();
    show_startup_texts();
    Init_Defaults();
    restore(drill_files);
    watch_focus();
    watch_reading_choices();
    watch_tolerance_units();
    FileDrop::on(this, [this](const QStringList& files) { choose_drill_files(files); });
    connect(Run, &QPushButton::clicked, this, &Form1::Run_Click);
    connect(Exit, &QPushButton::clicked, this, &Form1::Exit_Click);
    connect(ChooseSnippets, &QPushButton::clicked, this, &Form1::ask_for_snippet_folder);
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
    if (!compose_factor()) {
        post_failure(factor_failure_);
    }
    show_factor();
}

bool Form1::compose_factor() {
    try {
        scaling_ = drillpath::compose_scaling(Unit->currentText().toStdString(),
                                              Multiplier->currentText().toStdString(),
                                              Invert->currentText().toStdString());
        factor_failure_.clear();
        return true;
    } catch (const drillpath::ConversionError& error) {
        // The old factor stays, but Run refuses it: it no longer matches the texts.
        factor_failure_ = QString::fromUtf8(error.what());
        return false;
    }
}

void Form1::Run_Click() {
    // Refused before it begins, the run names no placement.
    placement_words_.clear();
    if (!factor_failure_.isEmpty()) {
        pending_failure_.clear();
        show_status(factor_failure_);
        show_failure(factor_failure_);
        return;
    }
    // The starter may have changed since the tolerances were typed.
    show_tolerance_units();
    drillpath::RunRequest request;
    try {
        request.placement = placement();
        request.alignment = alignment();
        request.bit_tolerance = bit_tolerance();
    } catch (const drillpath::ConversionError& error) {
        const QString failure = QString::fromUtf8(error.what());
        show_status(failure);
        show_failure(failure);
        return;
    }
    if (const QString refused = refuse_legacy_board(); !refused.isEmpty()) {
        show_status(refused);
        show_failure(refused);
        return;
    }
    placement_words_ = placement_words(request.placement, request.alignment);
    remember();
    request.drill_list = path_bytes(InputFile->text());
    for (const QString& path : more_drill_files_) {
        request.more_drill_lists.push_back(path_bytes(path));
    }
    // A start from a prepared folder reads its snippets as it always did, by their bare names.
    if (snippet_folder_ != QDir::currentPath()) {
        request.snippet_folder = path_bytes(snippet_folder_);
    }
    request.from_file = scaling_.from_file;
    request.factor = scaling_.factor;
    request.order = order();
    request.tool_by_tool = tool_by_tool();
    request.slot_mode = slot_mode();
    request.large_holes = large_holes();
    take_board_choices(request);
    if (const QString refused = take_report_fields(request); !refused.isEmpty()) {
        show_status(refused);
        show_failure(refused);
        return;
    }
    last_path_.reset();
    QString failure;
    try {
        drillpath::RunResult done = convert(request);
        show_run(done.shown);
        show_report(&done);
        show_status(done);
        last_run_time_ =
            request.machine.empty() ? QString() : QString::fromStdString(done.run_time_line);
        last_path_ = std::move(done.path);
    } catch (const drillpath::RunFailure& error) {
        // A failed run shows how far it came, behind the message.
        if (error.shown()) {
            show_run(*error.shown());
        }
        show_report(nullptr);
        failure = QString::fromUtf8(error.what());
        show_status(failure);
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
        // The start of a number tells most; the tip tells the whole.
        field->setCursorPosition(0);
        field->setToolTip(field->accessibleName() + QStringLiteral(": ") + field->text());
    }
}

void Form1::show_factor() {
    Factors->setText(factor_failure_.isEmpty() ? pane_text(drillpath::scaling_text(scaling_))
                                               : QString::fromLatin1(InvalidFactorText));
    Factors->setCursorPosition(0);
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

void Form1::show_status(const drillpath::RunResult& done) {
    // A mill's plunges are where its cuts start, not holes of their own.
    const std::size_t cuts = done.path.cuts.size();
    std::string said = "Wrote " + done.program_name + ": " +
                       drillpath::count_of(done.path.holes.size() - cuts, "hole", "holes");
    if (cuts > 0) {
        said += " and " + drillpath::count_of(cuts, "cut", "cuts");
    }
    if (!done.path.groups.empty()) {
        said += ", " + drillpath::count_of(done.path.groups.size(), "size", "sizes");
    }
    said += ".";
    if (std::string fit = done.fit_line; !fit.empty()) {
        fit.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(fit.front())));
        said += " " + sentence(fit);
    }
    if (!placement_words_.isEmpty()) {
        said += " " + placement_words_.toStdString();
    }
    if (!done.hint.empty()) {
        said += " Hint: " + done.hint + ".";
    }
    for (const std::string& warning : done.warnings) {
        said += " Warning: " + sentence(warning);
    }
    // What the reader left out of the program is the one thing of its report to act on.
    for (const std::string& line : done.report) {
        if (line.find(" left out") != std::string::npos) {
            said += " " + line + ".";
        }
    }
    show_status_text(pane_text(said));
}

void Form1::show_status(const QString& failure) {
    QString said = QStringLiteral("Nothing written: ") + failure;
    if (!placement_words_.isEmpty()) {
        said += QLatin1Char(' ') + placement_words_;
    }
    show_status_text(said);
}

void Form1::show_status_text(const QString& text) {
    Status->setText(text);
    // The whole text where three lines cut it; a tip would take markup in a file name for its own.
    Status->setToolTip(QStringLiteral("<p>") + text.toHtmlEscaped() + QStringLiteral("</p>"));
}
