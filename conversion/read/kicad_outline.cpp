#include "read/kicad_outline.h"

#include "common/conversion_error.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace drillpath {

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
    const double ax = start.x - mid.x, ay = start.y - mid.y;
    const double bx = end.x - mid.x, by = end.y - mid.y;
    const double d = 2 * (ax * by - ay * bx);
    if (d == 0) {
        take(mid);
        return;
    }
    const double a2 = ax * ax + ay * ay, b2 = bx * bx + by * by;
    const Point centre{mid.x + (by * a2 - ay * b2) / d, mid.y + (ax * b2 - bx * a2) / d};
    const double r = std::hypot(start.x - centre.x, start.y - centre.y);
    const auto angle_of = [&centre](Point p) { return std::atan2(p.y - centre.y, p.x - centre.x); };
    const double turn = 2 * std::numbers::pi;
    const auto from_start = [&](double angle, double sense) {
        return std::fmod(sense * (angle - angle_of(start)) + 2 * turn, turn);
    };
    // The arc runs from its start through its middle: that fixes its sense.
    const double sense = from_start(angle_of(mid), 1) < from_start(angle_of(end), 1) ? 1 : -1;
    const double sweep = from_start(angle_of(end), sense);
    for (int quarter = 0; quarter < 4; ++quarter) {
        const double angle = quarter * std::numbers::pi / 2;
        if (from_start(angle, sense) < sweep) {
            take({centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)});
        }
    }
}

void OutlineReader::add(const Sexpr& drawing, const Placing& placing) {
    placing_ = placing;
    const std::string_view shape = drawing.head().substr(3);
    if (shape == "line") {
        take(point(drawing, "start"));
        take(point(drawing, "end"));
    } else if (shape == "rect") {
        // All four corners: a footprint's turn may make any of them the farthest.
        const Point a = local(drawing, "start");
        const Point b = local(drawing, "end");
        for (const Point corner : {a, b, Point{a.x, b.y}, Point{b.x, a.y}}) {
            take(placing.placed(corner));
        }
    } else if (shape == "arc") {
        take_arc(point(drawing, "start"), point(drawing, "mid"), point(drawing, "end"));
    } else if (shape == "circle") {
        const Point centre = point(drawing, "center");
        const Point end = point(drawing, "end");
        const double r = std::hypot(end.x - centre.x, end.y - centre.y);
        take({centre.x - r, centre.y - r});
        take({centre.x + r, centre.y + r});
    } else if (const Sexpr* pts = drawing.find("pts")) {
        // Polygons and Bézier curves: the curve lies within its control points.
        for (const Sexpr& xy : pts->items) {
            if (xy.head() == "xy") {
                take(placing.placed({sexpr_number(xy, 1, name_), sexpr_number(xy, 2, name_)}));
            } else if (xy.head() == "arc") {
                take_arc(point(xy, "start"), point(xy, "mid"), point(xy, "end"));
            }
        }
    }
}

} // namespace drillpath
