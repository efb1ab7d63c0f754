// The cut stage without the interpreter: the text of the moves, paths moved with the board,
// the plunges of a drilled slot and the sizes a cut refuses.
#include "common/length_unit.h"
#include "common/number_text.h"
#include "cut/drilled_slot.h"
#include "cut/milled_cut.h"
#include "cut/move_lines.h"
#include "failure_of.h"
#include "swept_area.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace drillpath {
namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr LengthUnit Mm = LengthUnit::Millimetre;

struct TextCase {
    const char* name;
    ToolPath path;
    std::vector<std::string> lines;
};

// Centre form only, no feed, full circles in halves, nothing below the text's last digit: a
// tiny arc that rounds to its own start would be a full circle to the controller.
TEST(MoveLines, WritesEachMoveInCentreFormWithoutFeed) {
    const TextCase cases[] = {
        {"line", {{0, 0}, {line_to({1.5, -2})}}, {"G1 X1.5 Y-2"}},
        {"counterclockwise_half", {{0, 0}, {arc_to({2, 0}, {1, 0}, false)}}, {"G3 X2 Y0 I1 J0"}},
        {"clockwise_quarter", {{1, 0}, {arc_to({0, 1}, {-1, 0}, true)}}, {"G2 X0 Y1 I-1 J0"}},
        {"full_circle",
         {{0, 0}, {arc_to({0, 0}, {1, 0}, true)}},
         {"G2 X2 Y0 I1 J0", "G2 X0 Y0 I-1 J0"}},
        {"line_below_the_last_digit", {{1, 1}, {line_to({1.00000001, 1})}}, {}},
        {"arc_below_the_last_digit", {{1, 1}, {arc_to({1.00000001, 1}, {0, 0.5}, false)}}, {}},
        {"circle_below_the_last_digit", {{1, 1}, {arc_to({1, 1}, {1e-9, 0}, false)}}, {}},
        {"from_where_the_text_puts_the_start",
         {{0.12345678, 0}, {line_to({0.12345678, 1}), line_to({0.123457, 2})}},
         {"G1 X0.1234568 Y1", "G1 X0.123457 Y2"}},
        // LinuxCNC refuses an arc of radius under 0.0013 mm as of zero radius: its chord instead.
        {"arc_under_the_least_radius",
         {{0, 0}, {arc_to({0.002, 0}, {0.001, 0}, false)}},
         {"G1 X0.002 Y0"}},
        {"circle_under_the_least_radius",
         {{1, 1}, {arc_to({1, 1}, {0.00125, 0}, true)}},
         {"G1 X1.0025 Y1", "G1 X1 Y1"}},
        {"arc_of_the_least_radius",
         {{0, 0}, {arc_to({0.0026, 0}, {0.0013, 0}, false)}},
         {"G3 X0.0026 Y0 I0.0013 J0"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(move_lines(c.path, LengthUnit::Millimetre), c.lines) << c.name;
    }
}

struct WrittenArc {
    Point from, to, centre;
    bool clockwise;
};

// The arcs of move lines as the controller reads them, each from where the line before ended.
std::vector<WrittenArc> arcs_read(const std::vector<std::string>& lines, Point start) {
    std::vector<WrittenArc> arcs;
    Point at{std::stod(float_text(static_cast<float>(start.x))),
             std::stod(float_text(static_cast<float>(start.y)))};
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find_first_of("FR"), std::string::npos) << line;
        int g = 0;
        Point to, offset;
        const int read = std::sscanf(line.c_str(), "G%d X%lf Y%lf I%lf J%lf", &g, &to.x, &to.y,
                                     &offset.x, &offset.y);
        if (g == 1) {
            EXPECT_EQ(read, 3) << line;
        } else {
            EXPECT_EQ(read, 5) << line;
            EXPECT_TRUE(g == 2 || g == 3) << line;
            arcs.push_back({at, to, {at.x + offset.x, at.y + offset.y}, g == 2});
        }
        at = to;
    }
    return arcs;
}

double turn_of(Point from, Point to, Point centre, bool clockwise) {
    double turn = std::atan2(to.y - centre.y, to.x - centre.x) -
                  std::atan2(from.y - centre.y, from.x - centre.x);
    if (clockwise) {
        turn = -turn;
    }
    while (turn <= 0) {
        turn += 2 * Pi;
    }
    return turn;
}

