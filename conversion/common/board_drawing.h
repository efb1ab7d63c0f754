#pragma once
// What a board file shows of its board besides the holes: the pads' copper and the outline.

#include "common/point.h"

#include <vector>

namespace drillpath {

/// Curves as chords, each turning this much at most: round to the eye at any zoom the picture
/// allows for a board's pads and outline.
inline constexpr int ChordsPerTurn = 64;

/// In the coordinates of the holes it lies under, moved wherever they are.
struct BoardDrawing {
    std::vector<std::vector<Point>> pads;    ///< each pad's copper, a polygon
    std::vector<std::vector<Point>> outline; ///< each drawing of the outline, a line of chords

    bool empty() const { return pads.empty() && outline.empty(); }

    template <class Visit> void each_point(Visit visit) const {
        for (const auto* lines : {&pads, &outline}) {
            for (const std::vector<Point>& line : *lines) {
                for (const Point p : line) {
                    visit(p);
                }
            }
        }
    }

    /// Every point replaced by `move(point)`.
    template <class Move> void move_points(Move move) {
        for (auto* lines : {&pads, &outline}) {
            for (std::vector<Point>& line : *lines) {
                for (Point& p : line) {
                    p = move(p);
                }
            }
        }
    }
};

} // namespace drillpath
