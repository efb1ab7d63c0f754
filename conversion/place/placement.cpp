#include "place/placement.h"

namespace drillpath {

void place_holes(std::vector<ListedHole>& holes, const Placement& placement) {
    if (holes.empty()) {
        return;
    }
    for (ListedHole& hole : holes) {
        if (placement.mirror == Mirror::LeftRight) {
            hole.at.x = -hole.at.x;
        } else if (placement.mirror == Mirror::TopBottom) {
            hole.at.y = -hole.at.y;
        }
    }
    if (placement.origin == Origin::LowerLeft) {
        const Extents box = extents_of(holes, [](const ListedHole& h) { return h.at; });
        for (ListedHole& hole : holes) {
            // A float difference is the exact difference rounded once.
            hole.at.x -= box.min_x;
            hole.at.y -= box.min_y;
        }
    }
}

std::string placement_text(const Placement& placement) {
    std::string text;
    if (placement.mirror == Mirror::LeftRight) {
        text = "mirrored left-right, every X negated";
    } else if (placement.mirror == Mirror::TopBottom) {
        text = "mirrored top-bottom, every Y negated";
    }
    if (placement.origin == Origin::LowerLeft) {
        text += text.empty() ? "" : ", then ";
        text += "moved so that the lower-left corner of the holes lies at X0 Y0";
    }
    return text;
}

} // namespace drillpath
