#include "form1.h"

#include "common/conversion_error.h"
#include "page_controls.h"
#include "pane_text.h"
#include "read/excellon_format.h"
#include "read/scale_factor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const auto NoReportYet = "Press Run to see here how the drill file was read.";

} // namespace

QWidget* Form1::build_report_page() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("ReportPage"));

    FileFormat = new QLineEdit;
    FileFormat->setObjectName(QStringLiteral("FileFormat"));
    FileFormat->setAccessibleName(QStringLiteral("File format"));
    FileFormat->setPlaceholderText(QStringLiteral("as the file declares it"));
    FileFormat->setClearButtonEnabled(true);
    FileFormat->setToolTip(QStringLiteral(
        "What the drill file leaves out of its format, in a header's words: INCH or METRIC, LZ "
        "or TZ, digits as 2:4 or 00.0000 (\"INCH,LZ,2:4\"); reads it \"From the file\". For "
        "this file only: choosing another clears it"));

    Machine = new QLineEdit;
    Machine->setObjectName(QStringLiteral("Machine"));
    Machine->setAccessibleName(QStringLiteral("Machine INI"));
    Machine->setPlaceholderText(QStringLiteral("none: defaults"));
    Machine->setClearButtonEnabled(true);
    Machine->setToolTip(
        QStringLiteral("The machine's LinuxCNC INI file: the run time is estimated for its "
                       "speeds and accelerations and shown on the Preview too"));
    ChooseMachine = new QPushButton(QStringLiteral("Choose…"));
    ChooseMachine->setObjectName(QStringLiteral("ChooseMachine"));
    ChooseMachine->setAccessibleName(QStringLiteral("Choose the machine's INI file"));
    ChooseMachine->setToolTip(QStringLiteral("Choose the LinuxCNC INI file of the machine"));
    ChooseMachine->setAutoDefault(false);
    connect(ChooseMachine, &QPushButton::clicked, this, &Form1::ask_for_machine_file);

    Report = new QPlainTextEdit;
    Report->setObjectName(QStringLiteral("Report"));
    Report->setAccessibleName(QStringLiteral("Report"));
    Report->setToolTip(QStringLiteral("How the last run read the drill file"));
    Report->setReadOnly(true);
    Report->setTabChangesFocus(true);
    Report->setPlainText(QLatin1String(NoReportYet));

    auto* fields = new QGridLayout;
    fields->addWidget(caption(QStringLiteral("File &format"), FileFormat), 0, 0);
    fields->addWidget(FileFormat, 0, 1, 1, 2);
    build_board_choices(fields, 1);
    fields->addWidget(caption(QStringLiteral("M&achine INI"), Machine), 4, 0);
    fields->addWidget(Machine, 4, 1);
    fields->addWidget(ChooseMachine, 4, 2);
    fields->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addLayout(fields);
    layout->addWidget(Report, 1);
    return page;
}

void Form1::order_report_fields() {
    // After whatever the pages before hold, so that the chain needs no list of theirs.
    QWidget* before = Report->previousInFocusChain();
    while (before != this && (before->focusPolicy() & Qt::TabFocus) == 0) {
        before = before->previousInFocusChain();
    }
    setTabOrder(before, FileFormat);
    setTabOrder(FileFormat, BoardPlating);
    setTabOrder(BoardPlating, BoardOrigin);
    setTabOrder(BoardOrigin, LeaveBlindVias);
    setTabOrder(LeaveBlindVias, Machine);
    setTabOrder(Machine, ChooseMachine);
    setTabOrder(ChooseMachine, Report);
}

void Form1::choose_machine_file(const QString& path) {
    Machine->setText(QDir::toNativeSeparators(path));
    Machine->setCursorPosition(0);
}

void Form1::ask_for_machine_file() {
    const QString current = Machine->text().trimmed();
    const QString path = QFileDialog::getOpenFileName(
        this, QStringLiteral("Choose the machine's LinuxCNC INI file"),
        current.isEmpty() ? QString() : QFileInfo(current).absolutePath(),
        QStringLiteral("LinuxCNC INI files (*.ini *.INI);;All files (*)"));
    if (!path.isEmpty()) {
        choose_machine_file(path);
    }
}

QString Form1::take_report_fields(drillpath::RunRequest& request) const {
    request.machine = path_bytes(Machine->text().trimmed());
    const QString words = FileFormat->text().trimmed();
    if (words.isEmpty()) {
        return {};
    }
    if (!scaling_.from_file) {
        return QStringLiteral("File format: it reads the drill file by its own format, which the "
                              "multiplier %1 does not: choose \"From the file\" or clear the field")
            .arg(Multiplier->currentText());
    }
    try {
        request.file_format = drillpath::excellon::stated_format(words.toStdString());
    } catch (const drillpath::ConversionError& error) {
        // The field's own name, as its label shows it.
        return QString::fromUtf8(
            drillpath::ConversionError(error.kind(), "File format", error.reason()).what());
    }
    return {};
}
