#pragma once
// The read stage: drill files to holes, by their own format or as a legacy list.

#include "common/hole.h"
#include "common/length_unit.h"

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

/// The holes of a drill file read by its own format (Excellon), in the program's unit, each
/// coordinate times `sign` and rounded once. Throws ConversionError naming the file or line.
ReadHoles read_own_format(std::string_view bytes, const std::string& name, LengthUnit program,
                          float sign);

/// With a multiplier chosen: the hint that the file declares in its header what "From the file"
/// reads it by; empty when it does not, or does not read cleanly so.
std::string format_hint(std::string_view bytes, const std::string& name,
                        std::optional<LengthUnit> program);

} // namespace drillpath
