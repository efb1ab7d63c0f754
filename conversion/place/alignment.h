#pragma once
// What an alignment to the board on the bed is asked to do, and the references it uses.

#include "common/hole.h"
#include "common/point.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drillpath {

/// A board laid on the bed by eye lies within this many degrees of square.
inline constexpr double DefaultMaxTurn = 10;

struct Alignment {
    /// 0 for none; else 2, 3 or 4 references, chosen unless `holes` names them.
    std::size_t count = 0;
    /// "LINE", "FILE:LINE", "LINE#k": the references named, in order; empty to choose them.
    std::vector<std::string> holes;
    /// Fit one uniform scale too (toner or film shrink), within ±1 %.
    bool scale = false;
    /// The controller's positions over each reference, in the program's unit; nothing to
    /// take them at the machine (LinuxCNC) instead.
    std::optional<std::vector<Point>> measured;
    /// The blunder check's limit, in the program's unit; nothing for 0.1 mm (0.004 in).
    std::optional<double> tolerance;
    /// The largest turn of the board, either way, that a fit accepts, in degrees; nothing for
    /// DefaultMaxTurn.
    std::optional<double> max_turn;

    bool on() const { return count != 0 || !holes.empty(); }
};

/// A reference hole: R1 is references[0].
struct Reference {
    std::size_t hole = 0;   ///< its index among the holes read
    std::size_t line = 0;   ///< of the drill file
    std::size_t repeat = 0; ///< the k of "LINE#k" where its line places several holes; else 0
    Hole placed;            ///< as placed, before any fit
    Hole at;                ///< where the program drills it (the fit applied where it is known)
    /// Its drill file's name where the run reads several files; empty where it reads one.
    std::string file;
};

/// "12", "12#3", "board-NPTH.drl:12" with several files: the reference as --align-holes
/// names it.
std::string reference_name(const Reference& reference);

/// "X1,Y1 X2,Y2 …": the measured positions as typed. Throws ConversionError (invalid argument)
/// naming `place`.
std::vector<Point> measured_from_text(std::string_view text, const std::string& place);

/// A largest turn as typed: degrees above 0 and at most 180. Throws ConversionError (invalid
/// argument) naming `place`.
double max_turn_from_text(std::string_view text, const std::string& place);

/// "12,40#2, board.drl:7": the names of --align-holes, split at commas and blanks.
std::vector<std::string> reference_names_from_text(std::string_view text);

} // namespace drillpath
