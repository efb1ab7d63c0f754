#include "form1.h"

#include "page_controls.h"
#include "pane_text.h"
#include "path_view.h"
#include "tolerance_units.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const auto NoRunYet = "Press Run to see the drilling path here.";
const auto RunFailed = "The last run failed: there is no path to show.";
const auto ReportFailed = "The last run failed: see its message.";
const auto ReadAsList = "Read as a drill list: every line that begins with X is a hole, its "
                        "digits times the factor.";

} // namespace

void Form1::build_pages() {
    // The Tab key keeps the old window's order through the controls; Ctrl+Tab turns the page.
    Pages->setFocusPolicy(Qt::NoFocus);
    Pages->tabBar()->setFocusPolicy(Qt::NoFocus);
    Pages->setDocumentMode(true);
    Pages->addTab(Generated, QStringLiteral("Program"));

    auto* preview = new QWidget;
    preview->setObjectName(QStringLiteral("Preview"));
    auto* choice = new QGridLayout;
    auto* caption = new QLabel(QStringLiteral("&Order"));
    Order = new QComboBox;
    Order->setObjectName(QStringLiteral("Order"));
    Order->setAccessibleName(QStringLiteral("Order"));
    Order->addItem(QStringLiteral("Serpentine"),
                   QVariant::fromValue(drillpath::DrillOrder::Serpentine));
    Order->addItem(QStringLiteral("Shortest path"),
                   QVariant::fromValue(drillpath::DrillOrder::ShortestPath));
    Order->setToolTip(QStringLiteral("The order of the holes at the next Run"));
    caption->setBuddy(Order);
    ToolByTool = page_check("ToolByTool", "&Tool by tool", "Tool by tool",
                            "With \"From the file\": drill size by size, the smallest first, "
                            "each after the lines of ToolChange.cfg, from the next Run");
    BitTolerance = new QLineEdit;
    BitTolerance->setObjectName(QStringLiteral("BitTolerance"));
    BitTolerance->setAccessibleName(QStringLiteral("Bit tolerance"));
    const QString defaults = default_bit_text(drillpath::LengthUnit::Millimetre);
    const QString inch_defaults = default_bit_text(drillpath::LengthUnit::Inch);
    BitTolerance->setToolTip(
        QStringLiteral("Bit tolerance, for tool by tool with Bits.cfg: how much smaller and how "
                       "much larger than a hole its bit may be, UNDER,OVER with its unit, mm or "
                       "in (a bare number is in the unit of Starter.cfg when typed); a program "
                       "in the other unit takes it converted; empty for ") +
        defaults + QStringLiteral(" mm (") + inch_defaults +
        QStringLiteral(" in in an inch program)"));
    BitTolerance->setMinimumWidth(BitTolerance->fontMetrics().horizontalAdvance(defaults) + 14);
    BitTolerance->setMaximumWidth(
        BitTolerance->fontMetrics().horizontalAdvance(inch_defaults + QStringLiteral(" in")) + 14);
    // The row must fit the window's opening width with the defaults readable: a sign for a
    // caption, the tip and the accessible name say what the field is.
    auto* bit_caption = new QLabel(QStringLiteral("\u00b1"));
    bit_caption->setBuddy(BitTolerance);
    connect(ToolByTool, &QCheckBox::toggled, this, &Form1::grey_bit_choices);
    Slots = new QComboBox;
    Slots->setObjectName(QStringLiteral("Slots"));
    Slots->setAccessibleName(QStringLiteral("Slots"));
    Slots->addItem(QStringLiteral("Leave out"), QVariant::fromValue(drillpath::SlotMode::Leave));
    Slots->addItem(QStringLiteral("Drill"), QVariant::fromValue(drillpath::SlotMode::Drill));
    Slots->addItem(QStringLiteral("Mill"), QVariant::fromValue(drillpath::SlotMode::Mill));
    Slots->setToolTip(QStringLiteral(
        "With \"From the file\", the drill file's slots and routes: left out and named, drilled "
        "(each straight one with its own drill along its centre line, both ends first, then "
        "always halfway between two plunges) or milled (tool by tool, with a mill of Bits.cfg, "
        "through Mill.cfg); from the next Run"));
    auto* slots_caption = new QLabel(QStringLiteral("Slots"));
    slots_caption->setBuddy(Slots);
    MillLargeHoles = page_check(
        "MillLargeHoles", "Mill large &holes", "Mill large holes",
        "Tool by tool with Bits.cfg: a hole that no drill reaches milled with the largest mill no "
        "wider than it, through Mill.cfg, rather than refused; from the next Run");
    // Slots and the milling of large holes below the order and tool by tool, in their columns:
    // beside them they would widen the window.
    choice->addWidget(caption, 0, 0);
    choice->addWidget(Order, 0, 1);
    choice->addWidget(ToolByTool, 0, 2);
    // Close together, so that the rows leave the drawing the window's narrowest width.
    choice->setHorizontalSpacing(4);
    choice->setVerticalSpacing(2);
    choice->setColumnStretch(1, 1);
    auto* bits = new QHBoxLayout;
    bits->setSpacing(2);
    bits->addWidget(bit_caption);
    bits->addWidget(BitTolerance);
    choice->addLayout(bits, 0, 3);
    choice->addWidget(slots_caption, 1, 0);
    choice->addWidget(Slots, 1, 1);
    choice->addWidget(MillLargeHoles, 1, 2, 1, 2);
    auto* page = new QVBoxLayout(preview);
    page->setContentsMargins(4, 4, 4, 4);
    page->setSpacing(4);
    page->addLayout(choice);
    build_placement(page);
    Path = new PathView;
    Path->setObjectName(QStringLiteral("Path"));
    Path->setAccessibleName(QStringLiteral("Drilling path"));
    Path->show_hint(QLatin1String(NoRunYet));
    page->addWidget(Path, 1);
    Pages->addTab(preview, QStringLiteral("Preview"));

    Pages->addTab(build_report_page(), QStringLiteral("Report"));
}

