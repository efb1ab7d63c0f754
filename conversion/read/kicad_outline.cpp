#include "read/kicad_outline.h"

#include "common/board_drawing.h"
#include "common/conversion_error.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace drillpath {

namespace {

constexpr double Turn = 2 * std::numbers::pi;

// The circle through an arc's start, middle and end, and how far the arc runs round it.
struct ArcThrough {
    Point centre;
    double r = 0;
    double from = 0;  ///< the start's angle
    double sense = 1; ///< 1 counterclockwise, -1 clockwise, as the angles run
    double sweep = 0; ///< in (0, 2π)

    /// How far round from the start `angle` is, in the arc's sense.
    double from_start(double angle) const {
        return std::fmod(sense * (angle - from) + 2 * Turn, Turn);
    }
    Point at(double angle) const {
        return {centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)};
    }
};

// Nothing where the three points lie on a line.
std::optional<ArcThrough> arc_through(Point start, Point mid, Point end) {
    const double ax = start.x - mid.x, ay = start.y - mid.y;
    const double bx = end.x - mid.x, by = end.y - mid.y;
    const double d = 2 * (ax * by - ay * bx);
    if (d == 0) {
        return std::nullopt;
    }
    const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by;
    ArcThrough arc;
    arc.centre = {mid.x + (by * a2 - ay * b2) / d, mid.y + (ax * b2 - bx * a2) / d};
    arc.r = std::hypot(start.x - arc.centre.x, start.y - arc.centre.y);
    const auto angle_of = [&arc](Point p) {
        return std::atan2(p.y - arc.centre.y, p.x - arc.centre.x);
    };
    arc.from = angle_of(start);
    // The arc runs from its start through its middle: that fixes its sense.
    arc.sense = arc.from_start(angle_of(mid)) < arc.from_start(angle_of(end)) ? 1 : -1;
    arc.sweep = arc.from_start(angle_of(end));
    return arc;
}

// From `start` to `end` through `mid`, in chords.
std::vector<Point> arc_chords(Point start, Point mid, Point end) {
    const std::optional<ArcThrough> arc = arc_through(start, mid, end);
    if (!arc) {
        return {start, end};
    }
    const int chords = std::max(1, static_cast<int>(std::ceil(arc->sweep / Turn * ChordsPerTurn)));
    std::vector<Point> line = {start};
    for (int i = 1; i < chords; ++i) {
        line.push_back(arc->at(arc->from + arc->sense * arc->sweep * i / chords));
    }
    line.push_back(end);
    return line;
}

std::vector<Point> circle_chords(Point centre, double r) {
    std::vector<Point> line;
    for (int i = 0; i <= ChordsPerTurn; ++i) {
        const double angle = Turn * (i % ChordsPerTurn) / ChordsPerTurn;
        line.push_back({centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)});
    }
    return line;
}

// A cubic Bézier curve from its four control points.
std::vector<Point> curve_chords(const std::vector<Point>& c) {
    constexpr int Chords = 16;
    std::vector<Point> line;
    for (int i = 0; i <= Chords; ++i) {
        const double t = static_cast<double>(i) / Chords, u = 1 - t;
        const double w0 = u * u * u, w1 = 3 * u * u * t, w2 = 3 * u * t * t, w3 = t * t * t;
        line.push_back({w0 * c[0].x + w1 * c[1].x + w2 * c[2].x + w3 * c[3].x,
                        w0 * c[0].y + w1 * c[1].y + w2 * c[2].y + w3 * c[3].y});
    }
    return line;
}

} // namespace

bool on_edge_cuts(const Sexpr& item) {
    const std::string_view head = item.head();
    if (!head.starts_with("gr_") && !head.starts_with("fp_")) {
        return false;
    }
    const Sexpr* layer = item.find("layer");
    return layer && layer->atom_at(1) == "Edge.Cuts";
}

