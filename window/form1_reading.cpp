#include "form1.h"

#include "drill_file_filter.h"
#include "pane_text.h"
#include "read/scale_factor.h"
#include "run/conversion_run.h"
#include "run/defaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

namespace {

/// The sign that keeps a file's orientation, as the sign box lists it.
const auto FileSign = QStringLiteral("01");

} // namespace

void Form1::watch_reading_choices() {
    // Only what the user does counts: `activated` and `textEdited` are not emitted for the
    // texts that the window sets itself.
    const auto chosen = [this] { reading_chosen_ = true; };
    const auto sign_chosen = [this] {
        reading_chosen_ = true;
        sign_chosen_ = true;
    };
    connect(Multiplier, &QComboBox::activated, this, [this, chosen] {
        chosen();
        if (Multiplier->currentText() == pane_text(drillpath::FromTheFile)) {
            propose_file_sign();
        }
    });
    connect(Invert, &QComboBox::activated, this, sign_chosen);
    connect(Invert->lineEdit(), &QLineEdit::textEdited, this, sign_chosen);
    connect(FileFormat, &QLineEdit::textEdited, this, [this](const QString& words) {
        const QString from_the_file = pane_text(drillpath::FromTheFile);
        if (!words.trimmed().isEmpty() && Multiplier->currentText() != from_the_file) {
            Multiplier->setCurrentText(from_the_file);
            propose_file_sign();
            // Run names what is wrong, such as a unit conversion, rather than a box now.
            compose_factor();
            show_factor();
        }
    });

    // A legacy list names no sizes and has no slots: tool by tool has nothing to drill by. The
    // choices stay for when "From the file" is chosen again.
    const auto grey_tool_by_tool = [this] {
        const drillpath::RunPlan asked = asked_plan(true, drillpath::SlotMode::Drill);
        ToolByTool->setEnabled(!asked.clashes_with(drillpath::Clash::ToolsOfLegacyList));
        Slots->setEnabled(!asked.clashes_with(drillpath::Clash::SlotsOfLegacyList));
        grey_bit_choices();
    };
    connect(Multiplier, &QComboBox::currentTextChanged, this, grey_tool_by_tool);
    grey_tool_by_tool();
    // The file kept from the last start, or typed before.
    follow_file_kinds();
}

drillpath::RunPlan Form1::asked_plan(bool tool_by_tool, drillpath::SlotMode slot_mode) const {
    drillpath::RunRequest asked;
    asked.from_file = Multiplier->currentText() == pane_text(drillpath::FromTheFile);
    asked.tool_by_tool = tool_by_tool;
    asked.slot_mode = slot_mode;
    asked.large_holes = drillpath::LargeHoles::Mill;
    return drillpath::plan_run(asked);
}

void Form1::grey_bit_choices() {
    // Bits are chosen, and mills found, only while tool by tool drills; the choices stay for then.
    const drillpath::RunPlan asked =
        asked_plan(ToolByTool->isChecked(), drillpath::SlotMode::Leave);
    BitTolerance->setEnabled(asked.tool_by_tool);
    MillLargeHoles->setEnabled(!asked.clashes_with(drillpath::Clash::LargeHolesMilledWithoutTools));
}

void Form1::propose_reading(const QStringList& paths) {
    // A stated format belongs to the file it was stated for.
    FileFormat->clear();
    if (std::exchange(reading_chosen_, false)) {
        return;
    }
    // As the CLI reads files with no multiplier: by their format only with the unit unchanged,
    // and a board's files only where each declares its own. A file that states its reading
    // has no other.
    const bool declared = Unit->currentText() == pane_text(drillpath::DefaultUnit) &&
                          std::all_of(paths.begin(), paths.end(), [](const QString& path) {
                              return states_its_reading(drill_file_kind_of(path)) ||
                                     drillpath::drill_file_declares_format(path_bytes(path));
                          });
    Multiplier->setCurrentText(
        pane_text(declared ? drillpath::FromTheFile : drillpath::DefaultMultiplier));
    // Back to the sign it started with where the window set 01 for an earlier file.
    Invert->setCurrentText(declared ? FileSign : startup_sign_);
    Calc_Factor();
}

void Form1::propose_file_sign() {
    if (!sign_chosen_ && Invert->currentText() == startup_sign_) {
        Invert->setCurrentText(FileSign);
    }
}
