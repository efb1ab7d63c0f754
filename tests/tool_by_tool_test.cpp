// Drilling tool by tool: one group a drill size, the smallest first, each after its tool change.
#include "run_fixture.h"
#include "write/program_writer.h"

#include <filesystem>

namespace drillpath {
namespace {

using testing::crlf_lines;
using testing::Pane;
using testing::RunTest;
using testing::write_file;

// Three tools, two of one size, selected out of order; T0 ends the file.
const std::string ThreeTools = crlf_lines(
    {"M48", "METRIC,TZ,000.000", "T1C1.000", "T2C0.800", "T3C0.800", "%", "T1", "X10000Y10000",
     "T2", "X1000Y1000", "T3", "X3000Y1000", "T2", "X2000Y2000", "T0", "M30"});

class ToolByTool : public RunTest {
  protected:
    void SetUp() override {
        RunTest::SetUp();
        write_file("Starter.cfg", crlf_lines({"G21", "G90"}));
        write_file(
            "ToolChange.cfg",
            crlf_lines({"' a comment", "M6 T{tool} (d {diameter}, {holes} holes, {file_tools})"}));
        write_file("board.txt", ThreeTools);
        request.from_file = true;
        request.factor = 1.0f;
        request.tool_by_tool = true;
    }
};

TEST_F(ToolByTool, DrillsSizeBySizeAfterEachToolChange) {
    ASSERT_FALSE(run());
    const std::string program = output();
    const std::string holes = program.substr(program.find("(Startpoint)"));
    EXPECT_EQ(holes, crlf_lines({"(Startpoint)",
                                 "X1 Y1",
                                 "M0",
                                 "",
                                 "M6 T1 (d 0.8, 3 holes, T2 T3)",
                                 "(Drill 1)",
                                 "X1 Y1",
                                 "G1 Z-1.6 F60",
                                 "G0 Z3",
                                 "",
                                 "(Drill 2)",
                                 "X2 Y2",
                                 "G1 Z-1.6 F60",
                                 "G0 Z3",
                                 "",
                                 "(Drill 3)",
                                 "X3 Y1",
                                 "G1 Z-1.6 F60",
                                 "G0 Z3",
                                 "",
                                 "M6 T2 (d 1, 1 holes, T1)",
                                 "(Drill 4)",
                                 "X10 Y10",
                                 "G1 Z-1.6 F60",
                                 "G0 Z3",
                                 "",
                                 "G0 Z20",
                                 "M2"}));
    // The frame covers every hole.
    EXPECT_NE(program.find("(X-Max Y-Max)\r\nX10 Y10\r\n"), std::string::npos);
    ASSERT_EQ(result->path.groups.size(), 2u);
    EXPECT_EQ(result->path.groups[0].count, 3u);
    EXPECT_EQ(result->path.groups[1].file_tools, "T1");
    ASSERT_GE(result->report.size(), 2u);
    EXPECT_EQ(result->report.end()[-2], "tool change 2: 1 mm (T1), 1 hole"); // before the run time
}

// The shortest path of each size starts where the size before ended.
TEST_F(ToolByTool, EachShortTourStartsWhereTheGroupBeforeEnded) {
    write_file("board.txt",
               crlf_lines({"M48", "METRIC", "T1C0.5", "T2C0.6", "%", "T2", "X0.Y0.", "X50.Y0.",
                           "X100.Y0.", "T1", "X99.Y50.", "X0.Y50.", "X50.Y50.", "M30"}));
    request.order = DrillOrder::ShortestPath;
    ASSERT_FALSE(run());
    // From the corner (0, 50) along the top row, then from (99, 50) down to the nearest end.
    const std::vector<Hole> expected = {{0, 50}, {50, 50}, {99, 50}, {100, 0}, {50, 0}, {0, 0}};
    EXPECT_EQ(result->path.holes, expected);
}

TEST_F(ToolByTool, LegacyListIsOneGroupWithoutToolChange) {
    std::filesystem::remove("ToolChange.cfg");
    write_file("board.txt", "X100Y100D01\r\nX200Y100D01\r\n");
    request.from_file = false;
    request.factor = 0.01f;
    ASSERT_FALSE(run());
    EXPECT_TRUE(result->path.groups.empty());
    EXPECT_EQ(output().find("M6"), std::string::npos);
}

TEST_F(ToolByTool, FailuresNameTheLineOrTheFile) {
    struct Case {
        const char* name;
        std::string list;
        bool without_tool_change;
        std::string message;
    };
    for (const Case& c : {
             Case{"missing ToolChange.cfg", ThreeTools, true,
                  "ToolChange.cfg: file not found: no such file in "},
             Case{"hole before any tool",
                  crlf_lines({"M48", "METRIC", "T1C1.0", "%", "X1.Y1.", "T1", "X2.Y2."}), false,
                  "board.txt line 5: invalid argument: a hole with no tool selected: drilled "
                  "tool by tool, every hole needs the tool that sets its size"},
             Case{"hole after T0",
                  crlf_lines({"M48", "METRIC", "T1C1.0", "%", "T1", "X1.Y1.", "T0", "X2.Y2."}),
                  false, "board.txt line 8: invalid argument: a hole with no tool selected"},
             Case{"tool without a size", crlf_lines({"M48", "METRIC", "%", "T4", "X1.Y1."}), false,
                  "board.txt line 5: invalid argument: a hole with the tool T4, which the file "
                  "gives no diameter"},
         }) {
        if (c.without_tool_change) {
            std::filesystem::remove("ToolChange.cfg");
        } else {
            write_file("ToolChange.cfg", "M6 T{tool}\r\n");
        }
        write_file("board.txt", c.list);
        write_file("board.ngc", "earlier\r\n");
        const auto failure = run();
        ASSERT_TRUE(failure) << c.name;
        EXPECT_TRUE(std::string(failure->what()).starts_with(c.message))
            << c.name << ": " << failure->what();
        EXPECT_EQ(output(), "earlier\r\n") << c.name;
    }
}

TEST(ToolChangeLines, FillInEveryFieldWherePlaced) {
    const PathGroup group{12, 0.8, "T3 T7"};
    EXPECT_EQ(
        tool_change_lines({"M6 T{tool}", "(MSG, {diameter} mm x{holes}: {file_tools})",
                           "{tool}{tool} {unknown} {tool", ""},
                          3, group),
        (std::vector<std::string>{"M6 T3", "(MSG, 0.8 mm x12: T3 T7)", "33 {unknown} {tool", ""}));
}

} // namespace
} // namespace drillpath
