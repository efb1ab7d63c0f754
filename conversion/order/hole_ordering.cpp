#include "order/hole_ordering.h"

#include "common/conversion_error.h"
#include "common/number_text.h"
#include "order/shortest_path.h"

#include <algorithm>

namespace drillpath {

namespace {

double sort_key(Hole h) {
    return static_cast<double>(h.x) * 100000.0 + h.y;
}

} // namespace

std::vector<ListedHole> serpentine_order(const std::vector<ListedHole>& holes,
                                         const std::vector<std::string>& names) {
    std::vector<std::pair<double, std::size_t>> keys; // key, reading index
    keys.reserve(holes.size());
    for (std::size_t i = 0; i < holes.size(); ++i) {
        const Hole h = holes[i].at;
        if (sort_key(h) > MaxKey) {
            throw ConversionError(
                ErrorKind::SubscriptOutOfRange, line_place(names.at(holes[i].file), holes[i].line),
                "the hole X" + float_text(h.x) + " Y" + float_text(h.y) +
                    " lies too far out: X × 100000 + Y may be at most 999909999, so X must stay "
                    "below 9999; choose a smaller multiplier");
        }
        keys.emplace_back(sort_key(h), i);
    }
    // Last read first: the stable sort then leaves equal keys in reverse reading order.
    std::reverse(keys.begin(), keys.end());
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<ListedHole> order;
    order.reserve(holes.size());
    std::size_t begin = 0;
    bool forward = true;
    while (begin < keys.size()) {
        // A column runs while X does not exceed the X that opened it.
        const float column_x = holes[keys[begin].second].at.x;
        std::size_t end = begin + 1;
        while (end < keys.size() && !(holes[keys[end].second].at.x > column_x)) {
            ++end;
        }
        // A backward column turns whole holes round: where X falls within a column, turning
        // only the Y values would drill places that are no hole.
        for (std::size_t j = begin; j < end; ++j) {
            order.push_back(holes[keys[forward ? j : begin + end - 1 - j].second]);
        }
        forward = !forward;
        begin = end;
    }
    return order;
}

std::vector<ListedHole> drilling_order(const std::vector<ListedHole>& holes, DrillOrder order,
                                       const std::vector<std::string>& names, Hole start) {
    std::vector<ListedHole> serpentine = serpentine_order(holes, names);
    if (order == DrillOrder::Serpentine || serpentine.empty()) {
        return serpentine;
    }
    std::vector<Hole> places;
    places.reserve(serpentine.size());
    for (const ListedHole& h : serpentine) {
        places.push_back(h.at);
    }
    std::vector<ListedHole> tour;
    tour.reserve(serpentine.size());
    for (const int i : shortest_order(places, start)) {
        tour.push_back(serpentine[static_cast<std::size_t>(i)]);
    }
    return tour;
}

} // namespace drillpath
