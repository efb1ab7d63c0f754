#pragma once

#include "order/bit_choice.h"
#include "order/hole_ordering.h"
#include "place/alignment.h"
#include "place/placement.h"
#include "read/drill_file_reading.h"
#include "read/kicad_choices.h"
#include "run/defaults.h"
#include "write/touch_settings.h"

#include <optional>
#include <string>
#include <vector>

namespace drillpath {

/// What the command line asks for.
struct Options {
    std::string unit{DefaultUnit};
    std::string multiplier{DefaultMultiplier};
    std::string sign{DefaultSign};
    bool multiplier_given = false;
    bool sign_given = false;
    std::string file_format; ///< the words of --file-format; empty when not given
    DrillOrder order = DrillOrder::Serpentine;
    Placement placement;
    Alignment alignment;
    std::string svg; ///< where to draw the path, if anywhere
    bool tools = false;
    SlotMode slot_mode = SlotMode::Leave;
    LargeHoles large_holes = LargeHoles::Refuse;
    BoardPlating board_plating = BoardPlating::Both;
    BoardOrigin board_origin = BoardOrigin::Page;
    bool leave_blind_vias = false;
    bool filter = false;  ///< the program to standard output, for LinuxCNC's program filters
    std::string snippets; ///< the folder of the snippet files; empty for the current one
    std::string machine;  ///< the LinuxCNC INI file to estimate the run time for, if any
    std::string drill_list;
    std::vector<std::string> more_drill_lists; ///< the board's other drill files
    std::string output;                        ///< the program's path; empty: after the first
    std::optional<BitTolerance> bit_tolerance;
    bool no_touch = false;             ///< Touch.cfg left unread
    std::optional<BitCheck> bit_check; ///< instead of Touch.cfg's check
    bool help = false;
    bool version = false;
};

/// Thrown for a command line that does not fit the usage.
struct UsageError {
    std::string message;
};

/// Parses the arguments after the program name; throws UsageError.
Options parse_options(const std::vector<std::string>& args);

extern const char* const Usage;

} // namespace drillpath
