// Milled slots, routes and holes, and drilled slots, as LinuxCNC's interpreter runs them: the
// area the mill sweeps at depth stays inside the outline and covers all of it, in millimetre
// and in inch programs, on the board as read, mirrored and turned.
#include "common/number_text.h"
#include "cut/drilled_slot.h"
#include "cut/milled_cut.h"
#include "cut/move_lines.h"
#include "process.h"
#include "published_boards.h"
#include "read/excellon_reader.h"
#include "swept_area.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <tuple>

namespace drillpath {

// For the names of failed cases; the unit's own namespace, where gtest looks for it.
static void PrintTo(LengthUnit unit, std::ostream* os) {
    *os << unit_symbol(unit);
}

namespace {

using testing::Stroke;
using testing::WorkFolder;

constexpr double Pi = testing::Pi;

// Asks the shell whether rs274 can be found and throws away what it prints; `command -v` ends with
// 0 only when it can.
bool have_interpreter() {
    return std::system("command -v rs274 >/dev/null 2>&1") == 0;
}

// Called with 1, it gives the scale k by which the tests bring all their millimetre lengths into
// the program's unit: 1 for millimetres, about 0.03937 for inches.
double to_unit(double mm, LengthUnit unit) {
    return unit == LengthUnit::Inch ? mm / 25.4 : mm;
}

// The program around one milled cut, as Mill.cfg frames it: to the start, plunge, the moves,
// retract.
std::string program_of(const ToolPath& cut, LengthUnit unit) {
    // The inch heights and feeds are close to the metric ones: 0.04 in is 1.016 mm, 0.008 in is
    // about 0.2 mm, and F4 is about 102 mm a minute. G17 sets the plane for the arcs, and G90
    // makes the coordinates absolute.
    const bool inch = unit == LengthUnit::Inch;
    std::string text = inch ? "G20\nG17 G90\nG0 Z0.04\n" : "G21\nG17 G90\nG0 Z1\n";
    text += "G0 X" + float_text(static_cast<float>(cut.start.x)) + " Y" +
            float_text(static_cast<float>(cut.start.y)) + "\n";
    text += inch ? "G1 Z-0.008 F4\n" : "G1 Z-0.2 F100\n";
    // A cut without moves adds nothing here, so the mill plunges and retracts at the start point,
    // as for a hole of its own size.
    for (const std::string& line : move_lines(cut, unit)) {
        text += line + "\n";
    }
    return text + (inch ? "G0 Z0.04\nM2\n" : "G0 Z1\nM2\n");
}

// Writes cut.ngc under a bare name, so the caller must have a WorkFolder alive. A failed run is
// noted with EXPECT, because ASSERT cannot be used in a function that returns a value.
std::vector<Stroke> interpreted(const std::string& program) {
    testing::write_file("cut.ngc", program);
    const auto done = testing::run_program({"rs274", "-g", "cut.ngc"});
    EXPECT_EQ(done.status, 0) << done.out << done.err << program;
    return testing::strokes_below_zero(done.out);
}

// A route built in millimetres.
struct RouteBuilder {
    ToolPath path;
    explicit RouteBuilder(Point start) : path{start, {}} {}
    // Returns the builder itself so that calls can be chained; the order of the calls is the order
    // of the cut.
    RouteBuilder& line(double x, double y) {
        path.moves.push_back(line_to({x, y}));
        return *this;
    }
    // An arc to (x, y) about the absolute centre (cx, cy).
    RouteBuilder& arc(double x, double y, double cx, double cy, bool clockwise) {
        // The centre is stored relative to where the arc begins, so the last point reached is
        // needed first. From (2, 0) about the centre (2, 2) the offset is (0, 2).
        const Point from = path.moves.empty() ? path.start : path.moves.back().to;
        path.moves.push_back(arc_to({x, y}, {cx - from.x, cy - from.y}, clockwise));
        return *this;
    }
};

// A quarter circle of radius 3 about the origin in 24 straight pieces, as some editors route
// a curve.
ToolPath polyline_quarter() {
    RouteBuilder route({3, 0});
    // Starts at 1 because the route already begins at (3, 0). Each step turns by π/48, and 24 of
    // them make π/2, so the route ends at (0, 3).
    for (int i = 1; i <= 24; ++i) {
        route.line(3 * std::cos(Pi / 48 * i), 3 * std::sin(Pi / 48 * i));
    }
    return route.path;
}

// In each case the mill is no wider than the width. A route without moves stands for a round hole
// about its start point.
struct CutCase {
    const char* name;
    ToolPath route; ///< the centre line, in millimetres
    double width;   ///< of the slot, hole or route's tool, in millimetres
    double mill;
};

void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.name;
}

const CutCase CutCases[] = {
    {"straight_slot", {{10, 10}, {line_to({14, 10})}}, 2.0, 1.0},
    {"diagonal_slot", {{3.1, -2.2}, {line_to({5.9, 1.35})}}, 1.6, 0.5},
    {"wide_slot", {{0, 0}, {line_to({0, 6})}}, 3.2, 0.8},
    {"slot_of_the_mills_width", {{1, 1}, {line_to({4, 2})}}, 1.0, 1.0},
    {"slot_barely_wider_than_the_mill", {{1, 1}, {line_to({2.5, 1})}}, 1.02, 1.0},
    {"slot_far_out", {{612.345, 401.789}, {line_to({609.1, 398.2})}}, 1.5, 1.0},
    {"round_hole", {{20, 30}, {}}, 3.2, 1.0},
    {"hole_of_the_mills_size", {{20, 30}, {}}, 1.0, 1.0},
    {"large_hole_far_out", {{712.345, 401.789}, {}}, 4.3, 2.0},
    {"route_with_a_corner", RouteBuilder({0, 0}).line(5, 0).line(5, 4).path, 1.5, 1.0},
    {"route_with_a_corner_as_written", RouteBuilder({0, 0}).line(5, 0).line(5, 4).path, 1.5, 1.5},
    {"route_of_lines_and_arcs",
     RouteBuilder({0, 0}).line(2, 0).arc(4, 2, 2, 2, false).arc(6, 4, 6, 2, true).line(6, 5).path,
     1.2, 0.8},
    {"route_of_arcs_as_written",
     RouteBuilder({0, 0}).line(2, 0).arc(4, 2, 2, 2, false).arc(6, 4, 6, 2, true).path, 1.2, 1.2},
    {"arc_tighter_than_the_passes", RouteBuilder({0, 0}).arc(0.6, 0, 0.3, 0, true).line(3, 0).path,
     2.0, 0.6},
    {"closed_rounded_rectangle",
     RouteBuilder({1, 0})
         .line(5, 0)
         .arc(6, 1, 5, 1, false)
         .line(6, 3)
         .arc(5, 4, 5, 3, false)
         .line(1, 4)
         .arc(0, 3, 1, 3, false)
         .line(0, 1)
         .arc(1, 0, 1, 1, false)
         .path,
     1.0, 0.6},
    {"full_circle_route", RouteBuilder({10, 10}).arc(10, 10, 11, 10, false).path, 0.8, 0.5},
    {"turning_straight_back", RouteBuilder({0, 0}).line(3, 0).line(1, 0).path, 1.4, 0.5},
    {"repeated_point", RouteBuilder({0, 0}).line(2, 1).line(2, 1).line(2, 3).path, 1.0, 0.4},
    {"curve_in_straight_pieces", polyline_quarter(), 1.2, 0.5},
    {"sharp_turns", RouteBuilder({0, 0}).line(4, 0).line(0.5, 1).line(3, 3).path, 1.6, 0.6},
    // KiCad's inch oval 0.0591, 1.50114 mm, with a 1.5 mm mill: no ring 0.6 µm wide.
    {"hole_a_hair_wider_than_the_mill", {{20, 30}, {}}, 1.50114, 1.5},
    {"slot_a_hair_wider_than_the_mill", {{1, 1}, {line_to({3.5, 1})}}, 1.50114, 1.5},
    {"line_and_arc_at_a_hairs_turn",
     {{-21.14, -41.898},
      {line_to({-21.833, -42.863}), arc_to({-22.047, -45.911}, {2.366, -1.698}, false)}},
     1.5,
     1.0},
};

// How the board is placed before the program is written: as read, mirrored, turned 30° and
// moved, half a turn (the sign -1).
struct Placement {
    const char* name;
    PlaneMap map;
};

void PrintTo(const Placement& p, std::ostream* os) {
    *os << p.name;
}

// Mirroring changes clockwise arcs into counterclockwise ones; turning does not. Both kinds are
// needed to show that arcs keep to the right side of their centre.
const Placement Placements[] = {
    {"as_read", {}},
    {"mirrored", {-1, 0, 0, 1, 0, 0}},
    {"turned", {std::cos(Pi / 6), -std::sin(Pi / 6), std::sin(Pi / 6), std::cos(Pi / 6), 12.5, -3}},
    {"half_turn", {-1, 0, 0, -1, 0, 0}},
};

// Only the move is a length and has to be converted, 12.5 mm to about 0.492 in; the other four
// numbers are ratios and stay the same in either unit.
PlaneMap in_unit(PlaneMap map, LengthUnit unit) {
    map.dx = to_unit(map.dx, unit);
    map.dy = to_unit(map.dy, unit);
    return map;
}

class MilledCut : public ::testing::TestWithParam<std::tuple<CutCase, LengthUnit, Placement>> {
  protected:
    void SetUp() override {
        if (!have_interpreter()) {
            GTEST_SKIP() << "rs274 (Debian package linuxcnc-uspace) is not installed";
        }
    }
};

void expect_swept_whole_and_nothing_beyond(const ToolPath& route, double width, double mill,
                                           LengthUnit unit, const PlaneMap& map) {
    const double k = to_unit(1, unit);
    WorkFolder folder;
    const ToolPath cut = mill_route(route, width, mill, unit);
    const std::string program = program_of(transformed(cut, map), unit);
    const auto swept = testing::mapped_back(interpreted(program), map);
    ASSERT_FALSE(swept.empty()) << program;
    testing::expect_swept_whole_and_nothing_beyond(swept, route, width, mill, k, program);
}

TEST_P(MilledCut, SweepsTheOutlineWholeAndNothingBeyond) {
    const auto& [fixture, unit, placement] = GetParam();
    const double k = to_unit(1, unit);
    // The route is scaled by k alone, without a turn or a move, and together with width and mill,
    // so the inch case is the same shape as the millimetre case.
    expect_swept_whole_and_nothing_beyond(transformed(fixture.route, {k, 0, 0, k, 0, 0}),
                                          fixture.width * k, fixture.mill * k, unit,
                                          in_unit(placement.map, unit));
}

// 20 cuts, 2 units and 4 placements make 160 tests, each with its own run of the interpreter.
INSTANTIATE_TEST_SUITE_P(Cuts, MilledCut,
                         ::testing::Combine(::testing::ValuesIn(CutCases),
                                            ::testing::Values(LengthUnit::Millimetre,
                                                              LengthUnit::Inch),
                                            ::testing::ValuesIn(Placements)),
                         [](const auto& info) {
                             // Gives names such as straight_slot_mm_as_read. GoogleTest needs them
                             // to be unique, with letters, digits and underscores only, so the
                             // name fields in the tables must keep to that.
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == LengthUnit::Inch ? "_in_"
                                                                                 : "_mm_") +
                                    std::get<2>(info.param).name;
                         });

