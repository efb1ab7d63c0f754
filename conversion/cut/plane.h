#pragma once
// Vectors of the plane, for the cut stage's own arithmetic.

#include "cut/tool_path.h"

#include <cmath>

namespace drillpath::plane {

inline Point operator+(Point a, Point b) {
    return {a.x + b.x, a.y + b.y};
}
inline Point operator-(Point a, Point b) {
    return {a.x - b.x, a.y - b.y};
}
inline Point operator*(Point a, double k) {
    return {a.x * k, a.y * k};
}
inline double dot(Point a, Point b) {
    return a.x * b.x + a.y * b.y;
}
/// Positive when `b` turns counterclockwise from `a`.
inline double cross(Point a, Point b) {
    return a.x * b.y - a.y * b.x;
}
inline double length(Point a) {
    return std::hypot(a.x, a.y);
}
/// `a` turned a quarter counterclockwise.
inline Point left_of(Point a) {
    return {-a.y, a.x};
}
inline Point unit(Point a) {
    return a * (1 / length(a));
}

} // namespace drillpath::plane
