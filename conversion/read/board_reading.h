#pragma once
// A board's drill files read as one: the drill list and the board's other files, each by its
// own format, or the drill list alone as a legacy list.

#include "common/board_drawing.h"
#include "common/hole.h"
#include "common/length_unit.h"
#include "read/drill_file_reading.h"
#include "read/drill_list_reader.h"
#include "read/excellon_format.h"
#include "read/kicad_choices.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace drillpath {

/// A slot or route to be milled, and which of the board's files it is of.
struct BoardSlot : DrillSlot {
    std::uint32_t file = 0;
};

/// What the board's files hold, by ListedHole::file.
struct BoardHoles {
    std::vector<std::string> names;
    std::vector<std::map<int, double>> diameters; ///< each file's tools, in the program's unit
    std::vector<ListedHole> holes;
    /// The file and first line of every slot drilled: its holes are its plunges.
    std::set<std::pair<std::uint32_t, std::size_t>> slot_plunges;
    std::vector<BoardSlot> slots; ///< to be milled, of every file
    std::vector<std::string> report;
    std::vector<std::string> comments;
    /// Of the board files among them, in their frame as the holes are read; empty for others.
    BoardDrawing drawing;
};

/// How the board's files are read by their own format.
struct BoardReading {
    LengthUnit unit = LengthUnit::Millimetre; ///< the program's
    float sign = 1.0f;
    excellon::StatedFormat stated; ///< the drill list's, the first file's
    SlotMode slots = SlotMode::Leave;
    /// Drilled slots are spaced for a drill this much smaller than their own.
    double slot_drill_under = 0;
    BoardChoices board; ///< of a KiCad board file's holes
};

/// The files `names` read by their own format as one board; `bytes_of(i)` gives the bytes of file
/// i, asked in order as each is read. Throws ConversionError naming the file or line.
BoardHoles read_board(const std::vector<std::string>& names,
                      const std::function<std::string(std::size_t)>& bytes_of,
                      const BoardReading& reading);

/// The drill list `name` as a legacy list, times `factor`.
BoardHoles legacy_board(DrillList list, const std::string& name);

} // namespace drillpath
