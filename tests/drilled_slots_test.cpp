// Slots and routes drilled along their centre lines by a run, as LinuxCNC's interpreter runs
// the program: each slot's plunges together, ends first, then halfway, on the board as placed.
#include "common/number_text.h"
#include "cut/drilled_slot.h"
#include "interpreter_plunges.h"
#include "published_boards.h"
#include "run_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace drillpath {
namespace {

using testing::crlf_lines;
using testing::plunges_of;
using testing::RunTest;
using testing::write_file;

bool have_interpreter() {
    return std::system("command -v rs274 >/dev/null 2>&1") == 0;
}

// Whether `part` lies in `whole` as one run, each point to the interpreter's four decimals.
bool holds_in_a_row(const std::vector<Point>& whole, const std::vector<Point>& part) {
    const double printed = 5e-5 + 1e-6;
    const auto same = [&](Point a, Point b) {
        return std::fabs(a.x - b.x) <= printed && std::fabs(a.y - b.y) <= printed;
    };
    for (std::size_t first = 0; first + part.size() <= whole.size(); ++first) {
        std::size_t n = 0;
        while (n < part.size() && same(whole[first + n], part[n])) {
            ++n;
        }
        if (n == part.size()) {
            return true;
        }
    }
    return false;
}

struct SlotCase {
    const char* name;
    std::vector<std::string> body; ///< after the header of T1 0.8 mm and T2 1.0 mm
    Point a, b;                    ///< the slot's ends as read
    double drill;
    bool tool_by_tool;
    Mirror mirror;
    std::size_t holes; ///< of the file's own
};

void PrintTo(const SlotCase& c, std::ostream* os) {
    *os << c.name;
}

const SlotCase SlotCases[] = {
    {"g85_along_x",
     {"T1", "X1.0Y1.0", "T2", "X10.0Y10.0G85X14.0Y10.0"},
     {10, 10},
     {14, 10},
     1.0,
     false,
     Mirror::None,
     1},
    {"g85_tool_by_tool_beside_its_size",
     {"T2", "X1.0Y1.0", "X3.1Y-2.2G85X5.9Y1.35", "T1", "X2.0Y2.0"},
     {3.1, -2.2},
     {5.9, 1.35},
     1.0,
     true,
     Mirror::None,
     2},
    {"route_of_one_line",
     {"T1", "X1.0Y1.0", "T2", "G00X2.0Y3.0", "M15", "G01X2.5Y7.25F300", "M16", "G05"},
     {2, 3},
     {2.5, 7.25},
     1.0,
     true,
     Mirror::None,
     1},
    {"g85_mirrored",
     {"T1", "X1.0Y1.0", "T2", "X10.0Y10.0G85X14.0Y11.0"},
     {-10, 10},
     {-14, 11},
     1.0,
     true,
     Mirror::LeftRight,
     1},
    {"slot_of_the_smaller_drill",
     {"T1", "X1.0Y1.0G85X1.0Y4.0", "T2", "X9.0Y9.0"},
     {1, 1},
     {1, 4},
     0.8,
     true,
     Mirror::None,
     1},
};

class DrilledSlots : public RunTest, public ::testing::WithParamInterface<SlotCase> {
  protected:
    void SetUp() override {
        if (!have_interpreter()) {
            GTEST_SKIP() << "rs274 (Debian package linuxcnc-uspace) is not installed";
        }
        RunTest::SetUp();
        write_file("Starter.cfg", crlf_lines({"G21", "G90", "G0 Z3"}));
        write_file("ToolChange.cfg", crlf_lines({"M6 T{tool}"}));
        request.from_file = true;
        request.factor = 1.0f;
        request.slot_mode = SlotMode::Drill;
    }
};

TEST_P(DrilledSlots, PlungesTogetherOnTheCentreLineEndsFirstThenHalfway) {
    const SlotCase& c = GetParam();
    std::vector<std::string> file = {"M48", "METRIC", "T1C0.8", "T2C1.0", "%"};
    file.insert(file.end(), c.body.begin(), c.body.end());
    file.push_back("M30");
    write_file("board.txt", crlf_lines(file));
    request.tool_by_tool = c.tool_by_tool;
    request.placement.mirror = c.mirror;
    ASSERT_FALSE(run());

    const auto expected = slot_plunges(c.a, c.b, c.drill);
    const auto plunges = plunges_of(output());
    EXPECT_EQ(plunges.size(), c.holes + expected.size());
    EXPECT_TRUE(holds_in_a_row(plunges, expected)) << output();
    const auto& report = result->report;
    EXPECT_NE(std::find_if(report.begin(), report.end(),
                           [](const std::string& line) {
                               return line.starts_with("1 slot drilled along the centre line") &&
                                      line.ends_with("kinder to the drill");
                           }),
              report.end());
    EXPECT_NE(output().find("(1 slot drilled along the centre line"), std::string::npos);
}

// With Bits.cfg the slot may be drilled with a bit smaller than its size, which leaves a higher
// ridge between two plunges: they are spaced for the smallest bit in reach.
TEST_F(DrilledSlots, SpacedForTheSmallestBitThatMayDrillIt) {
    const Point a{10, 10};
    const Point b{14.32, 10};
    ASSERT_NE(slot_plunges(a, b, 0.95).size(), slot_plunges(a, b, 1.0).size());
    write_file("board.txt", crlf_lines({"M48", "METRIC", "T1C1.0", "%", "T1",
                                        "X10.0Y10.0G85X14.32Y10.0", "M30"}));
    write_file("Bits.cfg", crlf_lines({"T3 0.95 mm", "T4 0.8 mm"}));
    request.tool_by_tool = true;
    ASSERT_FALSE(run());
    const auto plunges = plunges_of(output());
    EXPECT_EQ(plunges.size(), slot_plunges(a, b, 0.95).size());
    EXPECT_TRUE(holds_in_a_row(plunges, slot_plunges(a, b, 0.95))) << output();
}

INSTANTIATE_TEST_SUITE_P(Slots, DrilledSlots, ::testing::ValuesIn(SlotCases),
                         [](const auto& info) { return std::string(info.param.name); });

class DrilledSlotsRefused : public RunTest {
  protected:
    void SetUp() override {
        RunTest::SetUp();
        write_file("Starter.cfg", crlf_lines({"G21", "G90"}));
        request.from_file = true;
        request.factor = 1.0f;
        request.slot_mode = SlotMode::Drill;
    }
};

// A curved route cannot be drilled by plunges along one line: the run names it and writes
// nothing.
TEST_F(DrilledSlotsRefused, ARouteOfMoreThanOneLine) {
    for (const auto& route : {std::vector<std::string>{"G01X3.0Y1.0", "G01X3.0Y4.0"},
                              std::vector<std::string>{"G02X4.0Y1.0I1.0J0.0"}}) {
        std::vector<std::string> file = {"M48", "METRIC",   "T1C1.0",      "%",
                                         "T1",  "X9.0Y9.0", "G00X2.0Y1.0", "M15"};
        file.insert(file.end(), route.begin(), route.end());
        file.insert(file.end(), {"M16", "M30"});
        write_file("board.txt", crlf_lines(file));
        const auto failure = run();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->place(), "board.txt line 7"); // where the route starts
        EXPECT_NE(failure->reason().find("only a straight slot is drilled"), std::string::npos);
        EXPECT_FALSE(std::filesystem::exists("board.ngc"));
    }
}

