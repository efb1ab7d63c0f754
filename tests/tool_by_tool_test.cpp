// Drilling tool by tool: one group a drill size, the smallest first, each after its tool change.
#include "run_fixture.h"
#include "write/program_writer.h"
#include "write/snippets.h"
#include "write/tool_change_check.h"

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
    ASSERT_GE(result->report.size(), 3u);
    EXPECT_EQ(result->report.end()[-3], "tool change 2: 1 mm (T1), 1 hole");
    EXPECT_EQ(result->report.end()[-2],
              "the stop for each tool change relies on the machine's manual tool change: "
              "ToolChange.cfg stops at M6 only, not at M0 or M60"); // before the run time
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
        tool_change_lines({"M6 T{tool}", "(MSG, {diameter} {unit} x{holes}: {file_tools})",
                           "{tool}{tool} {unknown} {tool", ""},
                          3, group, "in"),
        (std::vector<std::string>{"M6 T3", "(MSG, 0.8 in x12: T3 T7)", "33 {unknown} {tool", ""}));
}

// A mill is announced as one, and a count reads as it is.
TEST(ToolChangeLines, NameTheBitAndCountItsHolesOrCuts) {
    const struct {
        PathGroup group;
        int tool;
        const char* line;
    } cases[] = {
        {{1, 0.8, "T3"}, 3, "(MSG, Insert drill 3 for 1 hole, 1 of them)"},
        {{6, 0.8, "T3"}, 3, "(MSG, Insert drill 3 for 6 holes, 6 of them)"},
        {{9, 1.0, "T4", 10, true}, 10, "(MSG, Insert mill 10 for 9 cuts, 9 of them)"},
        {{1, 1.0, "T4", 10, true}, 10, "(MSG, Insert mill 10 for 1 cut, 1 of them)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tool_change_lines({"(MSG, Insert {bit} for {count}, {holes} of them)"}, c.tool,
                                    c.group, "mm")[0],
                  c.line);
    }
}

// A line the whole list of file tools would take past the controller's limit ends after the
// tools that fit; the other lines keep the whole list.
TEST(ToolChangeLines, CutTheFileToolsWhereTheLineWouldPassTheLimit) {
    PathGroup group{2, 1.0, ""};
    for (int t = 1; t <= 120; ++t) {
        group.file_tools += (t == 1 ? "T" : " T") + std::to_string(t);
    }
    const std::string head = "(MSG, " + std::string(200, 'x') + " ";
    const auto lines = tool_change_lines({head + "{file_tools})", "({file_tools}"}, 1, group, "mm");
    // Exactly at the limit; one tool more would pass it.
    EXPECT_EQ(lines[0], head + "T1 T2 T3 T4 T5 T6 T7 T8 T9 T10 and 110 more)");
    EXPECT_EQ(lines[0].size(), MaxProgramLine);
    EXPECT_GT((head + "T1 T2 T3 T4 T5 T6 T7 T8 T9 T10 T11 and 109 more)").size(), MaxProgramLine);
    EXPECT_EQ(lines[1].size(), MaxProgramLine);
    EXPECT_TRUE(lines[1].ends_with(" T61 T62 and 58 more"));

    group.file_tools = "T1 T2";
    EXPECT_EQ(tool_change_lines({"({file_tools})"}, 1, group, "mm")[0], "(T1 T2)");
}

TEST(ToolChangeCheck, UnknownFieldsAndMissingStopsAreRefused) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t changes;
        std::string message; ///< empty where it passes
        std::string note;
    };
    const std::string m6_note = "the stop for each tool change relies on the machine's manual "
                                "tool change: ToolChange.cfg stops at M6 only, not at M0 or M60";
    for (const Case& c : {
             Case{"M0 stops", "(MSG, drill {diameter} {unit})\nM0\n", 2, "", ""},
             Case{"M60 stops", "M60\n", 3, "", ""},
             Case{"M00 with M6", "M6 T{tool}\nM00\n", 2, "", ""},
             Case{"M6 alone, with a note", "M6 T{tool}\r\n", 2, "", m6_note},
             Case{"one change needs no stop", "G0 Z20\n", 1, "", ""},
             Case{"M1 is no stop", "(MSG, drill {tool})\nM1\n", 2,
                  "ToolChange.cfg: invalid argument: no line stops for the tool change (M0 or "
                  "M60, or M6 with a manual tool change; M1 stops only where optional stops are "
                  "on), so all 2 drill sizes would be drilled with the first drill",
                  ""},
             Case{"M0 in a comment", "G0 Z20 (then M0)\n' M0\n", 4,
                  "ToolChange.cfg: invalid argument: no line stops", ""},
             Case{"M600 is not M60", "M600\nM0.5\n", 2,
                  "ToolChange.cfg: invalid argument: no line stops", ""},
             Case{"M0 as LinuxCNC reads it", "n10 m 0 0\n", 2, "", ""},
             Case{"M0 on a block-delete line may be skipped", "/M0\nM6 T{tool}\n", 2, "", m6_note},
             Case{"M0 in a parameter's name is none", "#<m0> = 1\nG0 Z#<m0>\n", 2,
                  "ToolChange.cfg: invalid argument: no line stops", ""},
             Case{"M by a parameter is none", "M#1\n", 2,
                  "ToolChange.cfg: invalid argument: no line stops", ""},
             Case{"unknown field, lines counted with comments", "' comment\nM0\n(MSG, {tools})\n",
                  1,
                  "ToolChange.cfg line 3: invalid argument: {tools} is nothing a tool change "
                  "fills in; it knows {tool}, {bit}, {diameter}, {unit}, {holes}, {count} and "
                  "{file_tools}",
                  ""},
             Case{"braces that are no field", "M0 ({ tool} {} {tool)\n", 2, "", ""},
             Case{"a field in a comment line is not looked at", "' {old}\nM0\n", 2, "", ""},
         }) {
        try {
            const std::string note = check_tool_change(c.text, "ToolChange.cfg", c.changes);
            EXPECT_EQ(c.message, "") << c.name;
            EXPECT_EQ(note, c.note) << c.name;
        } catch (const ConversionError& error) {
            EXPECT_NE(c.message, "") << c.name << ": " << error.what();
            EXPECT_TRUE(std::string(error.what()).starts_with(c.message))
                << c.name << ": " << error.what();
        }
    }
}

} // namespace
} // namespace drillpath
