#pragma once
// The common vocabulary of every stage: holes, the path, errors, numbers as text, units.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace drillpath {

/// A place to drill, in the program's unit.
struct Hole {
    float x = 0.0f;
    float y = 0.0f;
    friend bool operator==(const Hole&, const Hole&) = default;
};

/// What the drill file says of a hole's copper, where it says anything.
enum class Plating : std::uint8_t { Unknown, Plated, NonPlated };

/// A hole and the line of the drill file it came from, for messages, with its tool where the
/// file names one and the file where a run drills several.
struct ListedHole {
    Hole at;
    std::size_t line = 0;
    int tool = 0;           ///< the file's own tool number; 0 for none
    std::uint32_t file = 0; ///< which of the run's drill files, from 0
    Plating plating = Plating::Unknown;
    friend bool operator==(const ListedHole&, const ListedHole&) = default;
};

/// The bounding box of some holes.
struct Extents {
    float min_x = 0.0f;
    float max_x = 0.0f;
    float min_y = 0.0f;
    float max_y = 0.0f;
};

/// The bounding box of `holes`, which must not be empty.
template <typename Holes, typename At> Extents extents_of(const Holes& holes, At at) {
    const Hole first = at(holes.front());
    Extents box{first.x, first.x, first.y, first.y};
    for (const auto& hole : holes) {
        const Hole h = at(hole);
        box.min_x = std::min(box.min_x, h.x);
        box.max_x = std::max(box.max_x, h.x);
        box.min_y = std::min(box.min_y, h.y);
        box.max_y = std::max(box.max_y, h.y);
    }
    return box;
}

} // namespace drillpath
