#include "run/run_plan.h"

#include <algorithm>

namespace drillpath {

bool RunPlan::clashes_with(Clash clash) const {
    return std::find(clashes.begin(), clashes.end(), clash) != clashes.end();
}

Reading reading_of(const RunRequest& request) {
    return request.from_file                  ? Reading::OwnFormat
           : request.from_file_where_declared ? Reading::WhereDeclared
                                              : Reading::Legacy;
}

RunPlan plan_run(const RunRequest& request) {
    return plan_run(request, reading_of(request));
}

RunPlan plan_run(const RunRequest& request, Reading reading) {
    RunPlan plan;
    plan.reading = reading;
    plan.several_files = !request.more_drill_lists.empty();
    const bool legacy = reading == Reading::Legacy;
    const auto clash_if = [&plan](bool clashes, Clash clash) {
        if (clashes) {
            plan.clashes.push_back(clash);
        }
    };
    clash_if(legacy && !request.file_format.empty(), Clash::StatedFormatOfLegacyList);
    // A legacy list names no sizes and has no slots: these choices are left for another file.
    plan.tool_by_tool = request.tool_by_tool && !legacy;
    clash_if(request.tool_by_tool && legacy, Clash::ToolsOfLegacyList);
    plan.slots = legacy ? SlotMode::Leave : request.slot_mode;
    clash_if(request.slot_mode != SlotMode::Leave && legacy, Clash::SlotsOfLegacyList);
    // Milling takes the mills of Bits.cfg, which are read only tool by tool.
    const bool slots_milled = request.slot_mode == SlotMode::Mill;
    const bool holes_milled = request.large_holes == LargeHoles::Mill;
    clash_if(slots_milled && !plan.tool_by_tool, Clash::SlotsMilledWithoutTools);
    clash_if(holes_milled && !plan.tool_by_tool, Clash::LargeHolesMilledWithoutTools);
    plan.milling = (slots_milled || holes_milled) && plan.tool_by_tool;
    if (plan.tool_by_tool) {
        plan.large_holes = request.large_holes;
    }
    clash_if(plan.several_files && legacy, Clash::SeveralLegacyLists);
    clash_if(!request.program_file && !request.output.empty(), Clash::OutputWithoutProgramFile);
    const Alignment& align = request.alignment;
    if (align.on()) {
        plan.fit = align.measured ? FitAt::ThePc : FitAt::TheMachine;
    }
    clash_if(!align.on() && (align.scale || align.measured || align.tolerance || align.max_turn),
             Clash::AlignmentDetailsWithoutAlignment);
    plan.run_time_shown = !request.machine.empty();
    return plan;
}

} // namespace drillpath
