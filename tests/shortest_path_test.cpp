#include "hole_ordering.h"
#include "shortest_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace drillpath {
namespace {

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
    std::vector<ListedHole> listed;
    for (std::size_t i = 0; i < holes.size(); ++i) {
        listed.push_back({holes[i], i + 1});
    }
    std::vector<Hole> serpentine;
    for (const ListedHole& h : serpentine_order(listed, "board")) {
        serpentine.push_back(h.at);
    }
    const Extents box = extents_of(serpentine, [](Hole h) { return h; });
    const Hole start{box.min_x, box.max_y};
    const auto order = shortest_order(serpentine, start);
    ASSERT_TRUE(is_permutation_of(order, serpentine.size()));
    std::vector<int> as_is(serpentine.size());
    std::iota(as_is.begin(), as_is.end(), 0);
    EXPECT_LT(tour_cost(serpentine, order, start), 0.5 * tour_cost(serpentine, as_is, start));
}

} // namespace
} // namespace drillpath
