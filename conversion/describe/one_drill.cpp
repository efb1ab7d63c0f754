#include "describe/one_drill.h"

#include "common/number_text.h"

#include <set>

namespace drillpath {

std::string one_drill_note(const BoardHoles& board, LengthUnit unit) {
    std::set<float> sizes;
    for (const ListedHole& hole : board.holes) {
        const auto& tools = board.diameters.at(hole.file);
        if (const auto tool = tools.find(hole.tool); tool != tools.end()) {
            sizes.insert(static_cast<float>(tool->second));
        }
    }
    if (sizes.size() < 2) {
        return {};
    }
    const std::size_t slots = board.slot_plunges.size();
    return std::to_string(sizes.size()) + " drill sizes (" + float_text(*sizes.begin()) + "–" +
           float_text(*sizes.rbegin()) + " " + std::string(unit_symbol(unit)) +
           ") go with one drill" +
           (slots == 0 ? ""
                       : ", " + count_of(slots, "drilled slot", "drilled slots") + " among them") +
           ": choose Tool by tool (--tools) for a tool change a size";
}

} // namespace drillpath
