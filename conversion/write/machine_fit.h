#pragma once
// The program that fits itself to the board at the machine (LinuxCNC): the references taken
// from the global parameters that o<drillpath_ref> sets in MDI, every move an expression of the
// fit.

#include "common/drill_path.h"
#include "common/length_unit.h"
#include "common/tool_path.h"
#include "place/alignment.h"
#include "write/program_writer.h"

#include <optional>
#include <string>
#include <vector>

namespace drillpath {

struct MachineFit {
    std::vector<Reference> references;
    bool scale = false;
    double tolerance = 0;             ///< in the program's unit
    double max_turn = DefaultMaxTurn; ///< in degrees either way
    std::optional<LengthUnit> unit;
};

/// Before the frame: the checks that every reference is measured and fresh, each machine
/// position taken into the program's coordinates through the offsets in force, the fit, and the
/// blunder check; each failure an (ABORT, …) naming the reference. In the screen's preview
/// (#<_task> 0) the fit is the file's own placement.
void add_machine_fit(ProgramText& text, const MachineFit& fit);

/// "X[…] Y[…]": the coordinate line of a position of the file through the fit, CR LF.
void append_fitted_coordinate_line(std::string& out, Hole at);

/// The moves of a cut (as move_words writes them) through the fit: each end and centre turned
/// (and scaled) with the board, set as parameters on lines of their own, so that no line grows
/// beyond what LinuxCNC reads; the turn keeps every arc's direction and its two radii alike.
std::vector<std::string> fitted_move_lines(const ToolPath& path, LengthUnit unit);

/// After the last hole: the references marked used, so that a second board needs new ones.
void add_machine_fit_end(ProgramText& text, const MachineFit& fit);

} // namespace drillpath
