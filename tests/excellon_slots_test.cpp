// The slots and routes an Excellon file holds, as the reader keeps them beside the holes: the
// centre line of each one's tool, exactly as the file places it.
#include "common/conversion_error.h"
#include "failure_of.h"
#include "read/excellon_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace drillpath {

void PrintTo(const DrillSlot& slot, std::ostream* os) {
    *os << "T" << slot.tool << " line " << slot.line << " from (" << slot.path.start.x << ", "
        << slot.path.start.y << ")";
    for (const Move& move : slot.path.moves) {
        *os << (move.kind == MoveKind::Line           ? " G1"
                : move.kind == MoveKind::ClockwiseArc ? " G2"
                                                      : " G3")
            << " (" << move.to.x << ", " << move.to.y << ")";
        if (move.kind != MoveKind::Line) {
            *os << " I" << move.centre.x << " J" << move.centre.y;
        }
    }
}

namespace {

using testing::failure_of;

std::string file_of(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line + "\n";
    }
    return text;
}

struct SlotCase {
    const char* name;
    std::vector<std::string> lines;
    LengthUnit program;
    std::vector<DrillSlot> slots;
};

void PrintTo(const SlotCase& c, std::ostream* os) {
    *os << c.name;
}

// Equal to the last bit where the file's decimals convert exactly; arcs by A to rounding.
void expect_near(const std::vector<DrillSlot>& read, const std::vector<DrillSlot>& expected) {
    ASSERT_EQ(read.size(), expected.size());
    for (std::size_t s = 0; s < read.size(); ++s) {
        const DrillSlot& a = read[s];
        const DrillSlot& b = expected[s];
        EXPECT_EQ(a.tool, b.tool) << "slot " << s + 1;
        EXPECT_EQ(a.line, b.line) << "slot " << s + 1;
        EXPECT_EQ(a.path.start, b.path.start) << "slot " << s + 1;
        ASSERT_EQ(a.path.moves.size(), b.path.moves.size()) << "slot " << s + 1;
        for (std::size_t m = 0; m < a.path.moves.size(); ++m) {
            const Move& x = a.path.moves[m];
            const Move& y = b.path.moves[m];
            EXPECT_EQ(x.kind, y.kind) << "slot " << s + 1 << " move " << m + 1;
            EXPECT_EQ(x.to, y.to) << "slot " << s + 1 << " move " << m + 1;
            EXPECT_NEAR(x.centre.x, y.centre.x, 1e-12) << "slot " << s + 1 << " move " << m + 1;
            EXPECT_NEAR(x.centre.y, y.centre.y, 1e-12) << "slot " << s + 1 << " move " << m + 1;
        }
    }
}

class Slots : public ::testing::TestWithParam<SlotCase> {};

// One slot for each line the report names, with its tool, in file order.
TEST_P(Slots, KeepTheCentreLineOfTheirTool) {
    const ExcellonReading reading =
        read_excellon(file_of(GetParam().lines), "board.drl", GetParam().program);
    expect_near(reading.slots, GetParam().slots);
    ASSERT_EQ(reading.slots.size(), reading.report.slot_lines.size());
    for (std::size_t s = 0; s < reading.slots.size(); ++s) {
        EXPECT_EQ(reading.slots[s].line, reading.report.slot_lines[s]);
    }
}

constexpr bool Cw = true;
constexpr bool Ccw = false;

