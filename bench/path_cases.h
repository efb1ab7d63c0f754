#pragma once

#include "read/hole_line.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace drillpath::bench {

/// Holes in millimetres and where the tour starts: the last frame corner (least X, greatest Y).
struct Board {
    std::vector<Hole> holes;
    Hole start;
};

/// The holes of a published drill file in millimetres, in file order, read as the tool reads
/// them (EAGLE's `*.xln` with the multiplier 0.001, the others by their own format); nullopt
/// where the file cannot be read.
std::optional<Board> board_holes(const std::filesystem::path& file);

/// The published boards' folder beside the project.
std::filesystem::path published_boards();

/// The TSPLIB drilling problems' folder beside the project.
std::filesystem::path tsplib_boards();

/// The TSPLIB drilling problems the project keeps (bench/tsplib).
std::filesystem::path kept_tsplib_boards();

/// `count` holes spread evenly over 100 × 160 mm, the same for the same seed.
Board uniform_board(int count, unsigned seed);

/// 40 parts of 2 × 20 pins at 2.54 mm, apart from each other, and 400 vias over 220 × 160 mm:
/// 2000 holes, the same for the same seed.
Board clustered_board(unsigned seed);

/// 14 patches of up to 17 × 17 holes at 0.4 to 1.2 mm, about seven in ten of a patch's places
/// drilled, and 60 lone holes, all over 300 × 300 mm: which patch follows which sets most of the
/// travel. The same for the same seed; in order of X, then Y, each place once.
Board patches_board(unsigned seed);

} // namespace drillpath::bench
