#pragma once

#include <QFontMetricsF>
#include <QPointF>
#include <QRectF>

#include <span>
#include <vector>

/// A drawn dot: one place of the path, where one hole or several equal holes lie.
struct Dot {
    QPointF at;
    int first; ///< the index of the first hole drilled there
    int last;  ///< and of the last, one after the other
};

/// A hole number and the box it is drawn in.
struct NumberLabel {
    int hole; ///< index into the holes; the number shown is one more
    QRectF box;
};

/// A ring drawn around a point.
struct Ring {
    QPointF at;
    double radius;
};

/// The hole numbers that fit: each beside its own dot (outside a ring around it), inside
/// `bounds`, covering no other dot, no ring and no other number, with a little space between
/// numbers. Dots are taken in drilling order, so the early holes win where room is short.
/// Decided on an occupancy grid, so the cost grows with the number of dots, not with its square.
std::vector<NumberLabel> place_numbers(const std::vector<Dot>& dots, double dot_radius,
                                       const QFontMetricsF& metrics, const QRectF& bounds,
                                       std::span<const Ring> rings = {});