// Far from the origin a coordinate keeps only three decimals in millimetres: rounding each end
// and the centre on its own would leave radii up to 0.0014 mm apart. Every written arc's radii
// agree within 0.001 mm (0.001 mm in inches too), and each turns as the path's arc does, to
// the text's last digit (at most 0.002 mm at either end).
TEST(MoveLines, KeepsBothRadiiOfEveryArcWithinAMicrometre) {
    std::mt19937 random(20);
    std::uniform_real_distribution<double> far(3000, 9999);
    std::uniform_real_distribution<double> radius(0.05, 6);
    std::uniform_real_distribution<double> angle(-Pi, Pi);
    std::uniform_real_distribution<double> turn(0.01, 2 * Pi - 0.01);
    for (const LengthUnit unit : {LengthUnit::Millimetre, LengthUnit::Inch}) {
        const double k = unit == LengthUnit::Inch ? 1 / 25.4 : 1;
        double worst = 0;
        for (int n = 0; n < 400; ++n) {
            const Point centre{far(random) * k, -far(random) * k};
            const double r = radius(random) * k;
            const double a = angle(random);
            const double b = a + turn(random);
            const bool clockwise = n % 2 == 1;
            const Point from{centre.x + r * std::cos(a), centre.y + r * std::sin(a)};
            const Point to{centre.x + r * std::cos(b), centre.y + r * std::sin(b)};
            const ToolPath path{from,
                                {arc_to(to, {centre.x - from.x, centre.y - from.y}, clockwise)}};
            const auto lines = move_lines(path, unit);
            const auto arcs = arcs_read(lines, from);
            ASSERT_EQ(arcs.size(), 1u) << lines.front();
            const WrittenArc& w = arcs.front();
            const double r1 = std::hypot(w.from.x - w.centre.x, w.from.y - w.centre.y);
            const double r2 = std::hypot(w.to.x - w.centre.x, w.to.y - w.centre.y);
            worst = std::max(worst, std::fabs(r1 - r2) / k);
            EXPECT_NEAR(turn_of(w.from, w.to, w.centre, clockwise),
                        turn_of(from, to, centre, clockwise), 0.004 / (r / k))
                << lines.front();
        }
        EXPECT_LE(worst, 0.001) << unit_symbol(unit);
    }
}

// Seven digits place the centre of an arc of metres to a hundredth of a millimetre only: half
// a circle 24 m across is refused rather than written with radii 0.01 mm apart.
TEST(MoveLines, RefusesAnArcTooLargeForSevenDigits) {
    const ToolPath path{{0, 0}, {arc_to({24691.37, 0.33}, {12345.685, 0.165}, false)}};
    const auto error = testing::failure_of([&] { move_lines(path, LengthUnit::Millimetre); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), ErrorKind::Overflow);
    EXPECT_EQ(error->place(), "\"G3 X24691.37 Y0.33 I12345.68 J0.165\"");
    EXPECT_EQ(error->reason().rfind("an arc too large for seven digits", 0), 0u) << error->reason();
}

// An arc so short that rounding its end could put the end behind its start, which the
// controller would run as almost a full circle, is written as a line.
TEST(MoveLines, NeverTurnsATinyArcTheLongWayRound) {
    for (int n = 1; n <= 200; ++n) {
        const double chord = n * 1e-6;
        const Point from{100.00004, 50.00003};
        const ToolPath path{from, {arc_to({from.x + chord, from.y}, {chord / 2, 0.7}, false)}};
        const auto lines = move_lines(path, LengthUnit::Millimetre);
        for (const WrittenArc& w : arcs_read(lines, from)) {
            EXPECT_LT(turn_of(w.from, w.to, w.centre, w.clockwise), Pi / 2) << lines.front();
        }
    }
}

struct MapCase {
    const char* name;
    PlaneMap map;
    ToolPath moved;
};

