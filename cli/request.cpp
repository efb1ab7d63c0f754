#include "request.h"

#include "read/scale_factor.h"

#include <iostream>

namespace drillpath {

namespace {

void read_by_choice(RunRequest& request, const Options& options) {
    const Scaling scaling = compose_scaling(options.unit, options.multiplier, options.sign);
    request.from_file = scaling.from_file;
    request.factor = scaling.factor;
    request.file_format = excellon::stated_format(options.file_format);
    if (!options.multiplier_given && !request.from_file && options.unit == DefaultUnit) {
        // No multiplier chosen: a file that declares its format is read by it.
        request.from_file_where_declared = true;
        request.file_sign =
            compose_scaling(options.unit, FromTheFile, options.sign_given ? options.sign : "01")
                .factor;
    }
}

std::string clash_words(Clash clash, const Options& options) {
    switch (clash) {
    case Clash::StatedFormatOfLegacyList:
        return "--file-format reads the drill file by its format; it cannot go with the "
               "multiplier " +
               options.multiplier;
    case Clash::ToolsOfLegacyList:
        return "--tools drills the sizes a drill file read by its format names; a legacy list "
               "read with the multiplier " +
               options.multiplier + " names none";
    case Clash::SlotsOfLegacyList:
        return "--slots drills the slots of a drill file read by its format; a legacy list read "
               "with the multiplier " +
               options.multiplier + " has none";
    case Clash::SlotsMilledWithoutTools:
        return "--slots mill mills tool by tool, with the mills of Bits.cfg: add --tools";
    case Clash::LargeHolesMilledWithoutTools:
        return "--large-holes mill mills tool by tool, with the mills of Bits.cfg: add --tools";
    case Clash::SeveralLegacyLists:
        return "several drill files are drilled as one board only when each is read by its own "
               "format (--multiplier file): a legacy drill list is converted alone";
    case Clash::OutputWithoutProgramFile:
        return "--output and --filter: the filter writes the program to standard output";
    case Clash::AlignmentDetailsWithoutAlignment:
        return "--align-scale, --align-measured, --align-tolerance and --align-max-turn need "
               "--align N or --align-holes";
    }
    return {};
}

} // namespace

RunRequest request_of(const Options& options) {
    RunRequest request;
    read_by_choice(request, options);
    request.drill_list = options.drill_list;
    request.more_drill_lists = options.more_drill_lists;
    request.output = options.output;
    request.bit_tolerance = options.bit_tolerance;
    request.order = options.order;
    request.placement = options.placement;
    request.alignment = options.alignment;
    request.tool_by_tool = options.tools;
    request.slot_mode = options.slot_mode;
    request.large_holes = options.large_holes;
    request.board_plating = options.board_plating;
    request.board_origin = options.board_origin;
    request.leave_blind_vias = options.leave_blind_vias;
    request.picture = options.svg;
    request.snippet_folder = options.snippets;
    request.machine = options.machine;
    request.touch = !options.no_touch;
    request.bit_check = options.bit_check;
    if (options.filter) {
        // A program filter of LinuxCNC's screens: the program on standard output, progress
        // for the screen's bar on standard error.
        request.program_file = false;
        request.progress = [](int percent) {
            std::cerr << "FILTER_PROGRESS=" << percent << std::endl;
        };
    }
    return request;
}

void refuse_clashes(const RunPlan& plan, const Options& options) {
    if (!plan.clashes.empty()) {
        throw UsageError{clash_words(plan.clashes.front(), options)};
    }
}

} // namespace drillpath
