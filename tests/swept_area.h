#pragma once
// The area a cutter sweeps, from the moves LinuxCNC's interpreter reports, measured against the
// centre line of the slot, route or hole it must cut: plain geometry of its own, so that it
// checks the cut stage rather than restating it.

#include "cut/tool_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace drillpath::testing {

constexpr double Pi = 3.14159265358979323846;

/// A straight or circular piece of a centre line. An arc turns `turn` radians about `centre`
/// (counterclockwise positive, 2π for a full circle), its radius changing evenly from the start
/// to the end, as LinuxCNC moves it.
struct Stroke {
    Point from;
    Point to;
    bool arc = false;
    Point centre;
    double turn = 0;
};

inline Stroke line_stroke(Point from, Point to) {
    return {from, to, false, {}, 0};
}

inline double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

inline double angle_of(Point p, Point centre) {
    return std::atan2(p.y - centre.y, p.x - centre.x);
}

/// From `from` to `to` about `centre`: the turn in the given direction, a full one where the
/// two are one point.
inline double turn_between(Point from, Point to, Point centre, bool counterclockwise) {
    double turn = angle_of(to, centre) - angle_of(from, centre);
    if (counterclockwise) {
        while (turn <= 1e-12) {
            turn += 2 * Pi;
        }
    } else {
        while (turn >= -1e-12) {
            turn -= 2 * Pi;
        }
    }
    return turn;
}

inline Stroke arc_stroke(Point from, Point to, Point centre, bool counterclockwise) {
    return {from, to, true, centre, turn_between(from, to, centre, counterclockwise)};
}

/// The point a fraction `f` of the way along a stroke.
inline Point point_along(const Stroke& s, double f) {
    if (!s.arc) {
        return {s.from.x + (s.to.x - s.from.x) * f, s.from.y + (s.to.y - s.from.y) * f};
    }
    const double r0 = distance(s.from, s.centre);
    const double r1 = distance(s.to, s.centre);
    const double r = r0 + (r1 - r0) * f;
    const double a = angle_of(s.from, s.centre) + s.turn * f;
    return {s.centre.x + r * std::cos(a), s.centre.y + r * std::sin(a)};
}

inline double stroke_length(const Stroke& s) {
    if (!s.arc) {
        return distance(s.from, s.to);
    }
    return std::fabs(s.turn) * std::max(distance(s.from, s.centre), distance(s.to, s.centre));
}

inline double distance_to(const Stroke& s, Point q) {
    if (!s.arc) {
        const double dx = s.to.x - s.from.x;
        const double dy = s.to.y - s.from.y;
        const double squared = dx * dx + dy * dy;
        double f = squared > 0 ? ((q.x - s.from.x) * dx + (q.y - s.from.y) * dy) / squared : 0;
        f = std::clamp(f, 0.0, 1.0);
        return distance(q, point_along(s, f));
    }
    double from_start = angle_of(q, s.centre) - angle_of(s.from, s.centre);
    if (s.turn < 0) {
        from_start = -from_start;
    }
    from_start = std::fmod(from_start, 2 * Pi);
    if (from_start < 0) {
        from_start += 2 * Pi;
    }
    const double nearest = std::min(distance(q, s.from), distance(q, s.to));
    if (from_start > std::fabs(s.turn)) {
        return nearest;
    }
    const double r0 = distance(s.from, s.centre);
    const double r1 = distance(s.to, s.centre);
    const double r = r0 + (r1 - r0) * from_start / std::fabs(s.turn);
    return std::min(nearest, std::fabs(distance(q, s.centre) - r));
}

/// The strokes of a path as the cut stage means it, a path of no length as a point.
inline std::vector<Stroke> strokes_of(const ToolPath& path) {
    std::vector<Stroke> strokes{line_stroke(path.start, path.start)};
    Point at = path.start;
    for (const Move& move : path.moves) {
        if (move.kind == MoveKind::Line) {
            strokes.push_back(line_stroke(at, move.to));
        } else {
            strokes.push_back(arc_stroke(at, move.to, {at.x + move.centre.x, at.y + move.centre.y},
                                         move.kind == MoveKind::CounterclockwiseArc));
        }
        at = move.to;
    }
    return strokes;
}

inline double distance_to(const std::vector<Stroke>& strokes, Point q) {
    double nearest = INFINITY;
    for (const Stroke& s : strokes) {
        nearest = std::min(nearest, distance_to(s, q));
    }
    return nearest;
}

inline bool within(const std::vector<Stroke>& strokes, Point q, double limit) {
    return std::any_of(strokes.begin(), strokes.end(),
                       [&](const Stroke& s) { return distance_to(s, q) <= limit; });
}