Point OutlineReader::local(const Sexpr& drawing, std::string_view child) const {
    const Sexpr* found = drawing.find(child);
    if (!found) {
        throw ConversionError(ErrorKind::InvalidArgument, line_place(name_, drawing.line),
                              "a " + std::string(drawing.head()) + " with no (" +
                                  std::string(child) + " …)");
    }
    return {sexpr_number(*found, 1, name_), sexpr_number(*found, 2, name_)};
}

Point OutlineReader::point(const Sexpr& drawing, std::string_view child) const {
    return placing_.placed(local(drawing, child));
}

void OutlineReader::take(Point p) {
    if (!box_) {
        box_ = OutlineBox{p, p};
    }
    box_->low = {std::min(box_->low.x, p.x), std::min(box_->low.y, p.y)};
    box_->high = {std::max(box_->high.x, p.x), std::max(box_->high.y, p.y)};
}

// The ends, and the points of the circle due left, right, up and down that the arc passes.
void OutlineReader::take_arc(Point start, Point mid, Point end) {
    take(start);
    take(end);
    const std::optional<ArcThrough> arc = arc_through(start, mid, end);
    if (!arc) {
        take(mid);
        return;
    }
    for (int quarter = 0; quarter < 4; ++quarter) {
        const double angle = quarter * std::numbers::pi / 2;
        if (arc->from_start(angle) < arc->sweep) {
            take(arc->at(angle));
        }
    }
}

// Polygons and Bézier curves: the curve lies within its control points, which the box takes.
// A polygon is drawn closed, its arcs as chords.
void OutlineReader::draw_points(const Sexpr& pts, bool curve) {
    std::vector<Point> line;
    for (const Sexpr& xy : pts.items) {
        if (xy.head() == "xy") {
            const Point p =
                placing_.placed({sexpr_number(xy, 1, name_), sexpr_number(xy, 2, name_)});
            take(p);
            line.push_back(p);
        } else if (xy.head() == "arc") {
            const Point start = point(xy, "start");
            const Point mid = point(xy, "mid");
            const Point end = point(xy, "end");
            take_arc(start, mid, end);
            const auto chords = arc_chords(start, mid, end);
            line.insert(line.end(), chords.begin(), chords.end());
        }
    }
    if (curve && line.size() == 4) {
        line = curve_chords(line);
    } else if (!curve && line.size() > 2) {
        line.push_back(line.front());
    }
    if (!line.empty()) {
        drawings_.push_back(std::move(line));
    }
}

void OutlineReader::add(const Sexpr& drawing, const Placing& placing) {
    placing_ = placing;
    const std::string_view shape = drawing.head().substr(3);
    if (shape == "line") {
        const Point start = point(drawing, "start");
        const Point end = point(drawing, "end");
        take(start);
        take(end);
        drawings_.push_back({start, end});
    } else if (shape == "rect") {
        // All four corners: a footprint's turn may make any of them the farthest.
        const Point a = local(drawing, "start");
        const Point b = local(drawing, "end");
        std::vector<Point> corners;
        for (const Point corner : {a, Point{b.x, a.y}, b, Point{a.x, b.y}, a}) {
            corners.push_back(placing.placed(corner));
        }
        for (const Point corner : corners) {
            take(corner);
        }
        drawings_.push_back(std::move(corners));
    } else if (shape == "arc") {
        const Point start = point(drawing, "start");
        const Point mid = point(drawing, "mid");
        const Point end = point(drawing, "end");
        take_arc(start, mid, end);
        drawings_.push_back(arc_chords(start, mid, end));
    } else if (shape == "circle") {
        const Point centre = point(drawing, "center");
        const Point end = point(drawing, "end");
        const double r = std::hypot(end.x - centre.x, end.y - centre.y);
        take({centre.x - r, centre.y - r});
        take({centre.x + r, centre.y + r});
        drawings_.push_back(circle_chords(centre, r));
    } else if (const Sexpr* pts = drawing.find("pts")) {
        draw_points(*pts, shape == "curve");
    }
}

} // namespace drillpath
