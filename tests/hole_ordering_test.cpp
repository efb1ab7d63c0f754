#include "describe/describe_path.h"
#include "order/hole_ordering.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace drillpath {
namespace {

using Holes = std::vector<std::pair<float, float>>;

Holes drilling_order(const Holes& read) {
    std::vector<ListedHole> holes;
    for (std::size_t i = 0; i < read.size(); ++i) {
        holes.push_back({{read[i].first, read[i].second}, i + 1});
    }
    Holes order;
    for (const ListedHole& h : serpentine_order(holes, {"board.txt"})) {
        order.emplace_back(h.at.x, h.at.y);
    }
    return order;
}

TEST(SerpentineOrder, WorkedExampleTwoColumns) {
    EXPECT_EQ(drilling_order({{20, 5}, {10, 30}, {20, 25}, {10, 10}, {20, 15}}),
              (Holes{{10, 10}, {10, 30}, {20, 25}, {20, 15}, {20, 5}}));
}

TEST(SerpentineOrder, ThirdColumnRunsForwardAgain) {
    EXPECT_EQ(drilling_order({{20, 5}, {10, 30}, {20, 25}, {10, 10}, {20, 15}, {30, 40}, {30, 5}}),
              (Holes{{10, 10}, {10, 30}, {20, 25}, {20, 15}, {20, 5}, {30, 5}, {30, 40}}));
}

TEST(SerpentineOrder, ColumnsAlternateByCountNotByX) {
    EXPECT_EQ(drilling_order({{30, 2}, {10, 2}, {20, 7}, {10, 1}, {30, 1}}),
              (Holes{{10, 1}, {10, 2}, {20, 7}, {30, 1}, {30, 2}}));
}

TEST(SerpentineOrder, EqualKeysKeepReverseReadingOrder) {
    // Same place: both stay, one after the other.
    EXPECT_EQ(drilling_order({{5, 5}, {5, 5}, {1, 1}}), (Holes{{1, 1}, {5, 5}, {5, 5}}));
    // Equal key at different places: read last, drilled first, one forward column.
    EXPECT_EQ(drilling_order({{1, 100000}, {2, 0}}), (Holes{{2, 0}, {1, 100000}}));
}

// When Y spans more than the X step times 100000, X falls along the key order; such a slot
// stays in its column, and a backward column drills those very holes backwards: (3, 250000)
// and (2, 0), which turning only the Y values would give, are no holes.
TEST(SerpentineOrder, FallingXStaysInItsColumn) {
    EXPECT_EQ(drilling_order({{3, 0}, {1, 0}, {2, 250000}, {5, 1}}),
              (Holes{{1, 0}, {2, 250000}, {3, 0}, {5, 1}}));
}

TEST(SerpentineOrder, OneHoleFramesItself) {
    EXPECT_EQ(drilling_order({{-3, -4}}), (Holes{{-3, -4}}));
    const DrillPath path = describe_path({{-3, -4}});
    EXPECT_EQ(path.min_x, -3);
    EXPECT_EQ(path.max_x, -3);
    EXPECT_EQ(path.min_y, -4);
    EXPECT_EQ(path.max_y, -4);
}

// The order is that of inserting every hole before the first of equal or greater key; checked
// against that rule on a list with many repeated X values and keys.
TEST(SerpentineOrder, SameOrderAsInsertionOnALargeList) {
    Holes read;
    for (int i = 0; i < 9998; ++i) {
        read.emplace_back(static_cast<float>((i * 7919) % 97),
                          static_cast<float>((i * 104729) % 61));
    }
    std::vector<std::pair<double, int>> sorted; // key, reading index
    for (int k = 0; k < static_cast<int>(read.size()); ++k) {
        const double key = static_cast<double>(read[k].first) * 100000.0 + read[k].second;
        auto at = sorted.begin();
        while (at != sorted.end() && at->first < key) {
            ++at;
        }
        sorted.insert(at, {key, k});
    }
    // Then a new column wherever X exceeds the column's first X, every second one backwards.
    Holes expected;
    std::size_t begin = 0;
    for (bool forward = true; begin < sorted.size(); forward = !forward) {
        std::size_t end = begin + 1;
        while (end < sorted.size() &&
               read[sorted[end].second].first <= read[sorted[begin].second].first) {
            ++end;
        }
        Holes column;
        for (std::size_t i = begin; i < end; ++i) {
            column.push_back(read[sorted[i].second]);
        }
        if (!forward) {
            std::reverse(column.begin(), column.end());
        }
        expected.insert(expected.end(), column.begin(), column.end());
        begin = end;
    }
    const Holes order = drilling_order(read);
    EXPECT_EQ(order, expected);
    // Each column of one X is drilled up, then down, alternately.
    int column = 0;
    for (std::size_t i = 1; i < order.size(); ++i) {
        if (order[i].first != order[i - 1].first) {
            ++column;
            continue;
        }
        if (column % 2 == 0) {
            ASSERT_LE(order[i - 1].second, order[i].second) << i;
        } else {
            ASSERT_GE(order[i - 1].second, order[i].second) << i;
        }
    }
    EXPECT_EQ(column, 96);
}

} // namespace
} // namespace drillpath
