#include "cut/milled_cut.h"

#include "cut/plane.h"

#include <cmath>
#include <stdexcept>

namespace drillpath {

using namespace plane;

namespace {

// Far below the last digit any program writes, in either unit.
constexpr double Negligible = 1e-9;

// A move with its start and its centre in place, so that it can be offset and reversed.
struct Piece {
    Point from;
    Point to;
    MoveKind kind = MoveKind::Line;
    Point centre; ///< arcs only
};

Piece straight(Point from, Point to) {
    return {from, to, MoveKind::Line, {}};
}

bool is_arc(const Piece& piece) {
    return piece.kind != MoveKind::Line;
}

Point tangent_at(const Piece& piece, Point p) {
    if (!is_arc(piece)) {
        return unit(piece.to - piece.from);
    }
    const Point around = left_of(unit(p - piece.centre));
    return piece.kind == MoveKind::CounterclockwiseArc ? around : around * -1;
}

Point start_tangent(const Piece& piece) {
    return tangent_at(piece, piece.from);
}

Point end_tangent(const Piece& piece) {
    return tangent_at(piece, piece.to);
}

/// `p` moved `t` to the left of a path that goes along `tangent` there.
Point beside(Point p, Point tangent, double t) {
    return p + left_of(tangent) * t;
}

// The route's moves in place; a move of no length, which has no direction, is left out, and an
// arc too small to be written is its chord.
std::vector<Piece> pieces_of(const ToolPath& route, double least) {
    std::vector<Piece> pieces;
    Point at = route.start;
    for (const Move& move : route.moves) {
        Piece piece{at, move.to, move.kind, at + move.centre};
        if (is_arc(piece) && length(move.centre) < least) {
            piece.kind = MoveKind::Line;
        }
        if (is_arc(piece) || length(move.to - at) > Negligible) {
            pieces.push_back(piece);
        }
        at = move.to;
    }
    return pieces;
}

// The piece moved `t` to its left. An arc's offset keeps its centre and direction; past the
// centre (t beyond the radius on the inner side) it runs on the far side, still within |t| of
// the arc, and where it shrinks to less than an arc can be written it is its chord.
Piece offset(const Piece& piece, double t, double least) {
    Piece out = piece;
    out.from = beside(piece.from, start_tangent(piece), t);
    out.to = beside(piece.to, end_tangent(piece), t);
    if (is_arc(piece) && length(out.from - piece.centre) < least) {
        out.kind = MoveKind::Line;
    }
    return out;
}

// From `at`, beside the end of one piece, to beside the start of the next, which meet at
// `corner`: on the outer side of the turn around the corner, on the inner side straight
// across, where the two pieces overlap. Either way the path stays within |t| of the corner. Where
// the pieces meet at a hair's turn (as rounding leaves a line and the arc after it) the arc
// would be nanometres long: its chord is as good.
void join(std::vector<Piece>& out, Point& at, Point corner, Point before, Point after, double t,
          double least) {
    const Point to = beside(corner, after, t);
    if (at == to) {
        return;
    }
    // atan2 gives a turning back (±π) one sign, the same on both sides.
    const double turn = std::atan2(cross(before, after), dot(before, after));
    if (std::fabs(turn) > Negligible && turn * t < 0 && length(to - at) >= least) {
        out.push_back(
            {at, to, turn < 0 ? MoveKind::ClockwiseArc : MoveKind::CounterclockwiseArc, corner});
    } else {
        out.push_back(straight(at, to));
    }
    at = to;
}

// The path `t` to the left of the route, from beside its start to beside its end.
std::vector<Piece> side(const std::vector<Piece>& pieces, double t, double least) {
    std::vector<Piece> out;
    Point at = beside(pieces.front().from, start_tangent(pieces.front()), t);
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            join(out, at, pieces[i].from, end_tangent(pieces[i - 1]), start_tangent(pieces[i]), t,
                 least);
        }
        out.push_back(offset(pieces[i], t, least));
        at = out.back().to;
    }
    return out;
}

