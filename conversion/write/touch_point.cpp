/*
 * Refuses a touch point on the copper that lies too near a hole. The holes come as one flat
 * sequence and their diameters by group, so a single pass over the holes steps through the groups
 * beside it. The first hole too near ends the pass with an error.
 */
#include "write/touch_point.h"

#include "common/conversion_error.h"
#include "common/number_text.h"

#include <algorithm>
#include <cmath>

namespace drillpath {

void check_touch_point(const TouchSettings& touch, const DrillPath& path, const std::string& file) {
    if (touch.contact != Contact::Copper) {
        return;
    }
    const double margin = touch.unit == LengthUnit::Inch ? 0.02 : 0.5;
    double largest = 0;
    for (const PathGroup& group : path.groups) {
        largest = std::max(largest, group.diameter);
    }
    std::size_t n = 0;
    std::size_t group = 0;
    std::size_t group_end = path.groups.empty() ? path.holes.size() : path.groups[0].count;
    for (const Hole& hole : path.holes) {
        ++n;
        // A loop, since a group may count 0 holes: with counts 2, 0, 3 the third hole passes two
        // ends of 2 and stops at 5. Holes beyond the counts stay with the last group.
        while (n > group_end && group + 1 < path.groups.size()) {
            group_end += path.groups[++group].count;
        }
        const double radius = path.groups.empty() ? 0 : path.groups[group].diameter / 2;
        // In millimetres, a 1 mm hole and a largest bit of 3 mm give 0.5 + 1.5 + 0.5 = 2.5; a
        // point exactly that far away passes.
        const double keep_out = radius + largest / 2 + margin;
        const double apart = std::hypot(hole.x - touch.point.x, hole.y - touch.point.y);
        if (apart < keep_out) {
            throw ConversionError(
                ErrorKind::InvalidArgument, file,
                "the point X" + float_text(static_cast<float>(touch.point.x)) + " Y" +
                    float_text(static_cast<float>(touch.point.y)) + " lies " +
                    fixed_text(apart, 3) + " " + std::string(unit_symbol(touch.unit)) +
                    " from hole " + std::to_string(n) + " at X" + float_text(hole.x) + " Y" +
                    float_text(hole.y) + ", within its keep-out of " + fixed_text(keep_out, 3) +
                    ": choose copper clear of every hole");
        }
    }
}

} // namespace drillpath
