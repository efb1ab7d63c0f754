#pragma once
// Gerber X2 drill files (a drill file function, round and oval holes, drawn slots): the same
// holes as read_own_format gives of an Excellon file.

#include "common/length_unit.h"
#include "read/drill_file_reading.h"

#include <string>
#include <string_view>

namespace drillpath {

/// The holes of a Gerber drill file in the program's unit, each coordinate times `sign`: a
/// flash of a round aperture is a hole; a draw of one from where D02 moved, and a flash of an
/// oval aperture or of a macro of one line with round ends, is a slot, made as `slot_mode` says.
/// Throws ConversionError naming the file and line of anything else a Gerber file may hold.
ReadHoles read_gerber_drill(std::string_view bytes, const std::string& name, LengthUnit program,
                            float sign, SlotMode slot_mode = SlotMode::Leave,
                            double slot_drill_under = 0);

} // namespace drillpath