// A mill of the slot's or route's width, or within the least radius of an arc of it, follows
// the centre line as written; one of a hole's size only plunges.
TEST(MilledCutOfTheMillsWidth, IsTheCentreLineItself) {
    for (const CutCase& c : CutCases) {
        if ((c.width - c.mill) / 2 < rules_of(LengthUnit::Millimetre).least_arc_radius) {
            EXPECT_EQ(mill_route(c.route, c.width, c.mill, LengthUnit::Millimetre), c.route)
                << c.name;
        }
    }
}

// `a` and `b` are the centres of the two end holes, not the tips of the slot, which reaches half
// the drill's diameter beyond each.
struct DrilledSlot {
    const char* name;
    Point a, b;
    double drill;
};

void PrintTo(const DrilledSlot& c, std::ostream* os) {
    *os << c.name;
}

// The ends of "short" are only 0.2 apart with a drill of 1.0, so its two end holes already overlap
// almost entirely.
const DrilledSlot DrilledSlots[] = {
    {"along_x", {10, 10}, {14, 10}, 1.0},
    {"diagonal", {3.1, -2.2}, {5.9, 1.35}, 0.8},
    {"far_out", {612.345, 401.789}, {609.1, 398.2}, 1.5},
    {"short", {1, 1}, {1.2, 1}, 1.0},
};

