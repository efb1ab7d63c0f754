#pragma once
// What a run is asked to do: the choices of either front end, as one value.

#include "order/bit_choice.h"
#include "order/hole_ordering.h"
#include "place/alignment.h"
#include "place/placement.h"
#include "read/drill_file_reading.h"
#include "read/excellon_format.h"
#include "read/kicad_choices.h"
#include "write/touch_settings.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace drillpath {

/// What a run is asked to do.
struct RunRequest {
    std::string drill_list; ///< its path, as given
    /// The board's other drill files, drilled in the same program as one board; read by their
    /// own format only.
    std::vector<std::string> more_drill_lists;
    /// Where the program goes; empty: beside the drill list, named after it. A link is written
    /// through.
    std::string output;
    /// Read the drill file by its own declared format (see Scaling), else as a legacy list.
    bool from_file = false;
    float factor = 0.0f; ///< every coordinate read is multiplied by it: from the file, the sign
    /// No multiplier chosen: the drill file is read by its own format, times `file_sign`, where
    /// it declares its format cleanly (declares_format_cleanly), else as `from_file` says.
    bool from_file_where_declared = false;
    float file_sign = 1.0f;
    /// From the file: what the drill list (not the board's other files) leaves out of its
    /// format, stated by the user.
    excellon::StatedFormat file_format;
    /// Mirror and origin, applied before the order and any alignment.
    Placement placement;
    /// Align to the board on the bed by reference holes: measured on the PC, or at the machine.
    Alignment alignment;
    DrillOrder order = DrillOrder::Serpentine;
    /// From the file: drill size by size, the smallest first, each after the lines of
    /// ToolChange.cfg. A legacy list, which names no sizes, is drilled as one.
    bool tool_by_tool = false;
    /// Tool by tool with Bits.cfg: how much smaller and larger a bit may be than the holes it
    /// drills, in the program's unit; nothing for the defaults (default_bit_tolerance).
    std::optional<BitTolerance> bit_tolerance;
    /// From the file: the slots and routes left out, drilled, or milled (tool by tool with a
    /// mill in Bits.cfg).
    SlotMode slot_mode = SlotMode::Leave;
    /// Tool by tool with Bits.cfg: holes that no drill reaches refused, or milled.
    LargeHoles large_holes = LargeHoles::Refuse;
    /// A board file: which of its holes, from which origin, and whether its blind and buried
    /// vias (which no through drill makes) are left out, each named, instead of refused.
    BoardPlating board_plating = BoardPlating::Both;
    BoardOrigin board_origin = BoardOrigin::Page;
    bool leave_blind_vias = false;
    /// Touch each bit's tip as Touch.cfg in the snippet folder says, where it is there.
    bool touch = true;
    /// Touching: when a bit is touched again to catch it broken, instead of Touch.cfg's check.
    std::optional<BitCheck> bit_check;
    std::string picture; ///< where to draw the path as an SVG picture too; empty for none
    /// Where the snippet files are; empty for the working directory.
    std::string snippet_folder;
    /// Write the program beside the drill list; else it is only handed back, in RunResult.
    bool program_file = true;
    /// The LinuxCNC INI file of the machine that the run time is estimated for; empty for the
    /// defaults. Given, the estimate also goes into the program (a comment after the starter
    /// lines) and the picture.
    std::string machine;
    /// Told how far the run has come, in per cent, as it goes; may be empty.
    std::function<void(int percent)> progress;
};

} // namespace drillpath
