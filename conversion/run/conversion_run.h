#pragma once
// The run: the only stage that touches files; snippets, drill file, atomic commit, one result.

#include "common/conversion_error.h"
#include "common/drill_path.h"
#include "estimate/run_time.h"
#include "order/bit_choice.h"
#include "order/hole_ordering.h"
#include "place/alignment.h"
#include "place/placement.h"
#include "read/drill_file_reading.h"
#include "read/excellon_format.h"
#include "run/run_paths.h"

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

/// What a run shows in the window's panes and fields.
struct RunShown {
    std::string generated;
    std::string header;
    std::string drill;
    std::string footer;
    /// Nothing while the drill list was not opened: the pane keeps what it showed.
    std::optional<std::string> received;
    /// Empty where the run did not reach them.
    std::string drills, xmin, xmax, ymin, ymax;
};

/// A completed run: the program and the picture are written.
struct RunResult {
    RunShown shown;
    DrillPath path;
    std::string program;      ///< the program's text, where it was handed back, not written
    std::string program_name; ///< where it was written; empty when it was not
    /// From the file: what the reader understood, in lines for people; then always the run
    /// time line, last.
    std::vector<std::string> report;
    /// How long the machine runs the program, and the line that says so for people.
    RunTime run_time;
    std::string run_time_line;
    /// With a multiplier: a word that the file declares a format "From the file" would follow.
    std::string hint;
    bool from_file = false; ///< the drill file was read by its own format
    float factor = 0.0f;    ///< what every coordinate read was multiplied by
    /// Snippet lines whose numbers look written for the other unit, each naming its line: for
    /// the summary and the report.
    std::vector<std::string> warnings;
    /// Of an alignment: R1 first, each with its line and where it is drilled.
    std::vector<Reference> references;
};

/// A run that failed; no file has changed. Carries how far the run came, for the panes.
class RunFailure : public ConversionError {
  public:
    RunFailure(const ConversionError& error, std::optional<RunShown> shown)
        : ConversionError(error), shown_(std::move(shown)) {}
    /// Nothing when the run was refused before it began.
    const std::optional<RunShown>& shown() const { return shown_; }

  private:
    std::optional<RunShown> shown_;
};

/// Whether the drill file at `path` declares its format cleanly (declares_format_cleanly): the
/// file whose multiplier "From the file" is to be proposed. False where it cannot be read.
bool drill_file_declares_format(const std::string& path);

/// Of a board's drill files read with no multiplier chosen, the first that can be read but
/// does not declare its format cleanly, so that it would be read as a legacy list; empty where
/// there is none.
std::string legacy_drill_file(const std::vector<std::string>& paths);

/// Reads the snippet files and the drill files, orders the holes and writes the program beside
/// the drill list or where asked (and the picture, if asked), each whole or not at all. Throws
/// RunFailure.
RunResult run_conversion(const RunRequest& request);

} // namespace drillpath