class DrilledSlotProgram : public ::testing::TestWithParam<std::tuple<DrilledSlot, LengthUnit>> {
  protected:
    void SetUp() override {
        if (!have_interpreter()) {
            GTEST_SKIP() << "rs274 (Debian package linuxcnc-uspace) is not installed";
        }
    }
};

// The interpreter plunges first at both ends, exactly as written, then each time halfway
// between two plunges before it with none between them, all on the centre line.
TEST_P(DrilledSlotProgram, PlungesOnTheCentreLineEndsFirstThenHalfway) {
    const auto& [slot, unit] = GetParam();
    const double k = to_unit(1, unit);
    const Point a{slot.a.x * k, slot.a.y * k};
    const Point b{slot.b.x * k, slot.b.y * k};
    const auto plunges = slot_plunges(a, b, slot.drill * k);
    const bool inch = unit == LengthUnit::Inch;
    std::string program = inch ? "G20\nG90\nG0 Z0.04\n" : "G21\nG90\nG0 Z1\n";
    // Each plunge is retracted before the next rapid move. Without that, the moves between the
    // holes would count as cuts, and the number of strokes would not match the plunges.
    for (const Point& p : plunges) {
        program += "G0 X" + float_text(static_cast<float>(p.x)) + " Y" +
                   float_text(static_cast<float>(p.y)) + "\n";
        program += inch ? "G1 Z-0.008 F4\nG0 Z0.04\n" : "G1 Z-0.2 F100\nG0 Z1\n";
    }
    program += "M2\n";
    WorkFolder folder;
    const auto cuts = interpreted(program);
    ASSERT_EQ(cuts.size(), plunges.size());
    // The ends are read below as elements 0 and 1, and the loop over the others starts at 2.
    ASSERT_GE(cuts.size(), 2u);

    // The interpreter prints four decimals.
    const double printed = 5e-5 + 1e-9;
    // Sends the expected value through the same float text as the program, so that only the
    // interpreter's own rounding is left to allow for.
    const auto written = [](double v) { return std::stod(float_text(static_cast<float>(v))); };
    EXPECT_NEAR(cuts[0].to.x, written(a.x), printed);
    EXPECT_NEAR(cuts[0].to.y, written(a.y), printed);
    EXPECT_NEAR(cuts[1].to.x, written(b.x), printed);
    EXPECT_NEAR(cuts[1].to.y, written(b.y), printed);

    const double length = testing::distance(a, b);
    // Measures how far a point lies from `a` in the direction of `b`: 0 at the first end, `length`
    // at the second.
    const auto along = [&](Point p) {
        return ((p.x - a.x) * (b.x - a.x) + (p.y - a.y) * (b.y - a.y)) / length;
    };
    const Stroke centre_line = testing::line_stroke(a, b);
    // Holds the places drilled so far in rising order. It begins with both ends, which the checks
    // above have already tied to the first two plunges.
    std::vector<double> drilled{0, length};
    for (std::size_t n = 2; n < cuts.size(); ++n) {
        const Point p = cuts[n].to;
        EXPECT_LE(testing::distance_to(centre_line, p), 2 * printed) << "plunge " << n + 1;
        const double t = along(p);
        // Finds the first place drilled beyond this one, which makes the element before it the
        // neighbour on the other side. The two ASSERTs also show that the plunge lies between the
        // ends of the slot.
        const auto after = std::upper_bound(drilled.begin(), drilled.end(), t);
        ASSERT_NE(after, drilled.begin());
        ASSERT_NE(after, drilled.end());
        // On a slot of length 4 the third plunge must be at 2, between 0 and 4, and a later one at
        // 1 or 3. Three roundings are allowed because the plunge and both of its neighbours come
        // from printed numbers.
        EXPECT_NEAR(t, (*(after - 1) + *after) / 2, 3 * printed) << "plunge " << n + 1;
        // Inserting at the place just found keeps the list sorted, as the next upper_bound needs.
        drilled.insert(after, t);
    }
}