/// What the interpreter's canonical output says the tool does below Z0: every feed and arc
/// that ends below it, the plunge to depth among them (a stroke of no length).
inline std::vector<Stroke> strokes_below_zero(const std::string& canonical) {
    std::vector<Stroke> strokes;
    std::istringstream lines(canonical);
    std::string line;
    Point at;
    const std::string traverse = "STRAIGHT_TRAVERSE(";
    const std::string feed = "STRAIGHT_FEED(";
    const std::string arc = "ARC_FEED(";
    while (std::getline(lines, line)) {
        Point to;
        double z = 0;
        if (const auto t = line.find(traverse); t != std::string::npos) {
            std::sscanf(line.c_str() + t + traverse.size(), "%lf, %lf, %lf", &to.x, &to.y, &z);
        } else if (const auto f = line.find(feed); f != std::string::npos) {
            std::sscanf(line.c_str() + f + feed.size(), "%lf, %lf, %lf", &to.x, &to.y, &z);
            if (z < 0) {
                strokes.push_back(line_stroke(at, to));
            }
        } else if (const auto a = line.find(arc); a != std::string::npos) {
            Point centre;
            int rotation = 0;
            std::sscanf(line.c_str() + a + arc.size(), "%lf, %lf, %lf, %lf, %d, %lf", &to.x, &to.y,
                        &centre.x, &centre.y, &rotation, &z);
            if (z < 0) {
                strokes.push_back(arc_stroke(at, to, centre, rotation > 0));
            }
        } else {
            continue;
        }
        at = to;
    }
    return strokes;
}

/// The interpreter's strokes mapped back onto the board as read: points through the inverse of
/// the map (scaled to the program's unit), arcs turning back under a mirror.
inline std::vector<Stroke> mapped_back(std::vector<Stroke> strokes, const PlaneMap& m) {
    const double det = m.xx * m.yy - m.xy * m.yx;
    const auto back = [&](Point p) {
        const double x = p.x - m.dx;
        const double y = p.y - m.dy;
        return Point{(m.yy * x - m.xy * y) / det, (-m.yx * x + m.xx * y) / det};
    };
    for (Stroke& s : strokes) {
        s.from = back(s.from);
        s.to = back(s.to);
        s.centre = back(s.centre);
        if (det < 0) {
            s.turn = -s.turn;
        }
    }
    return strokes;
}

/// How far the written text and the interpreter's four decimals may move the cutter: 0.01 mm
/// as the outline allows, and for the passes' spacing 0.002 mm.
constexpr double OutlineTolerance = 0.01;
constexpr double SpacingTolerance = 0.002;

/// Every point the mill's centre passes at depth (`swept`) is within (width - mill) / 2 of the
/// centre line `route`, so that the mill never cuts beyond the outline; every point of the
/// outline is swept; and every point the mill's centre may reach is within 0.4 mill of its path,
/// so that the passes are at most 0.8 mill apart and no ridge stands between them. `k` is a
/// millimetre in the program's unit; `program` is shown with a failure.
inline void expect_swept_whole_and_nothing_beyond(const std::vector<Stroke>& swept,
                                                  const ToolPath& route, double width, double mill,
                                                  double k, const std::string& program) {
    const double reach = (width - mill) / 2;
    const auto centre_line = strokes_of(route);

    const double tolerance = OutlineTolerance * k;
    double farthest = 0;
    for (const Stroke& s : swept) {
        const int samples = 1 + static_cast<int>(stroke_length(s) / (0.002 * k));
        for (int i = 0; i <= samples; ++i) {
            farthest =
                std::max(farthest, distance_to(centre_line, point_along(s, 1.0 * i / samples)));
        }
    }
    EXPECT_LE(farthest, reach + tolerance) << program;

    double min_x = INFINITY, max_x = -INFINITY, min_y = INFINITY, max_y = -INFINITY;
    for (const Stroke& s : centre_line) {
        for (int i = 0; i <= 64; ++i) {
            const Point p = point_along(s, i / 64.0);
            min_x = std::min(min_x, p.x);
            max_x = std::max(max_x, p.x);
            min_y = std::min(min_y, p.y);
            max_y = std::max(max_y, p.y);
        }
    }
    const double step = 0.02 * k;
    const double margin = width / 2 + step;
    int uncut = 0;
    int spaced_too_far = 0;
    std::string first;
    for (double x = min_x - margin; x <= max_x + margin; x += step) {
        for (double y = min_y - margin; y <= max_y + margin; y += step) {
            const double from_line = distance_to(centre_line, {x, y});
            if (from_line <= width / 2 - tolerance && !within(swept, {x, y}, mill / 2)) {
                if (uncut++ == 0) {
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
                }
            }
            if (from_line <= reach && !within(swept, {x, y}, 0.4 * mill + SpacingTolerance * k)) {
                ++spaced_too_far;
            }
        }
    }
    EXPECT_EQ(uncut, 0) << "the first at " << first << "\n" << program;
    EXPECT_EQ(spaced_too_far, 0) << program;
}

} // namespace drillpath::testing
