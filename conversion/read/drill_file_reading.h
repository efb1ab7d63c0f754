#pragma once
// The read stage: drill files to holes, by their own format or as a legacy list.

#include "common/conversion_error.h"
#include "common/hole.h"
#include "common/length_unit.h"
#include "read/excellon_format.h"
#include "read/excellon_reader.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drillpath {

/// What becomes of the slots and routes of a drill file.
enum class SlotMode {
    Leave, ///< left out, and said so
    Drill, ///< straight ones drilled along their centre lines (slot_plunges)
    Mill,  ///< milled with the mills of Bits.cfg
};

/// The holes of a drill file, and what is to be said about how they were read.
struct ReadHoles {
    /// Drilling slots: each slot's plunges after the holes, in their order, with the slot's
    /// line and tool.
    std::vector<ListedHole> holes;
    /// The first line of every slot drilled, whose plunges keep their order.
    std::vector<std::size_t> drilled_slot_lines;
    /// The first line of every slot left out.
    std::vector<std::size_t> left_slot_lines;
    /// Milling slots: the slots and routes, each coordinate times the sign, in file order.
    std::vector<DrillSlot> slots;
    std::map<int, double> diameters; ///< of the file's tools, in the program's unit
    std::vector<std::string> report;
    std::vector<std::string> comments;
};

/// The holes of a drill file read by its own format (Excellon) and what `stated` adds to it,
/// in the program's unit, each coordinate times `sign` and rounded once. Throws
/// ConversionError naming the file or line, also where a coordinate cannot be written as read,
/// and, drilling or milling slots, a slot with no tool of a known size and, drilling them, a
/// curved route. A file of slots alone is read, whatever becomes of them: whether anything is
/// left to drill is for its board to say.
/// Drilled slots are spaced for a drill `slot_drill_under` smaller than their own, the
/// smallest bit that may drill them.
ReadHoles read_own_format(std::string_view bytes, const std::string& name, LengthUnit program,
                          float sign, const excellon::StatedFormat& stated = {},
                          SlotMode slot_mode = SlotMode::Leave, double slot_drill_under = 0);

/// How a reading's holes are made: in the program's unit, each coordinate times the sign, the
/// slots as read_own_format makes them.
struct HoleMaking {
    LengthUnit program = LengthUnit::Millimetre;
    float sign = 1.0f;
    SlotMode slot_mode = SlotMode::Leave;
    double slot_drill_under = 0;
};

/// The report's lines of how a file was read, its tools and the slots left out.
using ReadingWords = std::function<std::vector<std::string>(const ExcellonReport&)>;

/// The holes of a reading by a file's own format (Excellon's, or a board's made into one), as
/// read_own_format gives them; `words` gives the report, once the slots made are taken out of
/// those left out.
ReadHoles holes_of_reading(ExcellonReading reading, const std::string& name,
                           const HoleMaking& making, const ReadingWords& words);

/// How a file declares its format, from one reading by it with nothing stated.
struct FormatDeclaration {
    bool clean = false; ///< as declares_format_cleanly says
    /// Where its header's unit line declares the zero rule too ("INCH,LZ") but the reading fails
    /// on a line: that failure, which names the line, as a legacy reading of it would not.
    std::optional<ConversionError> defect;
};
FormatDeclaration format_declaration(std::string_view bytes, const std::string& name,
                                     LengthUnit program);

/// Whether the file declares its format cleanly: it reads by a unit declared in its header
/// and a number form of its own (decimal points, a zero rule or digits), with nothing assumed
/// and nothing stated. Such a file is read "From the file" when no multiplier is chosen.
bool declares_format_cleanly(std::string_view bytes, const std::string& name,
                             LengthUnit program = LengthUnit::Millimetre);

/// With a multiplier chosen: the hint that the file declares in its header what "From the file"
/// reads it by; empty when it does not, or does not read cleanly so.
std::string format_hint(std::string_view bytes, const std::string& name,
                        std::optional<LengthUnit> program);

/// A failure of the file read as a legacy list with the advice that fits it: "choose a smaller
/// multiplier" becomes "choose From the file" where the file declares its own format.
ConversionError with_format_advice(const ConversionError& error, std::string_view bytes,
                                   const std::string& name, std::optional<LengthUnit> program);

} // namespace drillpath