INSTANTIATE_TEST_SUITE_P(
    Files, Slots,
    ::testing::Values(
        SlotCase{"g85_slots_from_their_start_or_the_hole_before",
                 {"M48", "METRIC,TZ", "T1C1.5", "T2C2.0", "%", "T1", "X1000Y1000",
                  "X2000Y2000G85X3000Y2000", "Y5000", "T2", "G85X4000", "X6000Y6000"},
                 LengthUnit::Millimetre,
                 {{{{2, 2}, {line_to({3, 2})}}, 1, 8}, {{{3, 5}, {line_to({4, 5})}}, 2, 11}}},
        SlotCase{"routes_of_lines_arcs_and_feeds",
                 {"M48",
                  "METRIC",
                  "T3C1.0",
                  "%",
                  "G05",
                  "T3",
                  "X1.0Y1.0",
                  "G00X2.0Y2.0",
                  "M15",
                  "G01X3.0Y2.0F200",
                  "G02X4.0Y3.0A1.0",
                  "G03X5.0Y4.0A1.0F150",
                  "G03X7.0Y4.0I1.0J0.0",
                  "G02X9.0Y4.0I1.0",
                  "M16",
                  "M15",
                  "G01X10.0",
                  "M17",
                  "G00X11.0Y11.0",
                  "M15",
                  "X12.0Y11.0",
                  "G40",
                  "M16",
                  "G05",
                  "Y9.0",
                  "M30"},
                 LengthUnit::Millimetre,
                 {{{{2, 2},
                    {line_to({3, 2}), arc_to({4, 3}, {1, 0}, Cw), arc_to({5, 4}, {0, 1}, Ccw),
                     arc_to({7, 4}, {1, 0}, Ccw), arc_to({9, 4}, {1, 0}, Cw)}},
                   3,
                   8},
                  {{{9, 4}, {line_to({10, 4})}}, 3, 16},
                  {{{11, 11}, {line_to({12, 11})}}, 3, 19}}},
        SlotCase{"a_g85_slot_amid_a_route",
                 {"M48", "METRIC", "T1C1.0", "%", "T1", "X1.0Y1.0", "G00X2.0Y2.0", "M15",
                  "G01X3.0Y2.0", "G85X4.0Y2.0", "G01X5.0Y2.0", "M16", "G05", "M30"},
                 LengthUnit::Millimetre,
                 {{{{2, 2}, {line_to({3, 2}), line_to({5, 2})}}, 1, 7},
                  {{{3, 2}, {line_to({4, 2})}}, 1, 10}}},
        SlotCase{"an_inch_route_in_millimetres",
                 {"M48", "INCH", "T1C0.04", "%", "T1", "X0.1Y0.1", "G00X0.5Y0.5", "M15",
                  "G03X0.7Y0.5I0.1J0.0", "M16", "G05", "M30"},
                 LengthUnit::Millimetre,
                 {{{{12.7, 12.7}, {arc_to({17.78, 12.7}, {2.54, 0}, Ccw)}}, 1, 7}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    std::vector<std::string> lines;
    std::string reason;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedRoutes : public ::testing::TestWithParam<RefusedCase> {};

// A route whose centre line cannot be known is refused, naming its line.
TEST_P(RefusedRoutes, NameTheLineAndTheReason) {
    std::vector<std::string> lines{"M48", "METRIC",   "T1C1.0",      "%",
                                   "T1",  "X1.0Y1.0", "G00X2.0Y2.0", "M15"};
    lines.insert(lines.end(), GetParam().lines.begin(), GetParam().lines.end());
    lines.insert(lines.end(), {"M16", "G05", "M30"});
    const auto error =
        failure_of([&] { read_excellon(file_of(lines), "board.drl", LengthUnit::Millimetre); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->place(), "board.drl line 9");
    EXPECT_EQ(error->reason(), "\"" + GetParam().lines.front() + "\": " + GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Routes, RefusedRoutes,
    ::testing::Values(
        RefusedCase{"cutter_compensation_left",
                    {"G41"},
                    "cutter compensation (G41 or G42): the route would not be its tool's centre "
                    "line, and the tool does not offset routes"},
        RefusedCase{"cutter_compensation_right",
                    {"G42"},
                    "cutter compensation (G41 or G42): the route would not be its tool's centre "
                    "line, and the tool does not offset routes"},
        RefusedCase{"cutter_compensation_on_a_move",
                    {"G01G041X3.0Y2.0"},
                    "cutter compensation (G41 or G42): the route would not be its tool's centre "
                    "line, and the tool does not offset routes"},
        RefusedCase{"arc_without_radius_or_centre",
                    {"G02X3.0Y3.0"},
                    "an arc without its radius (A) or centre (I, J)"},
        RefusedCase{"arc_with_both",
                    {"G02X3.0Y3.0A1.0I1.0"},
                    "an arc with both a radius (A) and a centre (I, J)"},
        RefusedCase{"radius_shorter_than_half_the_chord",
                    {"G02X4.0Y2.0A0.99"},
                    "an arc whose radius (A) does not reach from its start to its end"},
        RefusedCase{"radius_not_positive",
                    {"G03X3.0Y2.0A0.0"},
                    "an arc whose radius (A) does not reach from its start to its end"},
        RefusedCase{"end_off_its_circle",
                    {"G03X4.1Y2.0I1.0J0.0"},
                    "an arc whose end is not on its circle: I and J are read as the centre's "
                    "offset from the arc's start"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace drillpath
