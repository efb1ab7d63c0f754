#include "order/same_holes.h"

#include "common/comment_text.h"
#include "common/number_text.h"
#include "read/reading_report.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace drillpath {

namespace {

// 1 µm, and the grid that finds the holes that near, in tenths of a micrometre.
constexpr double Reach = 10;

// A place in whole tenths of a micrometre, held as doubles: a coordinate may be far beyond
// what a whole number type holds, and such places still compare exactly.
struct Place {
    double x;
    double y;
};

} // namespace

OneBoard drill_same_holes_once(const std::vector<ListedHole>& holes,
                               const std::vector<std::map<int, double>>& diameters,
                               const std::vector<std::string>& names, LengthUnit unit) {
    const auto size_of = [&](const ListedHole& hole) {
        const auto& tools = diameters.at(hole.file);
        const auto tool = tools.find(hole.tool);
        return tool == tools.end() ? std::int64_t{0} : to_tenth_microns(tool->second, unit);
    };
    const auto per = static_cast<double>(tenth_microns_per(unit));
    const auto place_of = [per](const ListedHole& hole) {
        return Place{std::nearbyint(hole.at.x * per), std::nearbyint(hole.at.y * per)};
    };

    OneBoard board;
    board.holes.reserve(holes.size());
    std::map<std::pair<double, double>, std::vector<std::size_t>> grid; // into kept
    std::vector<std::uint32_t> taken_by; // the last later file that a kept hole stood for
    // The lines left out, by the file they are of and the earlier file that holds them.
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::vector<std::size_t>> left_out;
    for (const ListedHole& hole : holes) {
        const Place at = place_of(hole);
        const std::int64_t size = size_of(hole);
        const double cx = std::floor(at.x / Reach);
        const double cy = std::floor(at.y / Reach);
        // The nearest hole of an earlier file that stands for none of this file yet; of two
        // as near, the one read first.
        std::size_t same = board.holes.size();
        double nearest = Reach * Reach;
        for (double dx = -1; dx <= 1; ++dx) {
            for (double dy = -1; dy <= 1; ++dy) {
                const auto cell = grid.find({cx + dx, cy + dy});
                if (cell == grid.end()) {
                    continue;
                }
                for (const std::size_t k : cell->second) {
                    const ListedHole& kept = board.holes[k];
                    const Place there = place_of(kept);
                    const double ex = there.x - at.x;
                    const double ey = there.y - at.y;
                    if (std::fabs(ex) > Reach || std::fabs(ey) > Reach) {
                        continue;
                    }
                    const double distance = ex * ex + ey * ey;
                    if (kept.file < hole.file && taken_by[k] != hole.file &&
                        size_of(kept) == size &&
                        (distance < nearest || (distance == nearest && k < same))) {
                        same = k;
                        nearest = distance;
                    }
                }
            }
        }
        if (same < board.holes.size()) {
            taken_by[same] = hole.file;
            left_out[{hole.file, board.holes[same].file}].push_back(hole.line);
            continue;
        }
        grid[{cx, cy}].push_back(board.holes.size());
        taken_by.push_back(hole.file);
        board.holes.push_back(hole);
    }
    for (const auto& [files, lines] : left_out) {
        const auto [later, earlier] = files;
        const std::string holes_text = count_of(lines.size(), "hole", "holes");
        const std::string later_text = "file " + std::to_string(later + 1);
        const std::string earlier_text = "file " + std::to_string(earlier + 1);
        board.report.push_back(
            holes_text + " of " + later_text + " (" + names[later] + ", " + line_list(lines, 50) +
            ") " + (lines.size() == 1 ? "is a hole" : "are holes") + " of " + earlier_text + " (" +
            names[earlier] + ") too, of the same size within 1 µm: drilled once");
        board.comments.push_back(comment_line(holes_text + " of " + later_text +
                                              " drilled once, as " + earlier_text +
                                              " holds them too: " + line_list(lines, 20)));
    }
    return board;
}

} // namespace drillpath