INSTANTIATE_TEST_SUITE_P(Slots, DrilledSlotProgram,
                         ::testing::Combine(::testing::ValuesIn(DrilledSlots),
                                            ::testing::Values(LengthUnit::Millimetre,
                                                              LengthUnit::Inch)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == LengthUnit::Inch ? "_in" : "_mm");
                         });

class PublishedSlot : public ::testing::TestWithParam<LengthUnit> {
  protected:
    void SetUp() override {
        if (!have_interpreter()) {
            GTEST_SKIP() << "rs274 (Debian package linuxcnc-uspace) is not installed";
        }
    }
};

// `extra` goes in before the file's last line.
ExcellonReading read_board(const char* file, LengthUnit unit, const std::string& extra = "") {
    const auto path = testing::boards_folder() / file;
    std::string text = testing::read_file(path);
    // Looks for the last M30, so the extra text lands within the program and is read. A board file
    // without one would make insert throw.
    text.insert(text.rfind("M30"), extra);
    return read_excellon(text, path.filename().string(), unit);
}

// KiCad's one oval hole of StickHub, 1.5 mm wide, written as a route and as a G85 slot: read
// alike, milled with a 1.0 mm mill and drilled from both ends first.
TEST_P(PublishedSlot, StickHubsOvalMilledAndDrilled) {
    SKIP_WITHOUT_PUBLISHED_BOARDS();
    const LengthUnit unit = GetParam();
    const double k = to_unit(1, unit);
    // A file of routes alone is refused while slots are left out: one hole lets it through.
    const ExcellonReading routed =
        read_board("kicad/StickHub-NPTH.mm-decimal.drl", unit, "X0.0Y0.0\n");
    const ExcellonReading g85 = read_board("kicad/StickHub.mm-leading.drl", unit);
    ASSERT_EQ(routed.slots.size(), 1u);
    ASSERT_EQ(g85.slots.size(), 1u);
    // A slot holds only the number of its tool, so the width has to be looked up in the report's
    // tool list, for both ways of writing the slot.
    for (const ExcellonReading* reading : {&routed, &g85}) {
        const int tool = reading->slots.front().tool;
        const auto& tools = reading->report.tools;
        const auto used = std::find_if(tools.begin(), tools.end(),
                                       [&](const DrillTool& t) { return t.number == tool; });
        ASSERT_NE(used, tools.end());
        EXPECT_NEAR(used->diameter, 1.5 * k, 1e-12);
    }
    const ToolPath& slot = routed.slots.front().path;
    EXPECT_EQ(g85.slots.front().path, slot);
    ASSERT_EQ(slot.moves.size(), 1u);
    // The ends are 151.25 - 148.75 = 2.5 mm apart at the same Y. With 1.5 mm holes at the ends,
    // the oval is 4 mm long.
    EXPECT_NEAR(slot.start.x, 148.75 * k, 1e-12);
    EXPECT_NEAR(slot.start.y, -109.25 * k, 1e-12);
    EXPECT_NEAR(slot.moves.front().to.x, 151.25 * k, 1e-12);
    EXPECT_NEAR(slot.moves.front().to.y, -109.25 * k, 1e-12);
    expect_swept_whole_and_nothing_beyond(slot, 1.5 * k, 1.0 * k, unit, {});

    const auto plunges = slot_plunges(slot.start, slot.moves.front().to, 1.5 * k);
    // Two 1.5 mm holes with centres 2.5 mm apart do not meet, so at least one more plunge is
    // needed between them.
    ASSERT_GE(plunges.size(), 3u);
    EXPECT_EQ(plunges[0], slot.start);
    EXPECT_EQ(plunges[1], slot.moves.front().to);
}

