#pragma once

#include "common/hole.h"
#include "common/length_unit.h"

#include <map>
#include <string>
#include <vector>

namespace drillpath {

/// The holes of a board's drill files, drilled as one.
struct OneBoard {
    std::vector<ListedHole> holes;
    std::vector<std::string> report;   ///< which holes were left out, for people
    std::vector<std::string> comments; ///< the same, as comment lines of the program
};

/// `holes` (in file order) with every hole of a later file that an earlier file holds too left
/// out: the same size to a tenth of a micrometre, at most 1 µm apart. Merged exports write a
/// hole in more than one file. Each hole of an earlier file stands for at most one of each
/// later file, the nearest (of two as near, the one read first), so that holes a file repeats
/// stay as they are. `diameters` holds each file's tools (by ListedHole::file), `names` each
/// file's name.
OneBoard drill_same_holes_once(const std::vector<ListedHole>& holes,
                               const std::vector<std::map<int, double>>& diameters,
                               const std::vector<std::string>& names, LengthUnit unit);

} // namespace drillpath