// Points and centres turn with the board; a mirror turns arcs the other way round, a rotation
// or half a turn does not.
TEST(Transformed, TurnsCentresWithTheBoardAndArcsUnderAMirror) {
    const ToolPath path{
        {1, 2}, {line_to({3, 2}), arc_to({3, 4}, {0, 1}, false), arc_to({5, 4}, {1, 0}, true)}};
    const MapCase cases[] = {
        {"as_read", {}, path},
        {"mirrored",
         {-1, 0, 0, 1, 0, 0},
         {{-1, 2},
          {line_to({-3, 2}), arc_to({-3, 4}, {0, 1}, true), arc_to({-5, 4}, {-1, 0}, false)}}},
        {"quarter_turn_and_shift",
         {0, -1, 1, 0, 10, 0},
         {{8, 1}, {line_to({8, 3}), arc_to({6, 3}, {-1, 0}, false), arc_to({6, 5}, {0, 1}, true)}}},
        {"half_turn_and_scale",
         {-2, 0, 0, -2, 0, 0},
         {{-2, -4},
          {line_to({-6, -4}), arc_to({-6, -8}, {0, -2}, false), arc_to({-10, -8}, {-2, 0}, true)}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(transformed(path, c.map), c.moved) << c.name;
    }
    EXPECT_THROW(transformed(path, {2, 0, 0, 1, 0, 0}), std::invalid_argument);
    EXPECT_THROW(transformed(path, {1, 0.5, 0, 1, 0, 0}), std::invalid_argument);
}

struct PlungeCase {
    const char* name;
    Point a, b;
    double drill;
    std::size_t plunges;
};

double ridge(double apart, double drill) {
    const double r = drill / 2;
    return apart >= drill ? r : r - std::sqrt(r * r - apart * apart / 4);
}

// Both ends first, exactly; then each plunge halfway between two neighbours already drilled;
// it stops at the first level whose ridge is at most 2 % of the drill, not before, not after.
TEST(SlotPlunges, HalveTheGapsUntilTheRidgeIsTwoPercent) {
    const PlungeCase cases[] = {
        // 4 mm / 0.28 mm: 16 gaps of 0.25 mm
        {"along_x", {10, 10}, {14, 10}, 1.0, 17},
        // 4.52 mm / 0.224 mm: 32 gaps
        {"diagonal", {3.1, -2.2}, {5.9, 1.35}, 0.8, 33},
        // the ends alone leave less than 2 %
        {"short", {1, 1}, {1.2, 1}, 1.0, 2},
        // exactly at 2 %: 0.28 mm gaps for a 1 mm drill
        {"at_the_bound", {0, 0}, {0.56, 0}, 1.0, 3},
        {"inch", {0.5, 0.25}, {0.75, 0.25}, 0.0591, 17},
        {"a_point", {2, 3}, {2, 3}, 1.0, 1},
    };
    for (const auto& c : cases) {
        const auto plunges = slot_plunges(c.a, c.b, c.drill);
        ASSERT_EQ(plunges.size(), c.plunges) << c.name;
        EXPECT_EQ(plunges.front(), c.a) << c.name;
        if (c.plunges == 1) {
            continue;
        }
        EXPECT_EQ(plunges[1], c.b) << c.name;
        const double length = std::hypot(c.b.x - c.a.x, c.b.y - c.a.y);
        std::vector<double> drilled{0, length};
        double widest = length;
        for (std::size_t n = 2; n < plunges.size(); ++n) {
            const Point p = plunges[n];
            const double t =
                ((p.x - c.a.x) * (c.b.x - c.a.x) + (p.y - c.a.y) * (c.b.y - c.a.y)) / length;
            const double off =
                ((p.y - c.a.y) * (c.b.x - c.a.x) - (p.x - c.a.x) * (c.b.y - c.a.y)) / length;
            EXPECT_NEAR(off, 0, 1e-12) << c.name << " plunge " << n + 1;
            const auto after = std::upper_bound(drilled.begin(), drilled.end(), t);
            ASSERT_NE(after, drilled.begin());
            ASSERT_NE(after, drilled.end());
            EXPECT_NEAR(t, (*(after - 1) + *after) / 2, 1e-12) << c.name << " plunge " << n + 1;
            widest = *after - *(after - 1);
            drilled.insert(after, t);
        }
        double gap = 0;
        for (std::size_t i = 1; i < drilled.size(); ++i) {
            gap = std::max(gap, drilled[i] - drilled[i - 1]);
        }
        EXPECT_LE(ridge(gap, c.drill), 0.02 * c.drill * (1 + 1e-9)) << c.name;
        if (plunges.size() > 2) {
            EXPECT_GT(ridge(widest, c.drill), 0.02 * c.drill) << c.name << ": a level too many";
        }
    }
    EXPECT_THROW(slot_plunges({0, 0}, {1, 0}, 0), std::invalid_argument);
}

// A mill wider than the cut would cut beyond its outline; rounding within 0.01 % is the
// mill's width.
TEST(MillRoute, RefusesAMillWiderThanTheCutAndSizesThatAreNotPositive) {
    const ToolPath slot{{0, 0}, {line_to({3, 0})}};
    EXPECT_THROW(mill_route(slot, 1.0, 1.001, Mm), std::invalid_argument);
    EXPECT_THROW(mill_route(slot, 0, 0, Mm), std::invalid_argument);
    EXPECT_THROW(mill_route(slot, 1.0, -1, Mm), std::invalid_argument);
    EXPECT_THROW(mill_hole({0, 0}, 2.0, 0, Mm), std::invalid_argument);
    EXPECT_EQ(mill_route(slot, 1.0, 1.00005, Mm), slot);
    EXPECT_EQ(mill_slot({0, 0}, {3, 0}, 1.0, 1.0, Mm), slot);
    EXPECT_EQ(mill_hole({5, 6}, 1.0, 1.0, Mm), (ToolPath{{5, 6}, {}}));
}

struct HairCase {
    const char* name;
    ToolPath route;
    double width;
    double mill;
    LengthUnit unit;
    bool as_written; ///< the mill follows the centre line alone
};

// KiCad writes a 1.5 mm oval in inches as 0.0591, 1.50114 mm: a 1.5 mm mill is within the least
// radius of its outline, and a ring around it could only be written as arcs LinuxCNC refuses.
// Such a cut is the plunge of a hole, the centre line of a slot; a hair more and it is ringed.
TEST(MillRoute, AMillWithinTheLeastRadiusOfItsOutlineFollowsTheCentreLine) {
    const ToolPath hole{{5, 6}, {}};
    const ToolPath slot{{0, 0}, {line_to({2.5, 0})}};
    const ToolPath inch_slot{{0, 0}, {line_to({0.0984, 0})}};
    const HairCase cases[] = {
        {"hole_in_millimetres", hole, 1.50114, 1.5, Mm, true},
        {"slot_in_millimetres", slot, 1.50114, 1.5, Mm, true},
        {"hole_in_inches", hole, 0.0591, 1.5 / 25.4, LengthUnit::Inch, true},
        {"slot_in_inches", inch_slot, 0.0591, 1.5 / 25.4, LengthUnit::Inch, true},
        {"slot_just_beyond", slot, 1.5027, 1.5, Mm, false},
        {"inch_slot_just_beyond", inch_slot, 0.0592, 0.059, LengthUnit::Inch, false},
    };
    for (const HairCase& c : cases) {
        const ToolPath cut = mill_route(c.route, c.width, c.mill, c.unit);
        EXPECT_EQ(cut == c.route, c.as_written) << c.name;
        EXPECT_EQ(cut_passes(c.width, c.mill, c.unit), c.as_written ? 0 : 1) << c.name;
        const double least = rules_of(c.unit).least_arc_radius;
        for (const WrittenArc& w : arcs_read(move_lines(cut, c.unit), cut.start)) {
            EXPECT_GE(std::hypot(w.from.x - w.centre.x, w.from.y - w.centre.y), least) << c.name;
        }
    }
}

// A line and an arc that meet at a hair's turn, as a file's rounded digits leave them (moved to
// the lower-left corner or not): the join between their offsets is a straight line, never an
// arc nanometres long.
TEST(MillRoute, JoinsPiecesThatMeetAtAHairsTurnStraight) {
    const ToolPath route{
        {-21.14, -41.898},
        {line_to({-21.833, -42.863}), arc_to({-22.047, -45.911}, {2.366, -1.698}, false)}};
    for (const PlaneMap& map : {PlaneMap{}, PlaneMap{1, 0, 0, 1, 22.047, 45.911}}) {
        const ToolPath cut = mill_route(transformed(route, map), 1.5, 1.0, Mm);
        Point at = cut.start;
        int arcs = 0;
        for (const Move& move : cut.moves) {
            if (move.kind != MoveKind::Line) {
                ++arcs;
                EXPECT_GE(std::hypot(move.to.x - at.x, move.to.y - at.y), 0.0013)
                    << move.to.x << ", " << move.to.y;
            }
            at = move.to;
        }
        EXPECT_EQ(arcs, 5) << "the route's arc, its offsets on either side and both ends";
    }
}

// Passes 0.8 mill apart at most, counted before any is made: beyond MaxPasses the cut is
// refused, a hole of 500 mm with a 0.01 mm mill (31250 passes) as fast as one of 51.
TEST(MillRoute, CountsItsPassesAndRefusesMoreThanACutMayHave) {
    EXPECT_EQ(cut_passes(3.2, 1.0, Mm), 2);
    EXPECT_EQ(cut_passes(1.0 + 2 * 0.8 * 50, 1.0, Mm), 50);
    EXPECT_EQ(cut_passes(500, 0.01, Mm), 31250);
    EXPECT_GT(cut_passes(1e300, 1e-300, Mm), 1e300);
    EXPECT_NO_THROW(mill_hole({0, 0}, 1.0 + 2 * 0.8 * 50, 1.0, Mm));
    EXPECT_THROW(mill_hole({0, 0}, 1.0 + 2 * 0.8 * 50 + 0.01, 1.0, Mm), std::invalid_argument);
    EXPECT_THROW(mill_hole({0, 0}, 500, 0.01, Mm), std::invalid_argument);
}

// A route of one to four pieces, each a line or an arc of up to almost two turns either way,
// within a few millimetres.
ToolPath random_route(std::mt19937& random) {
    std::uniform_real_distribution<double> place(-3, 3);
    std::uniform_real_distribution<double> turn(-1.9 * Pi, 1.9 * Pi);
    std::uniform_int_distribution<int> pieces(1, 4);
    ToolPath route{{place(random), place(random)}, {}};
    Point at = route.start;
    for (int n = pieces(random); n > 0; --n) {
        if (random() % 2 == 0) {
            route.moves.push_back(line_to({place(random) / 2, place(random) / 2}));
        } else {
            const Point centre{place(random) / 3, place(random) / 3};
            const double a = turn(random);
            const Point from{at.x - centre.x, at.y - centre.y};
            const Point to{centre.x + from.x * std::cos(a) - from.y * std::sin(a),
                           centre.y + from.x * std::sin(a) + from.y * std::cos(a)};
            route.moves.push_back(arc_to(to, {centre.x - at.x, centre.y - at.y}, a < 0));
        }
        at = route.moves.back().to;
    }
    return route;
}

// The cut as computed, before any text: every point of the mill's path within (width - mill)
// / 2 of the route, every point of the outline swept, every point the mill's centre may reach
// within 0.4 mill of its path; and every arc of its text with radii within 0.001 mm. Tight
// arcs, turnings back and arcs that the passes overrun come up among these.
TEST(MillRoute, SweepsEveryRandomRouteWholeAndNothingBeyond) {
    std::mt19937 random(8);
    std::uniform_real_distribution<double> size(0.3, 2.5);
    for (int n = 0; n < 100; ++n) {
        const ToolPath route = random_route(random);
        const double width = size(random);
        const double mill = width * std::uniform_real_distribution<double>(0.15, 1)(random);
        const double reach = (width - mill) / 2;
        const ToolPath cut = mill_route(route, width, mill, Mm);
        const auto centre_line = testing::strokes_of(route);
        const auto swept = testing::strokes_of(cut);
        const std::string name = "case " + std::to_string(n);

        double farthest = 0;
        for (const auto& s : swept) {
            const int samples = 1 + static_cast<int>(testing::stroke_length(s) / 0.01);
            for (int i = 0; i <= samples; ++i) {
                farthest = std::max(
                    farthest,
                    testing::distance_to(centre_line, testing::point_along(s, 1.0 * i / samples)));
            }
        }
        EXPECT_LE(farthest, reach + 1e-9) << name;

        int uncut = 0;
        int spaced_too_far = 0;
        const double step = 0.05;
        for (double x = -7 - width; x <= 7 + width; x += step) {
            for (double y = -7 - width; y <= 7 + width; y += step) {
                const double from_line = testing::distance_to(centre_line, {x, y});
                if (from_line > width / 2) {
                    continue;
                }
                uncut += !testing::within(swept, {x, y}, mill / 2 + 1e-9);
                spaced_too_far +=
                    from_line <= reach && !testing::within(swept, {x, y}, 0.4 * mill + 1e-9);
            }
        }
        EXPECT_EQ(uncut, 0) << name;
        EXPECT_EQ(spaced_too_far, 0) << name;

        const auto lines = move_lines(cut, LengthUnit::Millimetre);
        for (const WrittenArc& w : arcs_read(lines, cut.start)) {
            const double r1 = std::hypot(w.from.x - w.centre.x, w.from.y - w.centre.y);
            const double r2 = std::hypot(w.to.x - w.centre.x, w.to.y - w.centre.y);
            EXPECT_LE(std::fabs(r1 - r2), 0.001) << name;
        }
    }
}

} // namespace
} // namespace drillpath
