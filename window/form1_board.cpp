// The Report page's choices for a KiCad board file, and what a chosen file's kind greys out.
#include "form1.h"

#include "drill_file_filter.h"
#include "page_controls.h"
#include "pane_text.h"
#include "read/scale_factor.h"
#include "run/defaults.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

// The labels are for the eye alone: each item carries its enum value as user data, and
// take_board_choices reads that back, so a label may be reworded or the items reordered without
// changing what a run is asked for. The three controls take the grid rows row, row + 1 and row +
// 2, which the caller must leave free.
void Form1::build_board_choices(QGridLayout* fields, int row) {
    BoardPlating = page_choice(
        "BoardPlating", "Board holes",
        "For a KiCad board file (.kicad_pcb): which of its holes the program drills, the plated "
        "and the non-plated together or one kind alone, as KiCad's two drill files part them; "
        "from the next Run");
    BoardPlating->addItem(QStringLiteral("Both"),
                          QVariant::fromValue(drillpath::BoardPlating::Both));
    BoardPlating->addItem(QStringLiteral("Plated only"),
                          QVariant::fromValue(drillpath::BoardPlating::PlatedOnly));
    BoardPlating->addItem(QStringLiteral("Non-plated only"),
                          QVariant::fromValue(drillpath::BoardPlating::NonPlatedOnly));
    BoardOrigin = page_choice(
        "BoardOrigin", "Board origin",
        "For a KiCad board file: where its holes are measured from, the page's corner as "
        "KiCad's drill files have it unless told otherwise, or the drill/place file origin set "
        "on the board; the Preview's Origin applies after it; from the next Run");
    BoardOrigin->addItem(QStringLiteral("Page"), QVariant::fromValue(drillpath::BoardOrigin::Page));
    BoardOrigin->addItem(QStringLiteral("Drill/place origin"),
                         QVariant::fromValue(drillpath::BoardOrigin::DrillPlace));
    LeaveBlindVias = page_check(
        "LeaveBlindVias", "Leave out blind &vias", "Leave out blind and buried vias",
        "For a KiCad board file: its blind and buried vias, which no drill through the board "
        "makes, left out and each named on this page, rather than the board refused; from the "
        "next Run");

    // A row each: side by side they would widen the least window.
    fields->addWidget(caption(QStringLiteral("&Board holes"), BoardPlating), row, 0);
    // The span of two columns with AlignLeft leaves the box at its own width, where a cell without
    // alignment would let it stretch.
    fields->addWidget(BoardPlating, row, 1, 1, 2, Qt::AlignLeft);
    fields->addWidget(caption(QStringLiteral("Board origi&n"), BoardOrigin), row + 1, 0);
    fields->addWidget(BoardOrigin, row + 1, 1, 1, 2, Qt::AlignLeft);
    fields->addWidget(LeaveBlindVias, row + 2, 1, 1, 2);
}

// Compares what the chosen files call for with what is in force. reading_before_stated_ holds a
// value exactly while a file that states its own reading has taken over Unit and Multiplier, so it
// serves both as the saved texts and as the flag for that state.
void Form1::follow_file_kinds() {
    QStringList chosen = {InputFile->text()};
    // One such file among several is enough to switch the whole page, since one set of choices
    // serves them all.
    chosen << more_drill_files_;
    std::vector<drillpath::DrillFileKind> kinds;
    std::transform(chosen.begin(), chosen.end(), std::back_inserter(kinds), drill_file_kind_of);
    const bool stated = std::any_of(kinds.begin(), kinds.end(), states_its_reading);
    const bool board =
        std::find(kinds.begin(), kinds.end(), drillpath::DrillFileKind::KicadBoard) != kinds.end();
    BoardPlating->setEnabled(board);
    BoardOrigin->setEnabled(board);
    LeaveBlindVias->setEnabled(board);
    // Such a file is read by its own format alone: no unit conversion, multiplier or stated
    // format applies. Both come back for the next file of another kind.
    Unit->setEnabled(!stated);
    Multiplier->setEnabled(!stated);
    FileFormat->setEnabled(!stated);
    // No change of state, nothing to swap. Without this, choosing a second board after a first
    // would save the defaults set below over the user's own Unit and Multiplier, and those would
    // be lost.
    if (stated == reading_before_stated_.has_value()) {
        return;
    }
    if (stated) {
        // Saved before the next two lines overwrite them.
        reading_before_stated_ = {Unit->currentText(), Multiplier->currentText()};
        Unit->setCurrentText(pane_text(drillpath::DefaultUnit));
        Multiplier->setCurrentText(pane_text(drillpath::FromTheFile));
        FileFormat->clear();
    } else {
        // The dereference holds because this branch is reached only when stated is false and a
        // value is saved. The exchange empties the optional too, which marks the takeover as
        // ended.
        const auto [unit, multiplier] = *std::exchange(reading_before_stated_, std::nullopt);
        Unit->setCurrentText(unit);
        Multiplier->setCurrentText(multiplier);
    }
    // Setting the texts in code moves no focus, and watch_focus recalculates on focus alone, so
    // the factor has to be brought up to date here.
    Calc_Factor();
}

// The choices are copied whether or not they are greyed out. The type asked of value() must be the
// one stored with the item, as QVariant gives a default value for a type it cannot convert to.
void Form1::take_board_choices(drillpath::RunRequest& request) const {
    request.board_plating = BoardPlating->currentData().value<drillpath::BoardPlating>();
    request.board_origin = BoardOrigin->currentData().value<drillpath::BoardOrigin>();
    request.leave_blind_vias = LeaveBlindVias->isChecked();
}
