#pragma once
// A KiCad board file's holes as KiCad's drill writer places them, read like a drill file.

#include "read/drill_file_reading.h"
#include "read/kicad_board.h"
#include "read/kicad_choices.h"

#include <string>
#include <string_view>

namespace drillpath {

/// The board's holes as read_own_format gives a drill file's: X as KiCad's drill files write
/// it, Y negated, from the origin chosen, in the program's unit; oval holes as slots; the holes
/// that `choices` leaves out dropped. Each hole's line is that of its pad or via.
ReadHoles kicad_holes(const KicadBoard& board, const std::string& name, const HoleMaking& making,
                      const BoardChoices& choices);

/// The same from the board file's bytes. Throws ConversionError naming the file and line.
ReadHoles read_kicad_holes(std::string_view bytes, const std::string& name,
                           const HoleMaking& making, const BoardChoices& choices);

} // namespace drillpath
