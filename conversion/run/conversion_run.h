#pragma once
// The run: the only stage that touches files; snippets, drill file, atomic commit, one result.

#include "common/conversion_error.h"
#include "common/drill_path.h"
#include "estimate/run_time.h"
#include "place/alignment.h"
#include "run/run_paths.h"
#include "run/run_request.h"

#include <optional>
#include <string>
#include <vector>

namespace drillpath {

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
    /// Of an alignment: the fit's turn and move in a line, the summary's first.
    std::string fit_line;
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
