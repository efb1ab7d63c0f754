#pragma once

#include "common/length_unit.h"
#include "place/alignment.h"
#include "place/board_fit.h"
#include "place/placement.h"

#include <optional>
#include <string>
#include <vector>

namespace drillpath {

/// The holes placed and, where asked, aligned to the board on the bed.
struct PlacedBoard {
    std::vector<Reference> references;
    /// Measured on the PC: the fit that takes the placed holes onto the board.
    std::optional<BoardFit> fit;
    double tolerance = 0; ///< of the blunder check, in the program's unit
    /// What was applied and, with an alignment, the references, the fit and its figures.
    std::vector<std::string> report;
    /// The same in short, as comment lines of the program after the starter lines, the fit's
    /// first.
    std::vector<std::string> comments;
    /// What the alignment cannot check, for the summary and the report.
    std::vector<std::string> warnings;
    /// The fit in one line, the summary's first: the turn and the move; empty without one.
    std::string fit_line;
    double max_turn = DefaultMaxTurn; ///< of the fit, in degrees either way
};

/// Places `holes` (mirror, origin), chooses or finds the references and, with measured
/// positions, fits them and checks the fit; `files` are the drill files' names, by
/// ListedHole::file. Throws ConversionError naming the first file, the reference or the option.
PlacedBoard place_board(std::vector<ListedHole>& holes, const Placement& placement,
                        const Alignment& alignment, std::optional<LengthUnit> unit,
                        const std::vector<std::string>& files);

} // namespace drillpath