// pic_programmer's 4.3 mm mounting holes, beyond most PCB drills, milled with a 1.0 mm mill.
TEST_P(PublishedSlot, PicProgrammersMountingHolesMilled) {
    SKIP_WITHOUT_PUBLISHED_BOARDS();
    const LengthUnit unit = GetParam();
    const double k = to_unit(1, unit);
    const ExcellonReading reading = read_board("kicad/pic_programmer-NPTH.mm-decimal.drl", unit);
    // Counts the holes that were tested. If no tool matched the size, the loop would check nothing
    // and still pass, which the last line of the test prevents.
    std::size_t milled = 0;
    for (const DrillHole& hole : reading.holes) {
        const auto tool = std::find_if(reading.report.tools.begin(), reading.report.tools.end(),
                                       [&](const DrillTool& t) { return t.number == hole.tool; });
        ASSERT_NE(tool, reading.report.tools.end());
        // Compared with a small margin because the diameter may have been converted to inches,
        // where 4.3 / 25.4 has no exact value.
        if (std::fabs(tool->diameter - 4.3 * k) < 1e-9) {
            // A path with a start and no moves describes the round hole; the empty map leaves the
            // board as read.
            expect_swept_whole_and_nothing_beyond({{hole.x, hole.y}, {}}, tool->diameter, 1.0 * k,
                                                  unit, {});
            ++milled;
        }
    }
    EXPECT_GE(milled, 1u);
}

INSTANTIATE_TEST_SUITE_P(Boards, PublishedSlot,
                         ::testing::Values(LengthUnit::Millimetre, LengthUnit::Inch),
                         [](const auto& info) {
                             return std::string(info.param == LengthUnit::Inch ? "in" : "mm");
                         });

} // namespace
} // namespace drillpath
