// The lower bound the path benchmark measures the shortest-path order against.
#include "held_karp.h"
#include "order/shortest_path.h"
#include "path_cases.h"
#include "published_boards.h"
#include "small_tours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <ostream>

namespace drillpath::bench {
namespace {

using drillpath::testing::optimum;
using drillpath::testing::SmallBoard;
using drillpath::testing::tour_cost;

class SmallBoardBound : public ::testing::TestWithParam<SmallBoard> {};

// Never above the shortest travel, and close below it: a bound that gives up is no proof.
TEST_P(SmallBoardBound, LiesJustBelowTheShortestTravel) {
    const auto& [name, holes, start] = GetParam();
    const double best = optimum(holes, start);
    const double bound = held_karp_bound(holes, start, 1.1 * best);
    EXPECT_LE(bound, best * (1 + 1e-9));
    EXPECT_GE(bound, 0.95 * best);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, SmallBoardBound,
    ::testing::Values(SmallBoard{"one_hole", {{3, 4}}, {0, 0}},
                      SmallBoard{"start_inside", {{-3, 0}, {4, 1}, {-1, 2}, {2, 0}}, {0, 0}},
                      SmallBoard{"a_square_and_its_centre",
                                 {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}},
                                 {-2, 12}},
                      SmallBoard{"eight_scattered",
                                 {{53.7f, 2.1f},
                                  {14.2f, 88.0f},
                                  {61.9f, 47.3f},
                                  {5.5f, 12.8f},
                                  {90.4f, 71.6f},
                                  {33.3f, 33.3f},
                                  {77.0f, 9.9f},
                                  {20.6f, 64.2f}},
                                 {0, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

// From one end of a line the 1-tree is the path itself: the bound is the travel.
TEST(HeldKarpBound, IsTheTravelAlongALine) {
    std::vector<Hole> holes;
    for (int i = 0; i < 50; ++i) {
        holes.push_back({static_cast<float>((i * 17) % 50), 3});
    }
    EXPECT_NEAR(held_karp_bound(holes, {0, 3}, 60), 49.0, 1e-9);
}

struct Optimum {
    const char* file;
    std::size_t holes;
    double travel;
};

void PrintTo(const Optimum& board, std::ostream* os) {
    *os << board.file;
}

class PublishedBoardBound : public ::testing::TestWithParam<Optimum> {};

// Proven optima of the open tours from the last frame corner.
TEST_P(PublishedBoardBound, StaysBelowTheProvenOptimum) {
    SKIP_WITHOUT_PUBLISHED_BOARDS();
    const auto& [file, count, travel] = GetParam();
    const auto board = board_holes(published_boards() / file);
    ASSERT_TRUE(board);
    ASSERT_EQ(board->holes.size(), count);
    const double bound = held_karp_bound(board->holes, board->start, travel);
    EXPECT_LE(bound, travel);
    EXPECT_GE(bound, 0.95 * travel);
}

INSTANTIATE_TEST_SUITE_P(Boards, PublishedBoardBound,
                         ::testing::Values(Optimum{"flight-computer.xln", 84, 350.680},
                                           Optimum{"door-control-module.xln", 140, 558.741},
                                           Optimum{"sensor-board.xln", 145, 428.457},
                                           Optimum{"motor-train.xln", 406, 489.366}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             name = name.substr(0, name.find('.'));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

TEST(BoardHoles, ReadsMicrometresAndTheLastFrameCorner) {
    SKIP_WITHOUT_PUBLISHED_BOARDS();
    const auto board = board_holes(published_boards() / "flight-computer.xln");
    ASSERT_TRUE(board);
    // Its first hole line is X6220Y-34170, scaled in float as the drill list reader does.
    EXPECT_EQ(board->holes.front(), (Hole{6220 * 0.001f, -34170 * 0.001f}));
    float min_x = INFINITY;
    float max_y = -INFINITY;
    for (const Hole& h : board->holes) {
        min_x = std::min(min_x, h.x);
        max_y = std::max(max_y, h.y);
    }
    EXPECT_EQ(board->start, (Hole{min_x, max_y}));
    EXPECT_FALSE(board_holes(published_boards() / "no-such-board.xln"));
}

} // namespace
} // namespace drillpath::bench
