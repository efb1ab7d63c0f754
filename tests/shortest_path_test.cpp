#include "drill_path.h"
#include "number_text.h"
#include "published_boards.h"
#include "run_fixture.h"
#include "shortest_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace drillpath {
namespace {

using testing::read_file;
using testing::RunTest;
using testing::write_file;

double tour_cost(const std::vector<Hole>& holes, const std::vector<int>& order, Hole start) {
    double cost = 0;
    Hole at = start;
    for (const int i : order) {
        cost += move_cost(at, holes[i]);
        at = holes[i];
    }
    return cost;
}

bool is_permutation_of(const std::vector<int>& order, std::size_t count) {
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> all(count);
    std::iota(all.begin(), all.end(), 0);
    return sorted == all;
}

TEST(MoveCost, IsTheLongerAxis) {
    EXPECT_EQ(move_cost({0, 0}, {3, -4}), 4.0);
    EXPECT_EQ(move_cost({-2.5f, 1}, {1, 1}), 3.5);
    EXPECT_EQ(move_cost({1, 1}, {1, 1}), 0.0);
}

TEST(TravelFigures, WorkedByHand) {
    // Frame (0,0) (3,0) (3,4) (0,4), start (0,0), holes (0,0) then (3,4).
    const DrillPath path = describe_path({{0, 0}, {3, 4}}, 0, 3, 0, 4);
    EXPECT_DOUBLE_EQ(path.length, 3 + 4 + 3 + 4 + 0 + 5);
    EXPECT_DOUBLE_EQ(path.time_length, 3 + 4 + 3 + 4 + 0 + 4);
    EXPECT_EQ(path.start.x, 0);
    EXPECT_EQ(path.frame[2].x, 3);
    EXPECT_EQ(path.frame[2].y, 4);
}

TEST(ShortestOrder, SmallCasesAreOptimal) {
    EXPECT_TRUE(shortest_order({}, {0, 0}).empty());
    EXPECT_EQ(shortest_order({{5, 5}}, {0, 0}), std::vector<int>{0});
    // On a line from one end: straight along it.
    EXPECT_EQ(shortest_order({{3, 0}, {1, 0}, {4, 0}, {2, 0}}, {0, 0}),
              (std::vector<int>{1, 3, 0, 2}));
}

// A 30 × 30 grid with the start at its top-left hole: every step can be one pitch.
TEST(ShortestOrder, GridIsCoveredAlmostStepByStep) {
    std::vector<Hole> holes;
    for (int i = 0; i < 900; ++i) {
        holes.push_back(
            {static_cast<float>((i * 37) % 30), static_cast<float>((i * 37) / 30 % 30)});
    }
    const Hole start{0, 29};
    const auto order = shortest_order(holes, start);
    ASSERT_TRUE(is_permutation_of(order, holes.size()));
    EXPECT_LE(tour_cost(holes, order, start), 899 * 1.05);
    EXPECT_EQ(order, shortest_order(holes, start));
}

TEST(ShortestOrder, HolesAtOnePlaceStayTogetherInTheirOrder) {
    const std::vector<Hole> holes = {{0, 0}, {9, 9}, {1, 1}, {9, 9}, {0, 0}, {5, 5}, {9, 9}};
    const auto order = shortest_order(holes, {0, 0});
    ASSERT_TRUE(is_permutation_of(order, holes.size()));
    for (const std::vector<int>& group : {std::vector<int>{0, 4}, std::vector<int>{1, 3, 6}}) {
        const auto first = std::find(order.begin(), order.end(), group.front());
        ASSERT_LE(static_cast<std::size_t>(order.end() - first), order.size());
        EXPECT_TRUE(std::equal(group.begin(), group.end(), first)) << group.front();
    }
}

// Clustered holes like a real board: rows of pins and a few far-off mounting holes.
std::vector<Hole> board_like(int count) {
    std::vector<Hole> holes;
    for (int i = 0; i < count; ++i) {
        const int part = i / 16;
        const float x0 = static_cast<float>((part * 7919) % 230) + 10;
        const float y0 = static_cast<float>((part * 104729) % 150) + 10;
        holes.push_back({x0 + 2.54f * static_cast<float>(i % 8), y0 + 7.62f * ((i / 8) % 2)});
    }
    return holes;
}

TEST(ShortestOrder, TravelsLessThanTheSerpentineOnABoard) {
    const auto holes = board_like(2000);
    MainModule module;
    for (std::size_t i = 0; i < holes.size(); ++i) {
        module.HoleX[i + 1] = holes[i].x;
        module.HoleY[i + 1] = holes[i].y;
    }
    module.HoleCount = static_cast<std::int16_t>(holes.size());
    module.Sort_Holes();
    std::vector<Hole> serpentine;
    for (int i = 0; i < module.HoleCount; ++i) {
        serpentine.push_back({module.HoleX[i], module.HoleY[i]});
    }
    const Hole start{module.MinX, module.MaxY};
    const auto order = shortest_order(serpentine, start);
    ASSERT_TRUE(is_permutation_of(order, serpentine.size()));
    std::vector<int> as_is(serpentine.size());
    std::iota(as_is.begin(), as_is.end(), 0);
    EXPECT_LT(tour_cost(serpentine, order, start), 0.5 * tour_cost(serpentine, as_is, start));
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
    const DrillPath serpentine_path = *module.LastPath;

    module.Order = DrillOrder::ShortestPath;
    ASSERT_FALSE(run());
    const std::string shortest = output();
    const DrillPath& path = *module.LastPath;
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
    const auto boards =
        std::filesystem::path(DRILLPATH_SOURCE_DIR).parent_path() / "shared" / "boards";
    if (!std::filesystem::exists(boards)) {
        GTEST_SKIP() << "no published boards: " << boards << " is not beside the project";
    }
    std::filesystem::copy_file(boards / GetParam().file, "board.txt",
                               std::filesystem::copy_options::overwrite_existing);
    module.set_factor(0.001f);
    ASSERT_FALSE(run());
    const DrillPath serpentine = *module.LastPath;
    module.Order = DrillOrder::ShortestPath;
    ASSERT_FALSE(run());
    const DrillPath& shortest = *module.LastPath;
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
    EXPECT_EQ(shortest.frame[3], (Hole{module.MinX, module.MaxY}));
    double nearest = INFINITY;
    for (const Hole& h : shortest.holes) {
        nearest = std::min(nearest, move_cost(corner, h));
    }
    EXPECT_LE(move_cost(corner, shortest.holes.front()), nearest + 5.0);
}

INSTANTIATE_TEST_SUITE_P(Boards, PublishedBoard, testing::PublishedBoards,
                         testing::board_test_name);

TEST(PathSvg, DrawsHolesInOrderTheFrameAndTheStart) {
    const DrillPath path = describe_path({{0, 0}, {10, 0}, {10, 5}}, 0, 10, 0, 5);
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
             "3 holes; travel 45.000 straight, 45.000 by the longer axis",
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
    const DrillPath path = describe_path({{0, 0}, {0.01f, 0}, {10, 10}}, 0, 10, 0, 10);
    const std::string svg = path_svg(path);
    EXPECT_EQ(svg.find(">1</text>"), std::string::npos);
    EXPECT_EQ(svg.find(">2</text>"), std::string::npos);
    EXPECT_NE(svg.find(">3</text>"), std::string::npos);
}

TEST_F(RunTest, FailedRunLeavesNoPath) {
    write_file("board.txt", "X1Y1D\r\n");
    ASSERT_FALSE(run());
    EXPECT_TRUE(module.LastPath.has_value());
    write_file("board.txt", "XY1D\r\n");
    ASSERT_TRUE(run());
    EXPECT_FALSE(module.LastPath.has_value());
    // Also when the name is refused before the run begins.
    write_file("board.txt", "X1Y1D\r\n");
    ASSERT_FALSE(run());
    module.texts.set(Text::InputFile, "a");
    ASSERT_TRUE(run());
    EXPECT_FALSE(module.LastPath.has_value());
}

} // namespace
} // namespace drillpath
