#include "place/drawing_placement.h"

#include "cut/tool_path.h"
#include "place/slot_placement.h"

namespace drillpath {

void place_drawing(BoardDrawing& drawing, const std::vector<ListedHole>& holes,
                   const std::vector<BoardSlot>& slots, const Placement& placement) {
    if (drawing.empty()) {
        return;
    }
    const PlaneMap map = placement_map(holes, slot_ends(slots), placement);
    drawing.move_points([&map](Point p) { return mapped(p, map); });
}

} // namespace drillpath
