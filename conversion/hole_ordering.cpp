#include "main_module.h"

#include "conversion_error.h"
#include "number_text.h"
#include "shortest_path.h"

#include <algorithm>
#include <vector>

namespace drillpath {

namespace {

double sort_key(float x, float y) {
    return static_cast<double>(x) * 100000.0 + y;
}

} // namespace

// Serpentine order: by the key X × 100000 + Y (equal keys in reverse reading order), a new
// column wherever X exceeds every X before it, and every second column drilled backwards.
void MainModule::Sort_Holes() {
    const int count = HoleCount;
    if (count <= 0) {
        throw ConversionError(ErrorKind::SubscriptOutOfRange, InputName,
                              "no holes: no line of the drill list begins with X");
    }
    if (count > MaxHoles) {
        throw ConversionError(ErrorKind::SubscriptOutOfRange, InputName,
                              std::to_string(count) + " holes; at most " +
                                  std::to_string(MaxHoles) +
                                  " can be drilled in one run: split the drill list");
    }

    std::vector<std::pair<double, int>> order; // key, reading slot
    order.reserve(static_cast<std::size_t>(count));
    for (int k = 1; k <= count; ++k) {
        const double key = sort_key(HoleX[k], HoleY[k]);
        if (key > MaxKey) {
            throw ConversionError(
                ErrorKind::SubscriptOutOfRange, line_place(hole_lines_[k]),
                "the hole X" + float_text(HoleX[k]) + " Y" + float_text(HoleY[k]) +
                    " lies too far out: X × 100000 + Y may be at most 999909999, so X must stay "
                    "below 9999; choose a smaller multiplier");
        }
        order.emplace_back(key, k);
    }
    // Last read first: the stable sort then leaves equal keys in reverse reading order.
    std::reverse(order.begin(), order.end());
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (int i = 0; i < count; ++i) {
        SortX[i] = HoleX[order[i].second];
        SortY[i] = HoleY[order[i].second];
    }
    SortX[count] = EmptySlot;
    SortY[count] = EmptySlot;

    const auto [min_x, max_x] = std::minmax_element(SortX.begin(), SortX.begin() + count);
    const auto [min_y, max_y] = std::minmax_element(SortY.begin(), SortY.begin() + count);
    MinX = *min_x;
    MaxX = *max_x;
    MinY = *min_y;
    MaxY = *max_y;

    float column_x = SortX[0];
    bool forward = true;
    int begin = 0;
    for (int i = 0; i <= count; ++i) {
        if (i < count && !(SortX[i] > column_x)) {
            continue;
        }
        // Slots begin .. i-1 form a column. A backward column turns whole holes round: where
        // X falls within a column, turning only the Y values would drill places that are no hole.
        for (int j = begin; j < i; ++j) {
            const int from = forward ? j : begin + i - 1 - j;
            HoleX[j] = SortX[from];
            HoleY[j] = SortY[from];
        }
        if (i < count) {
            column_x = SortX[i];
            forward = !forward;
            begin = i;
        }
    }
}

// The tour starts at the last frame corner, where the machine stands after the frame.
void MainModule::Shorten_Path() {
    const std::vector<Hole> holes = drilling_holes();
    const std::vector<int> order = shortest_order(holes, Hole{MinX, MaxY});
    for (std::size_t i = 0; i < order.size(); ++i) {
        HoleX[i] = holes[order[i]].x;
        HoleY[i] = holes[order[i]].y;
    }
}

} // namespace drillpath
