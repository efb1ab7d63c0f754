#include "main_module.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace drillpath {
namespace {

using Holes = std::vector<std::pair<float, float>>;

// Puts the holes into the tables as the reader leaves them and orders them.
Holes drilling_order(MainModule& module, const Holes& read) {
    module.HoleX.fill(EmptySlot);
    module.HoleY.fill(EmptySlot);
    module.SortX.fill(EmptySlot);
    module.SortY.fill(EmptySlot);
    for (std::size_t i = 0; i < read.size(); ++i) {
        module.HoleX[i + 1] = read[i].first;
        module.HoleY[i + 1] = read[i].second;
    }
    module.HoleCount = static_cast<std::int16_t>(read.size());
    module.Sort_Holes();
    Holes order;
    for (std::size_t i = 0; i < read.size(); ++i) {
        order.emplace_back(module.HoleX[i], module.HoleY[i]);
    }
    return order;
}

TEST(SortHoles, WorkedExampleTwoColumns) {
    MainModule module;
    EXPECT_EQ(drilling_order(module, {{20, 5}, {10, 30}, {20, 25}, {10, 10}, {20, 15}}),
              (Holes{{10, 10}, {10, 30}, {20, 25}, {20, 15}, {20, 5}}));
    EXPECT_EQ(module.MinX, 10);
    EXPECT_EQ(module.MaxX, 20);
    EXPECT_EQ(module.MinY, 5);
    EXPECT_EQ(module.MaxY, 30);
    const float sorted_y[] = {10, 30, 5, 15, 25, EmptySlot};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(module.SortY[i], sorted_y[i]) << i;
    }
}

TEST(SortHoles, ThirdColumnRunsForwardAgain) {
    MainModule module;
    EXPECT_EQ(drilling_order(module,
                             {{20, 5}, {10, 30}, {20, 25}, {10, 10}, {20, 15}, {30, 40}, {30, 5}}),
              (Holes{{10, 10}, {10, 30}, {20, 25}, {20, 15}, {20, 5}, {30, 5}, {30, 40}}));
}

TEST(SortHoles, ColumnsAlternateByCountNotByX) {
    MainModule module;
    EXPECT_EQ(drilling_order(module, {{30, 2}, {10, 2}, {20, 7}, {10, 1}, {30, 1}}),
              (Holes{{10, 1}, {10, 2}, {20, 7}, {30, 1}, {30, 2}}));
}

TEST(SortHoles, EqualKeysKeepReverseReadingOrder) {
    MainModule module;
    // Same place: both stay, one after the other.
    EXPECT_EQ(drilling_order(module, {{5, 5}, {5, 5}, {1, 1}}), (Holes{{1, 1}, {5, 5}, {5, 5}}));
    // Equal key at different places: read last, drilled first, one forward column.
    EXPECT_EQ(drilling_order(module, {{1, 100000}, {2, 0}}), (Holes{{2, 0}, {1, 100000}}));
}

// When Y spans more than the X step times 100000, X falls along the key order; such a slot
// stays in its column, and a backward column drills those very holes backwards: (3, 250000)
// and (2, 0), which turning only the Y values would give, are no holes.
TEST(SortHoles, FallingXStaysInItsColumn) {
    MainModule module;
    EXPECT_EQ(drilling_order(module, {{3, 0}, {1, 0}, {2, 250000}, {5, 1}}),
              (Holes{{1, 0}, {2, 250000}, {3, 0}, {5, 1}}));
}

TEST(SortHoles, OneHoleFramesItself) {
    MainModule module;
    EXPECT_EQ(drilling_order(module, {{-3, -4}}), (Holes{{-3, -4}}));
    EXPECT_EQ(module.MinX, -3);
    EXPECT_EQ(module.MaxX, -3);
    EXPECT_EQ(module.MinY, -4);
    EXPECT_EQ(module.MaxY, -4);
}

// The order is that of inserting every hole before the first of equal or greater key; checked
// against that rule on a list with many repeated X values and keys.
TEST(SortHoles, SameOrderAsInsertionOnALargeList) {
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
    MainModule module;
    const Holes order = drilling_order(module, read);
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        ASSERT_EQ(module.SortX[i], read[sorted[i].second].first) << i;
        ASSERT_EQ(module.SortY[i], read[sorted[i].second].second) << i;
    }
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
