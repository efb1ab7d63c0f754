#include "read/excellon_route.h"

#include "common/length_unit.h"
#include "common/tool_path.h"
#include "read/excellon_coordinates.h"

#include <algorithm>
#include <cmath>

namespace drillpath::excellon {

namespace {

// The words after a routed move's end: an arc's radius (A) or centre offset from its start
// (I, J), and a feed (F), which is the machine's to choose and is left out.
struct ArcWords {
    std::optional<double> radius;
    std::optional<double> i;
    std::optional<double> j;
};

ArcWords arc_words(ReaderState& reader, const Words& found, std::size_t& next) {
    ArcWords arc;
    for (; next < found.count; ++next) {
        const Word& word = found.word[next];
        if (word.letter == 'A' && !arc.radius) {
            arc.radius = coordinate(reader, word).value;
        } else if (word.letter == 'I' && !arc.i) {
            arc.i = coordinate(reader, word).value;
        } else if (word.letter == 'J' && !arc.j) {
            arc.j = coordinate(reader, word).value;
        } else if (word.letter != 'F') {
            break;
        }
    }
    return arc;
}

// Relative to the arc's start, its centre by I and J; an end off its circle is refused, for
// the tool would mill another arc.
Point centre_given(const ReaderState& reader, double dx, double dy, const ArcWords& arc) {
    if (arc.radius) {
        fail(reader, ErrorKind::TypeMismatch, "an arc with both a radius (A) and a centre (I, J)");
    }
    const Point centre{arc.i.value_or(0), arc.j.value_or(0)};
    const double start_radius = std::hypot(centre.x, centre.y);
    const double end_radius = std::hypot(centre.x - dx, centre.y - dy);
    const double differ = std::fabs(start_radius - end_radius);
    if (differ > 0.001 * start_radius && differ > rules_of(reader.source.program).arc_end_off) {
        fail(reader, ErrorKind::InvalidArgument,
             "an arc whose end is not on its circle: I and J are read as the centre's offset "
             "from the arc's start");
    }
    return centre;
}

// Relative to the arc's start: its centre by I and J, or by the radius A the centre of the
// shorter arc.
Point arc_centre(const ReaderState& reader, Point from, Point to, bool clockwise,
                 const ArcWords& arc) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    if (arc.i || arc.j) {
        return centre_given(reader, dx, dy, arc);
    }
    if (!arc.radius) {
        fail(reader, ErrorKind::TypeMismatch, "an arc without its radius (A) or centre (I, J)");
    }
    const double radius = *arc.radius;
    const double chord = std::hypot(dx, dy);
    if (!(radius > 0) || chord == 0 || chord / 2 > radius * 1.001) {
        fail(reader, ErrorKind::InvalidArgument,
             "an arc whose radius (A) does not reach from its start to its end");
    }
    // The shorter arc turns about a centre on its left counterclockwise, on its right
    // clockwise.
    const double height = std::sqrt(std::max(0.0, radius * radius - chord * chord / 4));
    const double side = (clockwise ? -height : height) / chord;
    return {dx / 2 - dy * side, dy / 2 + dx * side};
}

// A move of the router to `to` by G01, G02 or G03: with the tool down, a move of the route.
void routed_move(ReaderState& reader, int code, WrittenPoint to, const ArcWords& arc) {
    if (!reader.modes.plunged) {
        return;
    }
    ToolPath& path = reader.out.slots[reader.modes.route_slot].path;
    const Point end{to.x, to.y};
    if (code == 1) {
        path.moves.push_back(line_to(end));
        return;
    }
    const Point from = path.moves.empty() ? path.start : path.moves.back().to;
    path.moves.push_back(arc_to(end, arc_centre(reader, from, end, code == 2, arc), code == 2));
}

void count_slot(ReaderState& reader) {
    if (reader.tools.selected != 0) {
        ++reader.out.report.tools[reader.tools.index].slots;
    }
}

} // namespace

void slot(ReaderState& reader, const Words& found, std::size_t next,
          std::optional<WrittenPoint> start) {
    if (!start) {
        fail(reader, ErrorKind::TypeMismatch, "a slot (G85) without a start point");
    }
    const WrittenPoint end = position(reader, found, next, start);
    if (next != found.count) {
        not_understood(reader);
    }
    const std::size_t line = reader.line.number;
    reader.out.report.slot_lines.push_back(line);
    reader.out.slots.push_back(
        {{{start->x, start->y}, {line_to({end.x, end.y})}}, reader.tools.selected, line});
    count_slot(reader);
    reader.modes.at = end;
    reader.modes.hole_at = false;
}

void start_route(ReaderState& reader, const Words& found, std::size_t& next) {
    ReaderModes& modes = reader.modes;
    modes.at = position(reader, found, next, modes.at);
    modes.hole_at = false;
    modes.routing = true;
    modes.plunged = false;
    modes.route_line = reader.line.number;
}

void plunge(ReaderState& reader) {
    ReaderModes& modes = reader.modes;
    if (!modes.routing) {
        fail(reader, ErrorKind::TypeMismatch,
             "a plunge (M15) outside route mode: a route begins with G00");
    }
    // A second plunge without a new G00 cuts a slot of its own.
    auto& slot_lines = reader.out.report.slot_lines;
    slot_lines.push_back(modes.route_line != 0 ? modes.route_line : reader.line.number);
    modes.route_slot = reader.out.slots.size();
    reader.out.slots.push_back(
        {{{modes.at->x, modes.at->y}, {}}, reader.tools.selected, slot_lines.back()});
    count_slot(reader);
    modes.route_line = 0;
    modes.plunged = true;
}

void routed_line(ReaderState& reader, int code, const Words& found, std::size_t& next) {
    if (!reader.modes.routing) {
        fail(reader, ErrorKind::TypeMismatch,
             "a routed move outside route mode: a route begins with G00");
    }
    reader.modes.at = position(reader, found, next, reader.modes.at);
    routed_move(reader, code, *reader.modes.at, arc_words(reader, found, next));
}

void routed_coordinate(ReaderState& reader, WrittenPoint to) {
    if (!reader.modes.plunged) {
        fail(reader, ErrorKind::InvalidArgument,
             "a coordinate in route mode with the tool up: the holes need G05 (drill mode) "
             "before them");
    }
    routed_move(reader, 1, to, {});
    reader.modes.at = to;
}

} // namespace drillpath::excellon
