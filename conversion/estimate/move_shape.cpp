#include "estimate/move_shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace drillpath {

namespace {

constexpr double Pi = std::numbers::pi;

// The largest |sin φ| for φ from `from` to `from + sweep`.
double peak_sine(double from, double sweep) {
    if (sweep >= Pi) {
        return 1;
    }
    // The first φ at or after `from` where |sin φ| is 1.
    const double peak = Pi / 2 + std::ceil((from - Pi / 2) / Pi) * Pi;
    if (peak <= from + sweep) {
        return 1;
    }
    return std::max(std::fabs(std::sin(from)), std::fabs(std::sin(from + sweep)));
}

} // namespace

MoveShape straight_shape(const std::array<double, 3>& lengths) {
    MoveShape shape;
    shape.shares = lengths;
    shape.length = std::hypot(shape.shares[0], shape.shares[1], shape.shares[2]);
    for (double& share : shape.shares) {
        share = shape.length > 0 ? share / shape.length : 0;
    }
    return shape;
}

MoveShape arc_shape(const Arc& arc) {
    const std::size_t a = arc.first;
    const std::size_t b = arc.second;
    const std::size_t along = 3 - a - b;
    const double from_a = arc.from[a] - arc.centre[a];
    const double from_b = arc.from[b] - arc.centre[b];
    const double to_a = arc.to[a] - arc.centre[a];
    const double to_b = arc.to[b] - arc.centre[b];
    const double start = std::atan2(from_b, from_a);
    double sweep = std::atan2(to_b, to_a) - start;
    if (arc.clockwise) {
        sweep = -sweep;
    }
    // An arc that ends at the angle it starts at, as one that ends where it starts, is a full
    // circle.
    if (sweep <= 0) {
        sweep += 2 * Pi;
    }
    sweep += 2 * Pi * std::max(arc.turns - 1, 0);
    const double radius = (std::hypot(from_a, from_b) + std::hypot(to_a, to_b)) / 2;
    const double round = radius * sweep;
    const double rise = std::fabs(arc.to[along] - arc.from[along]);
    MoveShape shape;
    shape.length = std::hypot(round, rise);
    if (!(shape.length > 0)) {
        return {};
    }
    // Counterclockwise at angle φ the tool heads along (-sin φ, cos φ); clockwise the same
    // angles are swept from the end.
    const double lowest = arc.clockwise ? start - sweep : start;
    const double flat = round / shape.length;
    shape.shares[a] = flat * peak_sine(lowest, sweep);
    shape.shares[b] = flat * peak_sine(lowest + Pi / 2, sweep);
    shape.shares[along] = rise / shape.length;
    return shape;
}

Position centre_by_radius(const Arc& arc, double radius) {
    const std::size_t a = arc.first;
    const std::size_t b = arc.second;
    const double chord_a = arc.to[a] - arc.from[a];
    const double chord_b = arc.to[b] - arc.from[b];
    const double chord = std::hypot(chord_a, chord_b);
    Position centre = arc.from;
    centre[a] += chord_a / 2;
    centre[b] += chord_b / 2;
    if (!(chord > 0)) {
        return centre;
    }
    // From the chord's middle, square to it: to the left of the chord for a counterclockwise
    // arc of less than half a turn, to the right for a clockwise one.
    const double half = chord / 2;
    const double away = std::sqrt(std::max(radius * radius - half * half, 0.0)) / chord;
    const double side = (arc.clockwise ? -1 : 1) * (radius < 0 ? -1 : 1);
    centre[a] -= side * away * chord_b;
    centre[b] += side * away * chord_a;
    return centre;
}

} // namespace drillpath
