#include "order/hole_ordering.h"
#include "order/shortest_path.h"
#include "order/tour_grid.h"
#include "small_tours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <ostream>

namespace drillpath {
namespace {

using testing::optimum;
using testing::SmallBoard;
using testing::tour_cost;

// Every hole once, and the holes of each place one after the other in their input order.
::testing::AssertionResult drills_each_hole_once(const std::vector<Hole>& holes,
                                                 const std::vector<int>& order) {
    if (order.size() != holes.size()) {
        return ::testing::AssertionFailure()
               << order.size() << " holes drilled of " << holes.size();
    }
    std::vector<int> visit(holes.size(), -1);
    for (std::size_t k = 0; k < order.size(); ++k) {
        const int i = order[k];
        if (i < 0 || static_cast<std::size_t>(i) >= holes.size() || visit[i] >= 0) {
            return ::testing::AssertionFailure() << "hole " << i << " again at visit " << k;
        }
        visit[i] = static_cast<int>(k);
    }
    // Per place: the visit of its first hole and the holes seen there so far.
    std::map<std::pair<float, float>, std::pair<int, int>> places;
    for (std::size_t i = 0; i < holes.size(); ++i) {
        auto& [first, seen] =
            places.try_emplace({holes[i].x, holes[i].y}, visit[i], 0).first->second;
        if (visit[i] != first + seen) {
            return ::testing::AssertionFailure()
                   << "hole " << i << " is not drilled right after the one before it at its place";
        }
        ++seen;
    }
    return ::testing::AssertionSuccess();
}

const SmallBoard SmallBoards[] = {
    {"one_hole", {{5, 5}}, {0, 0}},
    {"a_line_from_one_end", {{3, 0}, {1, 0}, {4, 0}, {2, 0}}, {0, 0}},
    {"the_line_from_the_other_end", {{3, 0}, {1, 0}, {4, 0}, {2, 0}}, {5, 0}},
    {"a_line_from_inside", {{-3, 0}, {4, 0}, {-1, 0}, {2, 0}, {1, 0}}, {0, 0}},
    // Nearest neighbour improved by 2-opt and Or-opt stopped at 13 on this one (12 is best)
    // and at 19 on the next (17).
    {"where_2opt_and_oropt_stop_short", {{0, 5}, {0, 4}, {1, 5}, {4, 2}, {5, 5}, {1, 1}}, {0, 6}},
    {"where_2opt_and_oropt_stop_short_again",
     {{7, 4}, {5, 6}, {3, 4}, {0, 2}, {3, 0}, {5, 1}, {5, 3}},
     {0, 8}},
    {"nine_scattered",
     {{3.33f, 3.18f},
      {2.22f, 11.66f},
      {6.66f, 3.71f},
      {8.51f, 4.77f},
      {9.99f, 12.72f},
      {1.11f, 3.18f},
      {8.14f, 14.84f},
      {8.88f, 0.53f},
      {6.66f, 15.37f}},
     {21, 0}},
    {"holes_at_one_place", {{0, 0}, {9, 9}, {1, 1}, {9, 9}, {0, 0}, {5, 5}, {9, 9}}, {0, 0}},
};

class SmallBoardOrder : public ::testing::TestWithParam<SmallBoard> {};

TEST_P(SmallBoardOrder, IsTheShortestFromTheStart) {
    const auto& [name, holes, start] = GetParam();
    const auto order = shortest_order(holes, start);
    ASSERT_TRUE(drills_each_hole_once(holes, order));
    const double best = optimum(holes, start);
    EXPECT_NEAR(tour_cost(holes, order, start), best, 1e-9 * best);
    EXPECT_EQ(shortest_order(holes, start), order);
}

INSTANTIATE_TEST_SUITE_P(Boards, SmallBoardOrder, ::testing::ValuesIn(SmallBoards),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShortestOrder, NoHolesNoOrder) {
    EXPECT_TRUE(shortest_order({}, {0, 0}).empty());
}

// A row at one pitch and a hole far above its middle, farther than three times the row's eight
// nearest: the row's near holes are all in the row, but above and to the left of each hole of
// its right half the far one is the nearest, and the search's only way out of the row.
TEST(QuadrantLists, ReachAcrossAGapFarWiderThanThePitch) {
    std::vector<Hole> holes;
    for (int i = 0; i < 40; ++i) {
        holes.push_back({static_cast<float>(i), 0});
    }
    holes.push_back({20, 30});
    const auto lists = quadrant_lists(holes, 8, 8);
    for (int i = 20; i < 40; ++i) {
        EXPECT_NE(std::find(lists[i].begin(), lists[i].end(), 40), lists[i].end()) << i;
    }
}

// Larger boards whose shortest travel is known, or at least what every order must keep to.
struct LargeBoard {
    const char* name;
    std::vector<Hole> holes;
    Hole start;
    double shortest; // 0 where not known
};

void PrintTo(const LargeBoard& board, std::ostream* os) {
    *os << board.name;
}

// Every place of a 30 × 30 grid, from its corner: 899 steps of at least one pitch each.
LargeBoard grid() {
    LargeBoard board{"grid", {}, {0, 29}, 899};
    for (int i = 0; i < 900; ++i) {
        board.holes.push_back(
            {static_cast<float>((i * 37) % 30), static_cast<float>((i * 37) / 30 % 30)});
    }
    return board;
}

// 10 × 40 holes at one pitch from the top left corner and one hole 30 pitches left of the bottom
// left: 399 steps, the rows swept so that the last ends beside the far hole, then 30. Drilled
// anywhere but last, the far hole costs its way there and back; the columns swept from the
// start end 39 away from it.
LargeBoard far_hole() {
    LargeBoard board{"far_hole", {{-30, 0}}, {0, 39}, 429};
    for (int i = 0; i < 400; ++i) {
        board.holes.push_back({static_cast<float>(i % 10), static_cast<float>(i / 10)});
    }
    return board;
}

// Holes on a line from its left end: the far end must be reached, and that is all.
LargeBoard line() {
    LargeBoard board{"line", {}, {0, 7}, 0};
    for (int i = 0; i < 500; ++i) {
        board.holes.push_back({static_cast<float>((i * 7919) % 1000) / 8, 7});
        board.shortest = std::max(board.shortest, static_cast<double>(board.holes.back().x));
    }
    return board;
}

// 2000 holes on 200 places, each place's holes far apart in the input.
LargeBoard repeated_places() {
    LargeBoard board{"repeated_places", {}, {0, 0}, 0};
    for (int i = 0; i < 2000; ++i) {
        const int place = (i * 37) % 200;
        board.holes.push_back({2.54f * static_cast<float>(place % 20), 1.27f * (place / 20)});
    }
    return board;
}

// Places a few float steps apart: differences at the edge of rounding.
LargeBoard rounding_noise() {
    LargeBoard board{"rounding_noise", {}, {1, 1}, 0};
    for (int i = 0; i < 1000; ++i) {
        float x = 1;
        float y = 1;
        for (int step = 0; step < (i * 13) % 40; ++step) {
            x = std::nextafter(x, 2.0f);
        }
        for (int step = 0; step < (i * 29) % 25; ++step) {
            y = std::nextafter(y, 2.0f);
        }
        board.holes.push_back({x, y});
    }
    return board;
}

// Far wider than high, near the float range.
LargeBoard huge_span() {
    LargeBoard board{"huge_span", {}, {0, 0}, 0};
    for (int i = 0; i < 1000; ++i) {
        const float side = i % 2 ? 3e37f : -3e37f;
        board.holes.push_back(
            {side * (static_cast<float>((i * 7919) % 1000) / 1000), static_cast<float>(i % 97)});
    }
    return board;
}

class LargeBoardOrder : public ::testing::TestWithParam<LargeBoard> {};

TEST_P(LargeBoardOrder, DrillsEveryHoleOnceTheSameWayEachTime) {
    const auto& [name, holes, start, shortest] = GetParam();
    const auto order = shortest_order(holes, start);
    ASSERT_TRUE(drills_each_hole_once(holes, order));
    EXPECT_EQ(shortest_order(holes, start), order);
    if (shortest > 0) {
        EXPECT_EQ(tour_cost(holes, order, start), shortest);
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, LargeBoardOrder,
                         ::testing::Values(grid(), far_hole(), line(), repeated_places(),
                                           rounding_noise(), huge_span()),
                         [](const auto& info) { return std::string(info.param.name); });

// Scaled by a power of two every cost scales exactly, so the search must decide alike: no
// threshold of its own may depend on the unit. (Between millimetres and inches the coordinates
// round differently, and near-ties may then go the other way: that order is not the same.)
TEST(ShortestOrder, DecidesAlikeWhenEveryCostScalesExactly) {
    const LargeBoard board = repeated_places();
    const auto order = shortest_order(board.holes, board.start);
    for (const float scale : {0x1p-40f, 0x1p40f}) {
        std::vector<Hole> scaled = board.holes;
        for (Hole& h : scaled) {
            h = {h.x * scale, h.y * scale};
        }
        EXPECT_EQ(shortest_order(scaled, {board.start.x * scale, board.start.y * scale}), order)
            << scale;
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
    std::vector<ListedHole> listed;
    for (std::size_t i = 0; i < holes.size(); ++i) {
        listed.push_back({holes[i], static_cast<std::uint32_t>(i + 1)});
    }
    std::vector<Hole> serpentine;
    for (const ListedHole& h : serpentine_order(listed, {"board"})) {
        serpentine.push_back(h.at);
    }
    const Extents box = extents_of(serpentine, [](Hole h) { return h; });
    const Hole start{box.min_x, box.max_y};
    const auto order = shortest_order(serpentine, start);
    ASSERT_TRUE(drills_each_hole_once(serpentine, order));
    std::vector<int> as_is(serpentine.size());
    std::iota(as_is.begin(), as_is.end(), 0);
    EXPECT_LT(tour_cost(serpentine, order, start), 0.5 * tour_cost(serpentine, as_is, start));
}

} // namespace
} // namespace drillpath
