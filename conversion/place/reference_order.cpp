#include "place/reference_order.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace drillpath {

namespace {

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// A fit within `slack` moves no distance between two references by more than twice it: most
// orders fail this before any fit.
bool distances_alike(const std::vector<Point>& file, const ReferenceOrder& order, bool with_scale,
                     double slack) {
    for (std::size_t i = 0; i < file.size(); ++i) {
        for (std::size_t j = i + 1; j < file.size(); ++j) {
            const double own = distance(file[i], file[j]);
            const double other = distance(file[order[i]], file[order[j]]);
            const double allowed =
                2 * slack + (with_scale ? 1.01 * ScaleLimit * std::max(own, other) : 0);
            if (std::abs(own - other) > allowed) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

std::vector<ReferenceOrder> other_orders(std::size_t n) {
    ReferenceOrder order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::vector<ReferenceOrder> orders;
    while (std::next_permutation(order.begin(), order.end())) {
        orders.push_back(order);
    }
    return orders;
}

std::vector<Point> in_order(const std::vector<Point>& measured, const ReferenceOrder& order) {
    std::vector<Point> ordered;
    ordered.reserve(order.size());
    for (const std::size_t i : order) {
        ordered.push_back(measured[i]);
    }
    return ordered;
}

bool fits_within(const BoardFit& fit, const std::vector<Point>& file,
                 const std::vector<Point>& measured, bool with_scale, double tolerance) {
    if (with_scale && std::abs(fit.scale - 1) > ScaleLimit) {
        return false;
    }
    if (file.size() == 2) {
        return with_scale || std::abs(distance(measured[0], measured[1]) -
                                      distance(file[0], file[1])) <= tolerance;
    }
    return std::all_of(fit.residuals.begin(), fit.residuals.end(),
                       [tolerance](double r) { return r <= tolerance; });
}

std::vector<ReferenceOrder> orders_alike(const std::vector<Point>& file, bool with_scale,
                                         double slack) {
    std::vector<ReferenceOrder> alike;
    for (const ReferenceOrder& order : other_orders(file.size())) {
        if (!distances_alike(file, order, with_scale, slack)) {
            continue;
        }
        const std::vector<Point> other = in_order(file, order);
        if (fits_within(fit_board(file, other, with_scale), file, other, with_scale, slack)) {
            alike.push_back(order);
        }
    }
    return alike;
}

std::string order_text(const ReferenceOrder& order) {
    // The position measured for reference order[k] is the k-th reference's.
    std::vector<std::size_t> belongs(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        belongs[order[k]] = k;
    }
    std::string text;
    for (const std::size_t k : belongs) {
        text += (text.empty() ? "R" : ", R") + std::to_string(k + 1);
    }
    return text;
}

} // namespace drillpath
