#pragma once

#include "common/conversion_error.h"
#include "common/hole.h"
#include "common/length_unit.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drillpath {

/// The most holes one run can order and drill.
inline constexpr int MaxHoles = 9998;

/// The failure for a drill file that holds more holes than a run can drill; `place` names the
/// line of the first hole too many.
ConversionError too_many_holes(std::string place);

/// What the reader made of a drill list.
struct DrillList {
    std::vector<ListedHole> holes; ///< in reading order, scaled
    std::string received;          ///< the lines read, each followed by CR LF
    /// Why the list cannot be drilled; then `received` ends with the line at fault.
    std::optional<ConversionError> failure;
};

/// A drill file as the Received pane shows it: every line followed by CR LF.
std::string received_text(std::string_view bytes);

/// Reads a legacy drill list: every line that begins with "X" is a hole, scaled by `factor`;
/// `name` names the list in messages. A list without holes is no failure here.
DrillList read_drill_list(std::string_view bytes, float factor, const std::string& name);

/// The widest span of holes a board can have: 1 m.
inline constexpr double MostBoardMillimetres = 1000.0;

/// Throws ConversionError naming the file where a legacy reading of an Excellon-like file
/// (shows_excellon_signs) spans more than a board can, in `unit` (millimetres when unknown):
/// then the file is surely read by the wrong format. A plain list keeps whatever span it has.
void refuse_unlikely_board(const std::vector<ListedHole>& holes, std::string_view bytes,
                           const std::string& name, std::optional<LengthUnit> unit);

} // namespace drillpath
