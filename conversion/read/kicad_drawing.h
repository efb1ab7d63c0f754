#pragma once
// A KiCad board's pads and outline, to be drawn under its holes.

#include "common/board_drawing.h"
#include "read/drill_file_reading.h"
#include "read/kicad_board.h"
#include "read/kicad_choices.h"

#include <vector>

namespace drillpath {

/// Where KiCad's drill files put a point of the board: X as on the board, Y upwards, from the
/// origin chosen, in the program's unit.
struct KicadFileFrame {
    Point origin;
    double scale = 1;

    Point in_file(Point at) const { return {(at.x - origin.x) * scale, (origin.y - at.y) * scale}; }
};

KicadFileFrame kicad_file_frame(const KicadBoard& board, const BoardChoices& choices,
                                LengthUnit program);

/// The pad's copper as a polygon on KiCad's page, turned with the pad: a circle and an oval in
/// chords, every other shape as its box.
std::vector<Point> pad_outline(const KicadPad& pad);

/// The board's pads and outline where kicad_holes puts its holes: in the file's frame, each
/// coordinate times the sign.
BoardDrawing kicad_drawing(const KicadBoard& board, const HoleMaking& making,
                           const BoardChoices& choices);

} // namespace drillpath
