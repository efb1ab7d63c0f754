// A board file's pads and outline carried to the path the pictures draw: as the reader has them,
// placed and fitted with the holes so that they stay under them, and drawn in the SVG beneath the
// holes; a drill file has none.
#include "examples.h"
#include "kicad_fixture.h"
#include "read/kicad_board.h"
#include "run_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace drillpath {
namespace {

using testing::copy_here;
using testing::examples_folder;
using testing::RunTest;
using testing::write_file;

// Three pads, each drilled at its centre: A (line 4) at X110 Y-120 as drilled, B (line 6) at
// X130 Y-120, C (line 8) at X120 Y-100, turned 30 degrees with its footprint. The outline is a
// line from A's centre 5 mm to the right.
constexpr const char* ThreePads =
    "(kicad_pcb (version 20211014) (generator pcbnew)\n"
    "  (gr_line (start 110 120) (end 115 120) (layer \"Edge.Cuts\") (width 0.1))\n"
    "  (footprint \"A\" (layer \"F.Cu\") (at 110 120)\n"
    "    (pad \"1\" thru_hole rect (at 0 0) (size 2 1) (drill 0.8) (layers *.Cu)))\n"
    "  (footprint \"B\" (layer \"F.Cu\") (at 130 120)\n"
    "    (pad \"1\" thru_hole oval (at 0 0) (size 2.4 1.6) (drill 0.8) (layers *.Cu)))\n"
    "  (footprint \"C\" (layer \"F.Cu\") (at 120 100 30)\n"
    "    (pad \"1\" thru_hole rect (at 0 0 30) (size 2 1) (drill 0.8) (layers *.Cu)))\n"
    ")\n";

class DrawnBoard : public RunTest {
  protected:
    void SetUp() override {
        RunTest::SetUp();
        copy_here(examples_folder(), {"Starter.cfg", "Drill.cfg", "Finisher.cfg"});
        write_file("pads.kicad_pcb", ThreePads);
        request.drill_list = "pads.kicad_pcb";
        request.from_file_where_declared = true;
        request.file_sign = 1.0f;
    }

