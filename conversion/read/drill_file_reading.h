#pragma once
// The read stage: drill files to holes, by their own format or as a legacy list.

#include "common/hole.h"
#include "common/length_unit.h"
#include "read/excellon_format.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drillpath {

/// The holes of a drill file, and what is to be said about how they were read.
struct ReadHoles {
    std::vector<ListedHole> holes;
    std::map<int, double> diameters; ///< of the file's tools, in the program's unit
    std::vector<std::string> report;
    std::vector<std::string> comments;
};

/// The holes of a drill file read by its own format (Excellon) and what `stated` adds to it,
/// in the program's unit, each coordinate times `sign` and rounded once. Throws
/// ConversionError naming the file or line, also where a coordinate cannot be written as read.
ReadHoles read_own_format(std::string_view bytes, const std::string& name, LengthUnit program,
                          float sign, const excellon::StatedFormat& stated = {});

/// Whether the file declares its format cleanly: it reads by a unit declared in its header
/// and a number form of its own (decimal points, a zero rule or digits), with nothing assumed
/// and nothing stated. Such a file is read "From the file" when no multiplier is chosen.
bool declares_format_cleanly(std::string_view bytes, const std::string& name,
                             LengthUnit program = LengthUnit::Millimetre);

/// With a multiplier chosen: the hint that the file declares in its header what "From the file"
/// reads it by; empty when it does not, or does not read cleanly so.
std::string format_hint(std::string_view bytes, const std::string& name,
                        std::optional<LengthUnit> program);

} // namespace drillpath
