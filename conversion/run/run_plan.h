#pragma once
// Which stages a run goes through and how, decided from the request alone: the one place of the
// rules of which choices go together. The command line, the window and the run all ask it.

#include "run/run_request.h"

#include <vector>

namespace drillpath {

/// How the drill files are read.
enum class Reading {
    Legacy,        ///< as a legacy list, times the factor
    OwnFormat,     ///< each by its own declared format
    WhereDeclared, ///< by its own format where the drill list declares it cleanly, else legacy
};

/// A choice that cannot go with the others. Each front end words it its own way: the command
/// line refuses it, the window greys the choice out, the run refuses it or leaves it out.
enum class Clash {
    StatedFormatOfLegacyList, ///< a stated format, but a legacy list is read
    ToolsOfLegacyList,        ///< tool by tool, but a legacy list names no sizes
    SlotsOfLegacyList,        ///< slots drilled or milled, but a legacy list has none
    SlotsMilledWithoutTools,  ///< milling is done tool by tool
    LargeHolesMilledWithoutTools,
    SeveralLegacyLists,               ///< one board of several files needs each read by its format
    OutputWithoutProgramFile,         ///< a program path, but the program is only handed back
    AlignmentDetailsWithoutAlignment, ///< a scale, positions or a tolerance, but no references
};

/// Where the board's fit to the bed is made.
enum class FitAt {
    Nowhere,
    ThePc,     ///< from positions measured and typed in
    TheMachine ///< by expressions of the references that the controller measures
};

/// What a run does.
struct RunPlan {
    Reading reading = Reading::Legacy;
    bool several_files = false;
    /// Sizes apart, each after ToolChange.cfg's lines, with the bits of Bits.cfg where it is there.
    bool tool_by_tool = false;
    SlotMode slots = SlotMode::Leave;
    LargeHoles large_holes = LargeHoles::Refuse;
    /// Slots or large holes milled: Bits.cfg must list a mill, Mill.cfg frames the cuts.
    bool milling = false;
    FitAt fit = FitAt::Nowhere;
    /// A machine named: the run time goes into the program and the picture too.
    bool run_time_shown = false;
    /// In the order the command line names them.
    std::vector<Clash> clashes;

    bool clashes_with(Clash clash) const;
};

/// The plan of `request`, its drill list read as the request says.
RunPlan plan_run(const RunRequest& request);
/// The same once the drill list is found to be read as `reading`: a file that declares no
/// format cleanly, asked for where declared, is a legacy list after all.
RunPlan plan_run(const RunRequest& request, Reading reading);

/// How `request` reads its drill list.
Reading reading_of(const RunRequest& request);

} // namespace drillpath