    // The path's hole nearest `p`, and how far it is.
    double to_nearest_hole(Point p) const {
        double nearest = INFINITY;
        for (const Hole& h : result->path.holes) {
            nearest = std::min(nearest, std::hypot(h.x - p.x, h.y - p.y));
        }
        return nearest;
    }
};

Point centre_of(const std::vector<Point>& polygon) {
    Point sum;
    for (const Point p : polygon) {
        sum = {sum.x + p.x, sum.y + p.y};
    }
    const auto n = static_cast<double>(polygon.size());
    return {sum.x / n, sum.y / n};
}

PathReach reach_of(const std::vector<std::vector<Point>>& lines) {
    PathReach reach{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
    for (const auto& line : lines) {
        for (const Point p : line) {
            reach.low = {std::min(reach.low.x, p.x), std::min(reach.low.y, p.y)};
            reach.high = {std::max(reach.high.x, p.x), std::max(reach.high.y, p.y)};
        }
    }
    return reach;
}

TEST_F(DrawnBoard, ATurnedPadHasItsCornersWhereItsFootprintTurnsThem) {
    ASSERT_FALSE(run());
    const auto& pads = result->path.board.pads;
    ASSERT_EQ(pads.size(), 3u);
    // Counterclockwise as the board is shown, Y up in the program.
    const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
    std::vector<Point> expected;
    for (const Point corner : {Point{1, 0.5}, Point{1, -0.5}, Point{-1, -0.5}, Point{-1, 0.5}}) {
        expected.push_back({120 + corner.x * c - corner.y * s, -100 + corner.x * s + corner.y * c});
    }
    const std::vector<Point>& turned = pads[2];
    ASSERT_EQ(turned.size(), 4u);
    for (const Point corner : expected) {
        EXPECT_TRUE(
            std::any_of(turned.begin(), turned.end(),
                        [&](Point p) { return std::hypot(p.x - corner.x, p.y - corner.y) < 1e-9; }))
            << "no corner at X" << corner.x << " Y" << corner.y;
    }
}

TEST_F(DrawnBoard, AnOvalPadIsRoundedAtTheEndsOfItsLongerSide) {
    ASSERT_FALSE(run());
    const std::vector<Point>& oval = result->path.board.pads[1];
    for (const Point p : oval) {
        // Every point on the two end circles or on the straight sides between them.
        const double along = std::max(0.0, std::abs(p.x - 130) - 0.4);
        EXPECT_LE(std::hypot(along, p.y + 120), 0.8 + 1e-9);
    }
    const PathReach reach = reach_of({oval});
    EXPECT_NEAR(reach.high.x - reach.low.x, 2.4, 1e-9);
    EXPECT_NEAR(reach.high.y - reach.low.y, 1.6, 1e-9);
}

// However the holes are turned, placed or fitted, every pad's centre and the outline's start stay
// on the holes, and the outline runs as the holes are turned.
struct CarriedCase {
    const char* name;
    Placement placement;
    float sign; ///< of the file
    bool fitted;
    Point outline_run; ///< the outline's end less its start

    friend void PrintTo(const CarriedCase& c, std::ostream* out) { *out << c.name; }
};

class CarriedDrawing : public DrawnBoard, public ::testing::WithParamInterface<CarriedCase> {};

TEST_P(CarriedDrawing, StaysUnderTheHoles) {
    const CarriedCase& c = GetParam();
    request.placement = c.placement;
    request.file_sign = c.sign;
    if (c.fitted) {
        // A and B measured 5 degrees turned and moved by (1, 2).
        const double turn = 5 * std::numbers::pi / 180;
        request.alignment.holes = {"4", "6"};
        request.alignment.measured = std::vector<Point>{
            {111, -118}, {111 + 20 * std::cos(turn), -118 + 20 * std::sin(turn)}};
    }
    ASSERT_FALSE(run());
    const auto& board = result->path.board;
    ASSERT_EQ(board.pads.size(), 3u);
    for (const auto& pad : board.pads) {
        EXPECT_LT(to_nearest_hole(centre_of(pad)), 1e-4);
    }
    ASSERT_EQ(board.outline.size(), 1u);
    const std::vector<Point>& line = board.outline[0];
    ASSERT_EQ(line.size(), 2u);
    EXPECT_LT(to_nearest_hole(line[0]), 1e-4);
    EXPECT_NEAR(line[1].x - line[0].x, c.outline_run.x, 1e-6);
    EXPECT_NEAR(line[1].y - line[0].y, c.outline_run.y, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, CarriedDrawing,
    ::testing::Values(
        CarriedCase{"as_read", {}, 1, false, {5, 0}},
        CarriedCase{"lower_left", {Origin::LowerLeft, Mirror::None}, 1, false, {5, 0}},
        CarriedCase{"mirrored_left_right", {Origin::File, Mirror::LeftRight}, 1, false, {-5, 0}},
        CarriedCase{"mirrored_top_bottom_lower_left",
                    {Origin::LowerLeft, Mirror::TopBottom},
                    1,
                    false,
                    {5, 0}},
        CarriedCase{
            "mirrored_and_lower_left", {Origin::LowerLeft, Mirror::LeftRight}, 1, false, {-5, 0}},
        CarriedCase{"turned_half_round_by_the_sign", {}, -1, false, {-5, 0}},
        CarriedCase{
            "fitted_on_the_pc",
            {},
            1,
            true,
            {5 * std::cos(5 * std::numbers::pi / 180), 5 * std::sin(5 * std::numbers::pi / 180)}}),
    [](const auto& info) { return info.param.name; });

TEST_F(DrawnBoard, AFixtureBoardKeepsEveryPadAndOutlineDrawingTheReaderHas) {
    const std::string bytes = testing::kicad_board_bytes("pic_programmer");
    write_file("pic.kicad_pcb", bytes);
    request.drill_list = "pic.kicad_pcb";
    ASSERT_FALSE(run());
    const KicadBoard read = read_kicad_board(bytes, "pic.kicad_pcb", false);
    const auto& board = result->path.board;
    EXPECT_EQ(board.pads.size(), read.pads.size());
    ASSERT_EQ(board.outline.size(), read.outline_drawings.size());
    ASSERT_TRUE(read.outline);
    // The chords reach the outline's box, Y negated, to a hair of their arcs.
    const PathReach reach = reach_of(board.outline);
    EXPECT_NEAR(reach.low.x, read.outline->low.x, 0.01);
    EXPECT_NEAR(reach.high.x, read.outline->high.x, 0.01);
    EXPECT_NEAR(reach.low.y, -read.outline->high.y, 0.01);
    EXPECT_NEAR(reach.high.y, -read.outline->low.y, 0.01);
}

TEST_F(DrawnBoard, ADrillFileHasNone) {
    write_file("board.drl", "M48\nMETRIC,LZ\nT1C0.800\n%\nT1\nX10.0Y10.0\nX20.0Y15.0\nM30\n");
    request.drill_list = "board.drl";
    ASSERT_FALSE(run());
    EXPECT_TRUE(result->path.board.empty());
}

// Each `<tag … attribute="…"` of `svg` after `from`: the attribute's text.
std::vector<std::string> attributes(const std::string& svg, const std::string& tag,
                                    const std::string& attribute, std::size_t from) {
    std::vector<std::string> found;
    for (auto at = svg.find(tag, from); at != std::string::npos; at = svg.find(tag, at + 1)) {
        const auto start = svg.find(attribute + "=\"", at) + attribute.size() + 2;
        found.push_back(svg.substr(start, svg.find('"', start) - start));
    }
    return found;
}

// The SVG draws the pads and the outline first, so that the holes lie on them, each pad
// centred on its hole.
TEST_F(DrawnBoard, TheSvgDrawsThemBeneathTheHoles) {
    request.picture = "pads.svg";
    ASSERT_FALSE(run());
    const std::string svg = testing::read_file("pads.svg");
    const auto pads = svg.find("<g class=\"pads\"");
    const auto outline = svg.find("<g class=\"outline\"");
    const auto holes = svg.find("<g class=\"holes\"");
    ASSERT_LT(pads, holes);
    ASSERT_LT(outline, holes);
    EXPECT_EQ(attributes(svg.substr(0, holes), "<polyline points", "points", outline).size(), 1u);
    const auto xs = attributes(svg, "<circle class=\"hole\"", "cx", holes);
    const auto ys = attributes(svg, "<circle class=\"hole\"", "cy", holes);
    const auto polygons = attributes(svg.substr(0, outline), "<polygon", "points", pads);
    ASSERT_EQ(polygons.size(), 3u);
    for (const std::string& points : polygons) {
        std::vector<Point> polygon;
        std::istringstream in(points);
        Point p;
        char comma = 0;
        while (in >> p.x >> comma >> p.y) {
            polygon.push_back(p);
        }
        const Point centre = centre_of(polygon);
        bool on_a_hole = false;
        for (std::size_t i = 0; i < xs.size(); ++i) {
            on_a_hole |=
                std::hypot(std::stod(xs[i]) - centre.x, std::stod(ys[i]) - centre.y) < 0.02;
        }
        EXPECT_TRUE(on_a_hole) << "a pad centred at " << centre.x << "," << centre.y;
    }
}

} // namespace
} // namespace drillpath
