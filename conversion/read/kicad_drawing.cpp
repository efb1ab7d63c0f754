/*
 * Turns a board's pads into polygons and lays them, with the outline, in the frame the hole reader
 * uses, so that pads and holes line up. A pad is first shaped about the origin by local_outline,
 * then turned and moved to its place on the page. kicad_drawing passes the points through
 * KicadFileFrame, which flips Y and scales millimetres to the program's unit, and applies the sign
 * last.
 */
#include "read/kicad_drawing.h"

#include "read/kicad_geometry.h"

#include <numbers>

namespace drillpath {

namespace {

// Half a circle of radius `r` about `centre`, from `from` radians counterclockwise.
void add_half_circle(std::vector<Point>& polygon, Point centre, double r, double from) {
    constexpr int Chords = ChordsPerTurn / 2;
    for (int i = 0; i <= Chords; ++i) {
        const double angle = from + std::numbers::pi * i / Chords;
        polygon.push_back({centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)});
    }
}

// Centred on the origin, before the pad is turned.
std::vector<Point> local_outline(const KicadPad& pad) {
    const double hx = pad.size.x / 2, hy = pad.size.y / 2;
    std::vector<Point> polygon;
    if (pad.shape == "circle") {
        add_half_circle(polygon, {}, hx, 0);
        // A half includes both its ends and stops where the other begins, so its last point is
        // dropped to keep it from appearing twice.
        polygon.pop_back();
        add_half_circle(polygon, {}, hx, std::numbers::pi);
        polygon.pop_back();
    } else if (pad.shape == "oval" && hx != hy) {
        const double half = std::numbers::pi / 2;
        if (hx > hy) {
            // A 4 x 2 pad has hx 2 and hy 1: half circles of radius 1 about X 1 and X -1, whose
            // ends join into the straight sides.
            add_half_circle(polygon, {hx - hy, 0}, hy, -half);
            add_half_circle(polygon, {hy - hx, 0}, hy, half);
        } else {
            add_half_circle(polygon, {0, hy - hx}, hx, 0);
            add_half_circle(polygon, {0, hx - hy}, hx, std::numbers::pi);
        }
    } else if (pad.shape == "oval") {
        // Equal sides leave no straight part, and two full halves would double the points they
        // share.
        KicadPad round = pad;
        round.shape = "circle";
        return local_outline(round);
    } else {
        polygon = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
    }
    return polygon;
}

} // namespace

KicadFileFrame kicad_file_frame(const KicadBoard& board, const BoardChoices& choices,
                                LengthUnit program) {
    const Point origin = choices.origin == BoardOrigin::DrillPlace
                             ? board.drill_place_origin.value_or(Point{})
                             : Point{};
    return {origin, program == LengthUnit::Inch ? 1 / 25.4 : 1.0};
}

std::vector<Point> pad_outline(const KicadPad& pad) {
    std::vector<Point> polygon = local_outline(pad);
    for (Point& p : polygon) {
        // The turn is about the origin, so the move must come second.
        p = moved(turned(p, pad.angle), pad.at);
    }
    return polygon;
}

BoardDrawing kicad_drawing(const KicadBoard& board, const HoleMaking& making,
                           const BoardChoices& choices) {
    BoardDrawing drawing;
    for (const KicadPad& pad : board.pads) {
        drawing.pads.push_back(pad_outline(pad));
    }
    drawing.outline = board.outline_drawings;
    const KicadFileFrame frame = kicad_file_frame(board, choices, making.program);
    const double sign = making.sign;
    drawing.move_points([&](Point p) {
        const Point at = frame.in_file(p);
        return Point{at.x * sign, at.y * sign};
    });
    return drawing;
}

} // namespace drillpath