std::vector<Piece> reversed(const std::vector<Piece>& pieces) {
    std::vector<Piece> out;
    out.reserve(pieces.size());
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
        MoveKind kind = piece->kind;
        if (kind == MoveKind::ClockwiseArc) {
            kind = MoveKind::CounterclockwiseArc;
        } else if (kind == MoveKind::CounterclockwiseArc) {
            kind = MoveKind::ClockwiseArc;
        }
        out.push_back({piece->to, piece->from, kind, piece->centre});
    }
    return out;
}

// Where the route begins and ends, and its direction there; a route of no length points
// along X.
struct Ends {
    Point start;
    Point start_along{1, 0};
    Point end;
    Point end_along{1, 0};
};

Ends ends_of(const ToolPath& route, const std::vector<Piece>& pieces) {
    if (pieces.empty()) {
        return {route.start, {1, 0}, route.start, {1, 0}};
    }
    return {route.start, start_tangent(pieces.front()), pieces.back().to,
            end_tangent(pieces.back())};
}

// The closed path at `r` around the route, counterclockwise, from and back to beside its end
// on the right: around the end, back along the left, around the start, along the right.
void add_ring(std::vector<Piece>& out, const std::vector<Piece>& pieces, const Ends& ends, double r,
              double least) {
    out.push_back({beside(ends.end, ends.end_along, -r), beside(ends.end, ends.end_along, r),
                   MoveKind::CounterclockwiseArc, ends.end});
    if (!pieces.empty()) {
        const auto left = reversed(side(pieces, r, least));
        out.insert(out.end(), left.begin(), left.end());
    }
    out.push_back({beside(ends.start, ends.start_along, r),
                   beside(ends.start, ends.start_along, -r), MoveKind::CounterclockwiseArc,
                   ends.start});
    if (!pieces.empty()) {
        const auto right = side(pieces, -r, least);
        out.insert(out.end(), right.begin(), right.end());
    }
}

ToolPath path_of(Point start, const std::vector<Piece>& pieces) {
    ToolPath path{start, {}};
    path.moves.reserve(pieces.size());
    for (const Piece& piece : pieces) {
        path.moves.push_back(
            {piece.kind, piece.to, is_arc(piece) ? piece.centre - piece.from : Point{}});
    }
    return path;
}

} // namespace

double cut_passes(double width, double mill, LengthUnit unit) {
    const double reach = (width - mill) / 2;
    // A ring around a mill within the least radius of the outline could not be written as arcs.
    if (!(mill > 0) || mill >= width - width * 1e-4 || reach < rules_of(unit).least_arc_radius) {
        return 0;
    }
    return std::ceil(reach / (0.8 * mill));
}

ToolPath mill_route(const ToolPath& route, double width, double mill, LengthUnit unit) {
    if (!(width > 0) || !(mill > 0)) {
        throw std::invalid_argument("a cut needs a positive width and mill diameter");
    }
    if (mill > width + width * 1e-4) {
        throw std::invalid_argument("a mill wider than the cut");
    }
    const double passes = cut_passes(width, mill, unit);
    if (passes == 0) {
        return route;
    }
    if (passes > MaxPasses) {
        throw std::invalid_argument("a cut of more passes than a cut may have");
    }
    const double reach = (width - mill) / 2;
    const double least = rules_of(unit).least_arc_radius;
    const auto pieces = pieces_of(route, least);
    const Ends ends = ends_of(route, pieces);
    const auto rings = static_cast<int>(passes);
    std::vector<Piece> cut = pieces;
    Point at = ends.end;
    for (int ring = 1; ring <= rings; ++ring) {
        const double r = reach * ring / rings;
        const Point ring_start = beside(ends.end, ends.end_along, -r);
        cut.push_back(straight(at, ring_start));
        add_ring(cut, pieces, ends, r, least);
        at = ring_start;
    }
    return path_of(route.start, cut);
}

ToolPath mill_slot(Point a, Point b, double width, double mill, LengthUnit unit) {
    return mill_route({a, {line_to(b)}}, width, mill, unit);
}

ToolPath mill_hole(Point centre, double diameter, double mill, LengthUnit unit) {
    return mill_route({centre, {}}, diameter, mill, unit);
}

} // namespace drillpath
