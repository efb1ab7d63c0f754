#include "place/slot_placement.h"

#include "cut/tool_path.h"

namespace drillpath {

std::vector<Point> slot_ends(const std::vector<BoardSlot>& slots) {
    std::vector<Point> ends;
    for (const BoardSlot& slot : slots) {
        ends.push_back(slot.path.start);
        for (const Move& move : slot.path.moves) {
            ends.push_back(move.to);
        }
    }
    return ends;
}

void place_slots(std::vector<BoardSlot>& slots, const std::vector<ListedHole>& holes,
                 const Placement& placement) {
    if (slots.empty()) {
        return;
    }
    const PlaneMap map = placement_map(holes, slot_ends(slots), placement);
    for (BoardSlot& slot : slots) {
        slot.path = transformed(slot.path, map);
    }
}

} // namespace drillpath