drillpath::DrillOrder Form1::order() const {
    return Order->currentData().value<drillpath::DrillOrder>();
}

bool Form1::tool_by_tool() const {
    return ToolByTool->isChecked();
}

drillpath::SlotMode Form1::slot_mode() const {
    return Slots->isEnabled() ? Slots->currentData().value<drillpath::SlotMode>()
                              : drillpath::SlotMode::Leave;
}

drillpath::LargeHoles Form1::large_holes() const {
    return MillLargeHoles->isEnabled() && MillLargeHoles->isChecked()
               ? drillpath::LargeHoles::Mill
               : drillpath::LargeHoles::Refuse;
}

std::optional<drillpath::BitTolerance> Form1::bit_tolerance() const {
    const UnitText typed = split_unit(BitTolerance->text());
    if (typed.numbers.isEmpty() || !tool_by_tool()) {
        return std::nullopt;
    }
    const drillpath::BitTolerance tolerance = drillpath::bit_tolerance_from_text(
        typed.numbers.toStdString(), BitTolerance->accessibleName().toStdString());
    const double ratio = unit_ratio(typed.unit, program_unit());
    return drillpath::BitTolerance{tolerance.under * ratio, tolerance.over * ratio};
}

void Form1::show_report(const drillpath::RunResult* done) {
    // What moved the holes from where the file puts them comes first, whatever the run did.
    QStringList lines;
    if (!placement_words_.isEmpty()) {
        lines << placement_words_ << QString();
    }
    if (done == nullptr) {
        lines.insert(0, QLatin1String(ReportFailed));
        if (lines.size() > 1) {
            lines.insert(1, QString());
        }
        Report->setPlainText(lines.join(QLatin1Char('\n')).trimmed());
        return;
    }
    if (!done->from_file) {
        lines << QLatin1String(ReadAsList);
    }
    for (const std::string& line : done->report) {
        lines << QString::fromStdString(line);
    }
    for (const std::string& warning : done->warnings) {
        lines << QString()
              << QStringLiteral("Warning: ") + QString::fromStdString(sentence(warning));
    }
    if (!done->hint.empty()) {
        lines << QString() << QStringLiteral("Hint: ") + QString::fromStdString(done->hint) + ".";
    }
    Report->setPlainText(lines.join(QLatin1Char('\n')));
}

void Form1::show_path() {
    if (last_path_) {
        Path->show_path(*last_path_, last_run_time_);
    } else {
        Path->show_hint(QLatin1String(RunFailed));
    }
}
