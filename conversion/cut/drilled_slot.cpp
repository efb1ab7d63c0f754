#include "cut/drilled_slot.h"

#include "cut/plane.h"

#include <cmath>
#include <stdexcept>

namespace drillpath {

using namespace plane;

namespace {

// Two plunges of a drill of radius r, a apart, leave a ridge of r - sqrt(r² - a²/4) on each side:
// at most 0.02 × 2r where a <= 2r × sqrt(1 - 0.96²) = 0.28 × 2r.
constexpr double WidestGap = 0.28;

} // namespace

std::vector<Point> slot_plunges(Point a, Point b, double drill, std::size_t most) {
    if (!(drill > 0)) {
        throw std::invalid_argument("a drilled slot needs a positive drill diameter");
    }
    if (a == b) {
        return {a};
    }
    std::vector<Point> order{a, b};
    std::vector<Point> along{a, b}; ///< the plunges so far, from `a` to `b`
    for (double apart = length(b - a); apart > WidestGap * drill && order.size() <= most;
         apart /= 2) {
        std::vector<Point> finer;
        finer.reserve(2 * along.size() - 1);
        finer.push_back(along.front());
        for (std::size_t i = 1; i < along.size(); ++i) {
            const Point halfway = (along[i - 1] + along[i]) * 0.5;
            order.push_back(halfway);
            finer.push_back(halfway);
            finer.push_back(along[i]);
        }
        along = std::move(finer);
    }
    return order;
}

} // namespace drillpath