// A long slot of a very fine drill needs more plunges than a program holds: refused, naming the
// slot, before they fill the memory.
TEST_F(DrilledSlotsRefused, MorePlungesThanAProgramHolds) {
    write_file("board.txt", crlf_lines({"M48", "METRIC", "T1C0.0001", "%", "T1", "X1.0Y1.0",
                                        "X0.0Y0.0G85X900.0Y0.0", "M30"}));
    const auto failure = run();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->place(), "board.txt line 7");
    EXPECT_FALSE(std::filesystem::exists("board.ngc"));
}

// With no multiplier chosen, a file that does not declare its format is a legacy list: it has
// no slots to drill, and saying nothing would leave them out unseen.
TEST_F(DrilledSlotsRefused, ALegacyList) {
    write_file("board.txt", crlf_lines({"T1", "X1000Y1000", "X2000Y1000G85X3000Y1000", "M30"}));
    request.from_file = false;
    request.from_file_where_declared = true;
    const auto failure = run();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->place(), "board.txt");
    EXPECT_NE(failure->reason().find("slots are drilled"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists("board.ngc"));
}

// KiCad's one oval hole of StickHub, 1.5 mm wide, as a route in a file of its own and as a G85
// slot among the holes: drilled alike with its own drill.
TEST_F(DrilledSlots, StickHubsOval) {
    SKIP_WITHOUT_PUBLISHED_BOARDS();
    const auto expected = slot_plunges({148.75, -109.25}, {151.25, -109.25}, 1.5);
    for (const char* board :
         {"kicad/StickHub-NPTH.mm-decimal.drl", "kicad/StickHub.mm-leading.drl"}) {
        request.drill_list = (testing::boards_folder() / board).string();
        request.program_file = false;
        for (const bool by_tool : {false, true}) {
            request.tool_by_tool = by_tool;
            const auto failure = run();
            ASSERT_FALSE(failure) << failure->what();
            EXPECT_TRUE(holds_in_a_row(plunges_of(result->program), expected)) << board;
        }
    }
}

} // namespace
} // namespace drillpath
