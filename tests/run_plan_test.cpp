// Which choices go together: the one table that the command line, the window and the run follow.
#include "run/run_plan.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace drillpath {
namespace {

struct Case {
    const char* name;
    std::function<void(RunRequest&)> ask;
    std::vector<Clash> clashes;
    std::function<void(const RunPlan&)> check = [](const RunPlan&) {};
};

void own_format(RunRequest& r) {
    r.from_file = true;
}

const Case Cases[] = {
    {"a legacy list alone",
     [](RunRequest&) {},
     {},
     [](const RunPlan& p) {
         EXPECT_EQ(p.reading, Reading::Legacy);
         EXPECT_FALSE(p.tool_by_tool);
         EXPECT_EQ(p.fit, FitAt::Nowhere);
     }},
    {"tool by tool of a legacy list",
     [](RunRequest& r) { r.tool_by_tool = true; },
     {Clash::ToolsOfLegacyList},
     [](const RunPlan& p) { EXPECT_FALSE(p.tool_by_tool); }},
    {"tool by tool of a file read by its format",
     [](RunRequest& r) {
         own_format(r);
         r.tool_by_tool = true;
     },
     {},
     [](const RunPlan& p) { EXPECT_TRUE(p.tool_by_tool); }},
    // Until the file is read, where it declares its format it may still be drilled so.
    {"tool by tool where declared",
     [](RunRequest& r) {
         r.from_file_where_declared = true;
         r.tool_by_tool = true;
     },
     {},
     [](const RunPlan& p) {
         EXPECT_EQ(p.reading, Reading::WhereDeclared);
         EXPECT_TRUE(p.tool_by_tool);
     }},
    {"slots of a legacy list",
     [](RunRequest& r) { r.slot_mode = SlotMode::Drill; },
     {Clash::SlotsOfLegacyList},
     [](const RunPlan& p) { EXPECT_EQ(p.slots, SlotMode::Leave); }},
    {"slots drilled from the file",
     [](RunRequest& r) {
         own_format(r);
         r.slot_mode = SlotMode::Drill;
     },
     {},
     [](const RunPlan& p) {
         EXPECT_EQ(p.slots, SlotMode::Drill);
         EXPECT_FALSE(p.milling);
     }},
    {"slots milled without tool by tool",
     [](RunRequest& r) {
         own_format(r);
         r.slot_mode = SlotMode::Mill;
     },
     {Clash::SlotsMilledWithoutTools},
     [](const RunPlan& p) { EXPECT_FALSE(p.milling); }},
    {"slots milled tool by tool",
     [](RunRequest& r) {
         own_format(r);
         r.tool_by_tool = true;
         r.slot_mode = SlotMode::Mill;
     },
     {},
     [](const RunPlan& p) {
         EXPECT_TRUE(p.milling);
         EXPECT_EQ(p.slots, SlotMode::Mill);
     }},
    {"large holes milled without tool by tool",
     [](RunRequest& r) {
         own_format(r);
         r.large_holes = LargeHoles::Mill;
     },
     {Clash::LargeHolesMilledWithoutTools},
     [](const RunPlan& p) {
         EXPECT_FALSE(p.milling);
         EXPECT_EQ(p.large_holes, LargeHoles::Refuse);
     }},
    {"large holes milled tool by tool",
     [](RunRequest& r) {
         own_format(r);
         r.tool_by_tool = true;
         r.large_holes = LargeHoles::Mill;
     },
     {},
     [](const RunPlan& p) {
         EXPECT_TRUE(p.milling);
         EXPECT_EQ(p.large_holes, LargeHoles::Mill);
     }},
    {"several legacy lists",
     [](RunRequest& r) { r.more_drill_lists = {"b.txt"}; },
     {Clash::SeveralLegacyLists}},
    {"several files where declared",
     [](RunRequest& r) {
         r.from_file_where_declared = true;
         r.more_drill_lists = {"b.drl"};
     },
     {},
     [](const RunPlan& p) { EXPECT_TRUE(p.several_files); }},
    {"a stated format of a legacy list",
     [](RunRequest& r) { r.file_format = excellon::stated_format("INCH"); },
     {Clash::StatedFormatOfLegacyList}},
    {"a program path with the program handed back",
     [](RunRequest& r) {
         r.program_file = false;
         r.output = "a.ngc";
     },
     {Clash::OutputWithoutProgramFile}},
    {"an alignment's scale with no references",
     [](RunRequest& r) { r.alignment.scale = true; },
     {Clash::AlignmentDetailsWithoutAlignment}},
    {"references taken at the machine",
     [](RunRequest& r) { r.alignment.count = 3; },
     {},
     [](const RunPlan& p) { EXPECT_EQ(p.fit, FitAt::TheMachine); }},
    {"references measured on the PC",
     [](RunRequest& r) {
         r.alignment.holes = {"4", "9"};
         r.alignment.measured = std::vector<Point>{{0, 0}, {1, 1}};
     },
     {},
     [](const RunPlan& p) { EXPECT_EQ(p.fit, FitAt::ThePc); }},
    {"a machine named",
     [](RunRequest& r) { r.machine = "mill.ini"; },
     {},
     [](const RunPlan& p) { EXPECT_TRUE(p.run_time_shown); }},
    // The command line names the first: the order is the one it always checked them in.
    {"every clash of a legacy list, in order",
     [](RunRequest& r) {
         r.file_format = excellon::stated_format("INCH");
         r.tool_by_tool = true;
         r.slot_mode = SlotMode::Mill;
         r.large_holes = LargeHoles::Mill;
         r.more_drill_lists = {"b.txt"};
         r.program_file = false;
         r.output = "a.ngc";
         r.alignment.tolerance = 0.2;
     },
     {Clash::StatedFormatOfLegacyList, Clash::ToolsOfLegacyList, Clash::SlotsOfLegacyList,
      Clash::SlotsMilledWithoutTools, Clash::LargeHolesMilledWithoutTools,
      Clash::SeveralLegacyLists, Clash::OutputWithoutProgramFile,
      Clash::AlignmentDetailsWithoutAlignment}},
};

TEST(RunPlan, ChoicesThatGoTogetherAndThoseThatClash) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.name);
        RunRequest request;
        c.ask(request);
        const RunPlan plan = plan_run(request);
        EXPECT_EQ(plan.clashes, c.clashes);
        c.check(plan);
    }
}

// A file asked for where declared that turns out to declare nothing is a legacy list after all:
// the choices it leaves nothing to do clash then, and the run refuses them.
TEST(RunPlan, AFileFoundToBeALegacyListLosesWhatOnlyItsFormatGives) {
    RunRequest request;
    request.from_file_where_declared = true;
    request.tool_by_tool = true;
    request.slot_mode = SlotMode::Drill;
    request.more_drill_lists = {"b.drl"};
    const RunPlan asked = plan_run(request);
    EXPECT_TRUE(asked.clashes.empty());
    const RunPlan found = plan_run(request, Reading::Legacy);
    EXPECT_FALSE(found.tool_by_tool);
    EXPECT_EQ(found.clashes, (std::vector<Clash>{Clash::ToolsOfLegacyList, Clash::SlotsOfLegacyList,
                                                 Clash::SeveralLegacyLists}));
    EXPECT_TRUE(plan_run(request, Reading::OwnFormat).tool_by_tool);
}

} // namespace
} // namespace drillpath
