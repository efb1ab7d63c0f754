#include "common/number_text.h"
#include "describe/describe_path.h"
#include "order/shortest_path.h"
#include "published_boards.h"
#include "run_fixture.h"
#include "write/path_svg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

namespace drillpath {
namespace {

using testing::RunTest;
using testing::write_file;

TEST(TravelFigures, WorkedByHand) {
    // Frame (0,0) (3,0) (3,4) (0,4), start (0,0), holes (0,0) then (3,4).
    const DrillPath path = describe_path({{0, 0}, {3, 4}});
    EXPECT_DOUBLE_EQ(path.length, 3 + 4 + 3 + 4 + 0 + 5);
    EXPECT_DOUBLE_EQ(path.time_length, 3 + 4 + 3 + 4 + 0 + 4);
    EXPECT_EQ(path.start.x, 0);
    EXPECT_EQ(path.frame[2].x, 3);
    EXPECT_EQ(path.frame[2].y, 4);
}

// Carried by a map or framed over its cuts, a path keeps what neither touches and measures its
// travel anew.
TEST(TravelFigures, ACarriedOrFramedPathKeepsItsOtherFields) {
    DrillPath path = describe_path({{0, 0}, {3, 4}});
    path.groups = {{1, 0.8, "T1", 3, false}, {1, 2.0, "T2", 9, true}};
    path.cuts = {{{{3, 4}, {line_to({3, 9})}}, 1.0}};
    path.unit = "mm";
    path.references = {{0, 0}, {3, 4}};

    // A quarter turn counterclockwise, then 10 along X.
    const DrillPath turned = transformed(path, {0, -1, 1, 0, 10, 0});
    EXPECT_EQ(turned.holes, (std::vector<Hole>{{10, 0}, {6, 3}}));
    EXPECT_EQ(turned.references, turned.holes);
    EXPECT_EQ(turned.start, (Hole{10, 0}));
    EXPECT_EQ(turned.frame[2], (Hole{6, 3}));
    EXPECT_EQ(turned.cuts.front().path, (ToolPath{{6, 3}, {line_to({1, 3})}}));
    EXPECT_DOUBLE_EQ(turned.length, path.length);
    EXPECT_EQ(turned.min_x, 6);

    for (const DrillPath& kept : {turned, framed_over_cuts(path)}) {
        EXPECT_EQ(kept.groups.size(), 2u);
        EXPECT_EQ(kept.groups[1].file_tools, "T2");
        EXPECT_EQ(kept.cuts.size(), 1u);
        EXPECT_EQ(kept.unit, "mm");
        EXPECT_EQ(kept.references.size(), 2u);
    }
    const DrillPath framed = framed_over_cuts(path);
    EXPECT_EQ(framed.max_y, 9);
    EXPECT_EQ(framed.frame[2], (Hole{3, 9}));
    EXPECT_DOUBLE_EQ(framed.length, 3 + 9 + 3 + 9 + 0 + 5);
}

TEST(Summary, SaysWhatThePathHolds) {
    struct Case {
        std::vector<Hole> holes;
        const char* holes_line;
        const char* travel_line;
    };
    for (const Case& c : {
             Case{{{1.5f, -2}},
                  "1 hole, X 1.5 to 1.5, Y -2 to -2",
                  "travel 0.000 straight, 0.000 by the longer axis"},
             Case{{{0, 0}, {3, 4}},
                  "2 holes, X 0 to 3, Y 0 to 4",
                  "travel 19.000 straight, 18.000 by the longer axis"},
         }) {
        const DrillPath path = describe_path(c.holes);
        EXPECT_EQ(holes_summary(path), c.holes_line);
        EXPECT_EQ(travel_summary(path), c.travel_line);
    }
}

// The chosen order reaches the program: numbers, start point and the pane follow it, and the
// frame and snippets stay as they are.
TEST_F(RunTest, ShortestPathOrderRunsThroughTheProgram) {
    std::string list;
    for (int i = 0; i < 60; ++i) {
        list += "X" + std::to_string(100 * ((i * 7) % 12)) + "Y" + std::to_string(100 * (i % 5)) +
                "D1\r\n";
    }
    write_file("board.txt", list);
    ASSERT_FALSE(run());
    const std::string serpentine = output();
    const DrillPath serpentine_path = result->path;

    request.order = DrillOrder::ShortestPath;
    ASSERT_FALSE(run());
    const std::string shortest = output();
    const DrillPath& path = result->path;
    EXPECT_LT(path.time_length, serpentine_path.time_length);
    EXPECT_EQ(path.frame, serpentine_path.frame);

    const auto frame_end = shortest.find("(Startpoint)");
    EXPECT_EQ(shortest.substr(0, frame_end), serpentine.substr(0, frame_end));
    const std::string first =
        "X" + float_text(path.holes[0].x) + " Y" + float_text(path.holes[0].y);
    EXPECT_NE(shortest.find("(Startpoint)\r\n" + first + "\r\nM0\r\n\r\n(Drill 1)\r\n" + first),
              std::string::npos);
    // The same holes, each with the drill block.
    auto hole_lines = [](const std::string& program) {
        std::vector<std::string> lines;
        for (auto at = program.find("(Drill "); at != std::string::npos;
             at = program.find("(Drill ", at + 1)) {
            const auto line = program.find("\r\n", at) + 2;
            lines.push_back(program.substr(line, program.find("\r\n", line) - line));
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    EXPECT_EQ(hole_lines(shortest), hole_lines(serpentine));
    EXPECT_EQ(hole_lines(shortest).size(), 60u);
    EXPECT_TRUE(shortest.ends_with("G0 Z20\r\nM2\r\n"));
}

using testing::Board;

class PublishedBoard : public RunTest, public ::testing::WithParamInterface<Board> {};

TEST_P(PublishedBoard, ShortestPathIsAShorterTourOfTheSameHoles) {
    SKIP_WITHOUT_PUBLISHED_BOARDS();
    std::filesystem::copy_file(testing::boards_folder() / GetParam().file, "board.txt",
                               std::filesystem::copy_options::overwrite_existing);
    request.factor = 0.001f;
    ASSERT_FALSE(run());
    const DrillPath serpentine = result->path;
    request.order = DrillOrder::ShortestPath;
    ASSERT_FALSE(run());
    const DrillPath& shortest = result->path;
    ASSERT_EQ(shortest.holes.size(), GetParam().holes);

    auto sorted = [](std::vector<Hole> holes) {
        std::sort(holes.begin(), holes.end(),
                  [](Hole a, Hole b) { return std::pair(a.x, a.y) < std::pair(b.x, b.y); });
        return holes;
    };
    EXPECT_EQ(sorted(shortest.holes), sorted(serpentine.holes));
    EXPECT_EQ(shortest.start, shortest.holes.front());
    EXPECT_LT(shortest.time_length, serpentine.time_length);
    // The tour starts where the frame ends: its first move is the nearest hole or close to it.
    const Hole corner = shortest.frame[3];
    EXPECT_EQ(shortest.frame[3], (Hole{shortest.min_x, shortest.max_y}));
    double nearest = INFINITY;
    for (const Hole& h : shortest.holes) {
        nearest = std::min(nearest, move_cost(corner, h));
    }
    EXPECT_LE(move_cost(corner, shortest.holes.front()), nearest + 5.0);
}

INSTANTIATE_TEST_SUITE_P(Boards, PublishedBoard, testing::PublishedBoards,
                         testing::board_test_name);

TEST(PathSvg, DrawsHolesInOrderTheFrameAndTheStart) {
    const DrillPath path = describe_path({{0, 0}, {10, 0}, {10, 5}});
    const std::string svg = path_svg(path);
    // 800 pixels for the 10 wide board, 80 of margin, Y up.
    for (const char* drawn : {
             "<circle class=\"hole\" data-n=\"1\" cx=\"80.00\" cy=\"480.00\"",
             "<circle class=\"hole\" data-n=\"2\" cx=\"880.00\" cy=\"480.00\"",
             "<circle class=\"hole\" data-n=\"3\" cx=\"880.00\" cy=\"80.00\"",
             "<title>3: X10 Y5</title>",
             "<text class=\"number\" x=\"84.00\" y=\"476.00\">1</text>",
             "<rect class=\"frame\" x=\"80.00\" y=\"80.00\" width=\"800.00\" height=\"400.00\"",
             "points=\"80.00,480.00 880.00,480.00 880.00,80.00 80.00,80.00 80.00,480.00 "
             "80.00,480.00 "
             "880.00,480.00 880.00,80.00\"",
             "<circle class=\"start\" cx=\"80.00\" cy=\"480.00\"",
             "<tspan x=\"10\">3 holes, X 0 to 10, Y 0 to 5</tspan><tspan x=\"10\" "
             "dy=\"16\">travel 45.000 straight, 45.000 by the longer axis</tspan>",
             ">X 0<",
             ">X 10<",
             ">Y 0<",
             ">Y 5<",
         }) {
        EXPECT_NE(svg.find(drawn), std::string::npos) << drawn;
    }
    const auto first = svg.find("data-n=\"1\"");
    EXPECT_LT(first, svg.find("data-n=\"2\""));
    EXPECT_LT(svg.find("data-n=\"2\""), svg.find("data-n=\"3\""));
}

TEST(PathSvg, CrowdedHolesGetNoNumbers) {
    const DrillPath path = describe_path({{0, 0}, {0.01f, 0}, {10, 10}});
    const std::string svg = path_svg(path);
    EXPECT_EQ(svg.find(">1</text>"), std::string::npos);
    EXPECT_EQ(svg.find(">2</text>"), std::string::npos);
    EXPECT_NE(svg.find(">3</text>"), std::string::npos);
}

// A board whose height passes the float range (X far below 0 keeps the sort key in range) is
// still drawn within the picture.
TEST(PathSvg, ABoardTallerThanTheFloatRangeIsDrawnWithinThePicture) {
    const DrillPath path = describe_path({{-3e33f, 3e38f}, {0, -3e38f}});
    const std::string svg = path_svg(path);
    EXPECT_EQ(svg.find("inf"), std::string::npos);
    EXPECT_EQ(svg.find("nan"), std::string::npos);
    EXPECT_NE(svg.find("cy=\"80.00\""), std::string::npos);
    EXPECT_NE(svg.find("cy=\"880.00\""), std::string::npos);
}

// Twelve sizes keep colours of their own, today's eight first; past twelve the colours repeat,
// so every hole carries its size's legend number, drawn in the size's colour.
TEST(PathSvg, SizesBeyondTheColoursAreNumberedAtEachHole) {
    const std::vector<std::string_view> first_eight = {"#cc3333", "#7b3fb5", "#d98200", "#1f8a8a",
                                                       "#b5367e", "#6b6b00", "#2f5fd0", "#8c5a2b"};
    for (std::size_t g = 0; g < first_eight.size(); ++g) {
        EXPECT_EQ(group_colour(g), first_eight[g]);
    }
    std::vector<std::string_view> twelve;
    for (std::size_t g = 0; g < GroupColours; ++g) {
        EXPECT_EQ(std::count(twelve.begin(), twelve.end(), group_colour(g)), 0) << g;
        twelve.push_back(group_colour(g));
    }

    const auto sized = [](std::size_t sizes) {
        std::vector<Hole> holes;
        for (std::size_t g = 0; g < sizes; ++g) {
            holes.push_back({static_cast<float>(10 * g), 0});
        }
        DrillPath path = describe_path(holes);
        for (std::size_t g = 0; g < sizes; ++g) {
            path.groups.push_back({1, 0.1 * static_cast<double>(g + 1), "T1"});
        }
        path.unit = "mm";
        return path_svg(path);
    };
    EXPECT_EQ(sized(GroupColours).find("class=\"size\""), std::string::npos);
    const std::string svg = sized(GroupColours + 1);
    EXPECT_NE(svg.find("<text class=\"size\" x=\"77.00\" y=\"91.00\" text-anchor=\"end\" "
                       "font-size=\"9\" fill=\"#cc3333\">1</text>"),
              std::string::npos);
    EXPECT_NE(svg.find("fill=\"#cc3333\">13</text>"), std::string::npos);
}

// A hand-built path: a drill's two holes spanning 10 by 5 (80 pixels a unit, Y up, 80 of
// margin), then one mill of diameter 2 plunging where `cuts` start, in the second colour.
DrillPath milled(std::vector<Cut> cuts) {
    std::vector<Hole> holes = {{0, 0}, {10, 5}};
    for (const Cut& cut : cuts) {
        holes.push_back(
            {static_cast<float>(cut.path.start.x), static_cast<float>(cut.path.start.y)});
    }
    DrillPath path = describe_path(holes);
    path.groups = {{2, 0.8, "T1"}, {cuts.size(), 2, "T2", 0, true}};
    path.cuts = std::move(cuts);
    path.unit = "mm";
    return path;
}

Point pixel(Point p) {
    return {80 + 80 * p.x, 80 + 80 * (5 - p.y)};
}

// The value of an attribute of the first element that holds `marker`.
std::string attribute(const std::string& svg, const std::string& marker, const std::string& name) {
    const auto element = svg.rfind('<', svg.find(marker));
    const auto start = svg.find(name + "=\"", element) + name.size() + 2;
    return svg.substr(start, svg.find('"', start) - start);
}

// Where a path's data goes, read back as SVG draws it: the points it reaches, and for each arc
// its centre (found from its ends, radius and flags) and its turn, positive clockwise on screen.
struct DrawnArc {
    Point centre;
    double radius = 0;
    double turn = 0;
};
struct DrawnPath {
    std::vector<Point> points;
    std::vector<DrawnArc> arcs;
};

DrawnPath read_path_data(const std::string& d) {
    std::istringstream in(d);
    DrawnPath drawn;
    const auto point = [&] {
        Point p;
        char comma = 0;
        in >> p.x >> comma >> p.y;
        EXPECT_EQ(comma, ',') << d;
        return p;
    };
    char command = 0;
    while (in >> command) {
        if (command == 'A') {
            const Point from = drawn.points.back();
            const Point radii = point();
            int rotation = -1, large = -1, sweep = -1;
            in >> rotation >> large >> sweep;
            const Point to = point();
            EXPECT_EQ(radii.x, radii.y) << d;
            EXPECT_EQ(rotation, 0) << d;
            // SVG's centre from the ends: on the chord's bisector, on the side the flags name.
            const double r = radii.x;
            const Point half{(from.x - to.x) / 2, (from.y - to.y) / 2};
            const double chord = std::hypot(half.x, half.y);
            const double along = std::sqrt(std::max(0.0, r * r - chord * chord)) / chord;
            const double sign = large != sweep ? 1 : -1;
            const Point centre{sign * along * half.y + (from.x + to.x) / 2,
                               -sign * along * half.x + (from.y + to.y) / 2};
            double turn = std::atan2(to.y - centre.y, to.x - centre.x) -
                          std::atan2(from.y - centre.y, from.x - centre.x);
            if (sweep == 1 && turn < 0) {
                turn += 2 * std::numbers::pi;
            }
            if (sweep == 0 && turn > 0) {
                turn -= 2 * std::numbers::pi;
            }
            drawn.arcs.push_back({centre, r, turn});
            drawn.points.push_back(to);
        } else {
            EXPECT_TRUE(command == 'M' || command == 'L') << d;
            drawn.points.push_back(point());
        }
    }
    return drawn;
}

// Each cut's path data draws its moves where the mill goes: lines to their ends, arcs about
// their centres the way they turn (the picture's Y up, so the machine's clockwise is clockwise
// on screen), a full circle and an arc past half a turn in halves that SVG cannot misread.
TEST(PathSvg, CutsAreDrawnAlongTheirPaths) {
    constexpr double Turn = 2 * std::numbers::pi;
    struct Case {
        const char* name;
        ToolPath path;
        std::vector<Point> reached; // in board units
        std::vector<Point> centres; // of the arcs, in board units
        double turn;                // the arcs' whole turn, clockwise on screen
    };
    for (const Case& c : {
             Case{"slot", {{2, 1}, {line_to({8, 1})}}, {{2, 1}, {8, 1}}, {}, 0},
             Case{"full circle, clockwise",
                  {{5, 4}, {arc_to({5, 4}, {1, 0}, true)}},
                  {{5, 4}, {7, 4}, {5, 4}},
                  {{6, 4}, {6, 4}},
                  Turn},
             Case{"full circle, counterclockwise",
                  {{5, 4}, {arc_to({5, 4}, {1, 0}, false)}},
                  {{5, 4}, {7, 4}, {5, 4}},
                  {{6, 4}, {6, 4}},
                  -Turn},
             Case{"quarter counterclockwise",
                  {{3, 2}, {arc_to({2, 3}, {-1, 0}, false)}},
                  {{3, 2}, {2, 3}},
                  {{2, 2}},
                  -Turn / 4},
             Case{"three quarters clockwise",
                  {{3, 2}, {arc_to({2, 3}, {-1, 0}, true)}},
                  {{3, 2}, {2 - std::sqrt(0.5), 2 - std::sqrt(0.5)}, {2, 3}},
                  {{2, 2}, {2, 2}},
                  3 * Turn / 4},
             Case{"a slot's outline: lines and half circles",
                  {{2, 1},
                   {line_to({8, 1}), arc_to({8, 3}, {0, 1}, false), line_to({2, 3}),
                    arc_to({2, 1}, {0, -1}, false)}},
                  {{2, 1}, {8, 1}, {8, 3}, {2, 3}, {2, 1}},
                  {{8, 2}, {2, 2}},
                  -Turn},
         }) {
        SCOPED_TRACE(c.name);
        const std::string svg = path_svg(milled({{c.path, 2}}));
        const DrawnPath drawn = read_path_data(attribute(svg, "class=\"cut\"", "d"));
        ASSERT_EQ(drawn.points.size(), c.reached.size());
        for (std::size_t i = 0; i < c.reached.size(); ++i) {
            EXPECT_NEAR(drawn.points[i].x, pixel(c.reached[i]).x, 0.01) << i;
            EXPECT_NEAR(drawn.points[i].y, pixel(c.reached[i]).y, 0.01) << i;
        }
        ASSERT_EQ(drawn.arcs.size(), c.centres.size());
        double turn = 0;
        for (std::size_t i = 0; i < c.centres.size(); ++i) {
            EXPECT_NEAR(drawn.arcs[i].centre.x, pixel(c.centres[i]).x, 0.05) << i;
            EXPECT_NEAR(drawn.arcs[i].centre.y, pixel(c.centres[i]).y, 0.05) << i;
            EXPECT_DOUBLE_EQ(drawn.arcs[i].radius, 80) << i;
            turn += drawn.arcs[i].turn;
        }
        EXPECT_NEAR(turn, c.turn, 1e-3);
    }
}

// The area the mill sweeps: as wide as the mill, round at its ends and corners, in its group's
// colour and beneath every hole's mark, its plunge still marked and numbered as a hole; a cut
// that only plunges is a disc of the mill's diameter.
TEST(PathSvg, ACutIsTheAreaItsMillSweepsBeneathTheHoles) {
    const std::string svg = path_svg(milled({{{{2, 1}, {line_to({8, 1})}}, 2}, {{{5, 4}, {}}, 2}}));
    const std::string mill_colour(group_colour(1));
    EXPECT_NE(svg.find("<g class=\"cuts\" fill=\"none\" stroke-opacity=\"0.35\" "
                       "stroke-linecap=\"round\" stroke-linejoin=\"round\">"),
              std::string::npos);
    EXPECT_EQ(attribute(svg, "<path class=\"cut\"", "data-n"), "3");
    EXPECT_EQ(attribute(svg, "<path class=\"cut\"", "stroke-width"), "160.00");
    EXPECT_EQ(attribute(svg, "<path class=\"cut\"", "stroke"), mill_colour);
    EXPECT_NE(svg.find("<circle class=\"cut\" data-n=\"4\" cx=\"480.00\" cy=\"160.00\" "
                       "r=\"80.00\" fill=\"" +
                       mill_colour + "\" fill-opacity=\"0.35\" stroke=\"none\"/>"),
              std::string::npos);
    EXPECT_LT(svg.find("class=\"cut\""), svg.find("<g class=\"holes\""));
    EXPECT_NE(svg.find("<circle class=\"hole\" data-n=\"3\" cx=\"240.00\" cy=\"400.00\" r=\"2.5\" "
                       "fill=\"" +
                       mill_colour + "\"><title>3: X2 Y1</title>"),
              std::string::npos);

    EXPECT_EQ(path_svg(describe_path({{0, 0}, {1, 1}})).find("cut"), std::string::npos);
}

} // namespace
} // namespace drillpath
