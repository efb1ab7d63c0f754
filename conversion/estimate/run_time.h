#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace drillpath {

struct DrillPath;
struct Machine;
struct MillBlock;
struct TouchBlocks;

/// How long a program keeps the machine busy, and how often it stops for the operator.
struct RunTime {
    double seconds = 0;
    /// M0, M1 and M60 pauses and M6 tool changes; the waits are not in `seconds`, a tool
    /// change's travel to the machine's tool change position is.
    std::size_t stops = 0;
};

/// The run time of a program from its own moves, each from standstill to standstill and as
/// long as its slowest axis needs: G0 (also before any motion is named) at the machine's top
/// speeds, G1, G2 and G3 at F a minute where the axes allow it, G4 P dwells, from X0 Y0 Z0 in
/// the program's coordinates, which are taken for the machine's; G20 / G21 (the machine's unit
/// before either), G90 / G91 and G17 / G18 / G19 followed. An arc is as long as its turn about
/// its centre (I, J, K from its start, or from zero after G90.1; or by R), a helix's rise and
/// G2 / G3 P's turns counted; an axis caps it where the arc runs most along it. Comments and
/// words it does not know take no time; M2 or M30 ends the program.
RunTime estimate_run_time(std::string_view program, const Machine& machine);

/// What add_starter, add_holes and add_finisher (write/program_writer.h) write a program from.
struct ProgramSource {
    const std::vector<std::string>& starter;
    const DrillPath& path;
    const std::vector<std::string>& drill;
    const std::vector<std::string>& tool_change;
    const MillBlock& mill;
    const std::vector<std::string>& finisher;
    /// The touches as plain moves (estimated_touch_blocks), where the program touches.
    const TouchBlocks* touches = nullptr;
};

/// The run time of the program that `program` writes with plain coordinates, as
/// estimate_run_time gives for its text, to the bit, without the text: each snippet's lines read
/// once, the coordinates as the program writes them. Comments take no time, so what the program
/// says between the starter and the frame is left out; so are the expressions of a program
/// fitted at the machine (write/machine_fit.h), which only the machine can work out: such a
/// program is estimated at the file's positions.
RunTime estimate_run_time(const ProgramSource& program, const Machine& machine);

/// "about 14 min 20 s, plus 18 stops".
std::string run_time_text(const RunTime& time);

/// "run time about 14 min 20 s, plus 18 stops, for mill.ini": the line of the summaries; the
/// defaults are named where no INI file was given.
std::string run_time_line(const RunTime& time, const Machine& machine);

} // namespace drillpath
