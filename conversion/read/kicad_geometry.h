#pragma once
// KiCad's turns: degrees counterclockwise as the board is shown, with Y pointing down.

#include "common/point.h"

#include <cmath>
#include <numbers>

namespace drillpath {

inline Point turned(Point p, double degrees) {
    if (degrees == 0) {
        return p;
    }
    const double radians = degrees * std::numbers::pi / 180;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    return {p.x * c + p.y * s, p.y * c - p.x * s};
}

inline Point moved(Point p, Point by) {
    return {p.x + by.x, p.y + by.y};
}

/// Where a footprint puts what it holds: turned by its angle, then moved to its place.
struct Placing {
    Point at;
    double angle = 0;

    Point placed(Point local) const { return moved(turned(local, angle), at); }
};

} // namespace drillpath
