#pragma once

#include "common/hole.h"
#include "common/length_unit.h"
#include "common/tool_path.h"
#include "read/excellon_format.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace drillpath {

/// A tool the file defines or selects.
struct DrillTool {
    int number = 0;        ///< the file's own number (T1 → 1, T01 → 1, T067 → 67)
    double diameter = 0;   ///< in the program's unit; 0 when the file gives none
    std::size_t line = 0;  ///< where it was defined (or first selected)
    std::size_t holes = 0; ///< holes read with it
    std::size_t slots = 0; ///< slots and routes read with it
    /// What the file says of its holes' copper: of this tool, else of the whole file.
    Plating plating = Plating::Unknown;
    friend bool operator==(const DrillTool&, const DrillTool&) = default;
};

struct DrillHole {
    double x = 0, y = 0;  ///< in the program's unit, exactly as the file says (no sign change)
    int tool = 0;         ///< the file's tool number in force; 0 = none selected
    std::size_t line = 0; ///< the line it came from, from 1
    /// The value of the last digit written of x and of y, in the program's unit.
    double x_step = 0, y_step = 0;
    friend bool operator==(const DrillHole& a, const DrillHole& b) {
        return a.x == b.x && a.y == b.y && a.tool == b.tool && a.line == b.line;
    }
};

/// What was understood, for people.
struct ExcellonReport {
    LengthUnit unit = LengthUnit::Millimetre; ///< the file's unit (the last one in force)
    std::string unit_from;                    ///< "header line 7: METRIC", "line 12: M72"
    std::string number_form;                  ///< "decimal points", "implied digits 3:3, …"
    std::string form_from;                    ///< where the number form was declared
    bool unit_in_header = false;              ///< the unit was declared inside an M48 header
    std::string header_end; ///< where a header that no % or M95 closes ended, or empty
    /// Every unit in force in turn, with where it was declared: more than one in a file that
    /// changes its unit.
    std::vector<std::pair<LengthUnit, std::string>> unit_sections;
    /// The file itself declares how its numbers are written: decimal points throughout, or a
    /// zero rule or digits in its header or a comment.
    bool form_declared = false;
    bool stated = false;                  ///< words of a stated file format were used
    std::vector<std::string> assumptions; ///< what was assumed where the file says nothing
    std::vector<DrillTool> tools;         ///< in the order of definition / first selection
    std::vector<std::size_t> slot_lines;  ///< the first line of every slot left out
    Plating plating = Plating::Unknown;   ///< of the whole file, as its file function says
};

/// A slot (G85) or a route (M15 … M16) that the holes leave out: the centre line of its tool.
struct DrillSlot {
    ToolPath path;        ///< in the program's unit, exactly as the file says (no sign change)
    int tool = 0;         ///< the file's tool number in force; 0 = none selected
    std::size_t line = 0; ///< its first line, as in the report's slot_lines
    friend bool operator==(const DrillSlot&, const DrillSlot&) = default;
};

struct ExcellonReading {
    std::vector<DrillHole> holes; ///< in file order
    ExcellonReport report;
    std::vector<DrillSlot> slots; ///< in file order, one for each of the report's slot_lines
};

/// Reads an Excellon drill file; coordinates and diameters come out in `program_unit`.
/// Numbers are the nearest doubles to the decimals written; inches become millimetres by the
/// exact product with 25.4, millimetres become inches by one division by 25.4.
/// `stated` gives what the file leaves out; a declaration of the file that contradicts it is an
/// error. Throws ConversionError naming "NAME line N" (or NAME) for anything it cannot read
/// safely, also for a file with no hole and no slot and, unless `slots_alone` (the slots are
/// made, or the board's other files hold its holes), for a file of slots alone.
ExcellonReading read_excellon(std::string_view text, const std::string& name,
                              LengthUnit program_unit, const excellon::StatedFormat& stated = {},
                              bool slots_alone = false);

} // namespace drillpath
