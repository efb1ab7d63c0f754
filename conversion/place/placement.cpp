#include "place/placement.h"

#include <algorithm>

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

PlaneMap placement_map(const std::vector<ListedHole>& holes, const std::vector<Point>& others,
                       const Placement& placement) {
    PlaneMap map;
    map.xx = placement.mirror == Mirror::LeftRight ? -1 : 1;
    map.yy = placement.mirror == Mirror::TopBottom ? -1 : 1;
    if (placement.origin != Origin::LowerLeft || (holes.empty() && others.empty())) {
        return map;
    }
    // Negation is exact, so these are the corners place_holes finds.
    double min_x = 0;
    double min_y = 0;
    bool first = true;
    const auto take = [&](double x, double y) {
        min_x = first ? map.xx * x : std::min(min_x, map.xx * x);
        min_y = first ? map.yy * y : std::min(min_y, map.yy * y);
        first = false;
    };
    if (!holes.empty()) {
        for (const ListedHole& hole : holes) {
            take(hole.at.x, hole.at.y);
        }
    } else {
        for (const Point p : others) {
            take(p.x, p.y);
        }
    }
    map.dx = -min_x;
    map.dy = -min_y;
    return map;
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
