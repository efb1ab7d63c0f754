#pragma once
// A made-up board that lies turned, moved and perhaps shrunk on the bed, for the checks of the
// alignment in LinuxCNC's interpreter and simulator.

#include "place/alignment.h"

#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

namespace drillpath::testing {

// Where KiCad puts a board: far from the origin, below the X axis. Line 6 is the first hole.
inline const std::vector<Point> FileHoles = {{78.3, -128.27}, {178.3, -128.27}, {178.3, -60.2},
                                             {78.3, -60.2},   {90.17, -100.33}, {120.65, -95.25},
                                             {150.5, -70.1},  {101.6, -64.77},  {165.1, -115.57},
                                             {128.27, -88.9}, {83.82, -77.47},  {172.72, -83.82}};
inline constexpr std::size_t FirstLine = 6;

// The board as it lies: shrunk by `scale`, turned by 3.7° about the origin, moved by
// (12.3, -7.9) mm.
struct Lying {
    double scale = 1;
    Point at(Point p) const {
        const double turn = 3.7 * std::numbers::pi / 180;
        return {scale * (std::cos(turn) * p.x - std::sin(turn) * p.y) + 12.3,
                scale * (std::sin(turn) * p.x + std::cos(turn) * p.y) - 7.9};
    }
};

inline std::string number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.6f", value);
    return text;
}

// Empty when every cut lies within `tolerance` of one of `expected`, each cut once.
inline std::string unmatched(const std::vector<Point>& cuts, const std::vector<Point>& expected,
                             double tolerance) {
    if (cuts.size() != expected.size()) {
        return std::to_string(cuts.size()) + " cuts for " + std::to_string(expected.size()) +
               " holes";
    }
    std::vector<bool> used(expected.size());
    std::string missed;
    for (const Point& cut : cuts) {
        std::size_t nearest = 0;
        double best = INFINITY;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const double d = std::hypot(cut.x - expected[i].x, cut.y - expected[i].y);
            if (!used[i] && d < best) {
                best = d;
                nearest = i;
            }
        }
        if (best > tolerance) {
            missed += "cut X" + number(cut.x) + " Y" + number(cut.y) + " is " + number(best) +
                      " from the nearest hole; ";
        }
        used[nearest] = true;
    }
    return missed;
}

inline std::vector<Point> lying(const std::vector<Point>& holes, Lying board) {
    std::vector<Point> out;
    for (const Point& p : holes) {
        out.push_back(board.at(p));
    }
    return out;
}

/// The board as an Excellon file in millimetres, its holes from line FirstLine.
inline std::string lying_board_file() {
    std::string board = "M48\nMETRIC\nT1C0.8\n%\nT1\n";
    for (const Point& p : FileHoles) {
        board += "X" + number(p.x) + "Y" + number(p.y) + "\n";
    }
    return board + "M30\n";
}

} // namespace drillpath::testing
