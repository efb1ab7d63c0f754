#pragma once

#include <array>
#include <cstddef>

namespace drillpath {

/// A position of X, Y and Z.
using Position = std::array<double, 3>;

/// What the time of a move depends on: its length, and for each axis the largest share of the
/// speed along the path that the axis takes anywhere on it (on a straight move its part of the
/// length; on an arc up to 1 where the arc runs along the axis).
struct MoveShape {
    double length = 0;
    std::array<double, 3> shares{};
};

/// A straight move by `lengths`, the distances along X, Y and Z (none negative).
MoveShape straight_shape(const std::array<double, 3>& lengths);

/// G2 or G3 in the plane of axes `first` and `second` (G17: X and Y; G18: Z and X; G19: Y and
/// Z), counterclockwise from `first` towards `second`, the third axis moving along (a helix).
struct Arc {
    Position from;
    Position to;
    Position centre; ///< only its coordinates in the plane count
    bool clockwise = false;
    int turns = 1; ///< G2 / G3 P: the full circles more is turns - 1
    std::size_t first = 0;
    std::size_t second = 1;
};

/// An arc's length (about the mean of the start's and the end's radius; an arc that ends where
/// it starts is a full circle) and its axes' shares.
MoveShape arc_shape(const Arc& arc);

/// The centre of an arc given by its radius (G2 / G3 R): the shorter way round for a positive
/// radius, the longer for a negative one; the chord's middle where the radius is too short.
Position centre_by_radius(const Arc& arc, double radius);

} // namespace drillpath
