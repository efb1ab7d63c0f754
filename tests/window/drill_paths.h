#pragma once

// Drilling paths made up for the preview tests, without a run.

#include "describe/describe_path.h"

#include <vector>

/// The path through `holes`, in their order, inside their own extents.
inline drillpath::DrillPath path_through(const std::vector<drillpath::Hole>& holes) {
    return drillpath::describe_path(holes);
}

/// The most holes a run takes, 2.5 apart in 100 columns drilled up and down: at the fitted
/// scale its dots touch.
inline std::vector<drillpath::Hole> crowded_board() {
    std::vector<drillpath::Hole> holes;
    for (int i = 0; i < 9998; ++i) {
        const int column = i / 100;
        const int row = column % 2 == 0 ? i % 100 : 99 - i % 100;
        holes.push_back({2.5f * float(column), 2.5f * float(row)});
    }
    return holes;
}
