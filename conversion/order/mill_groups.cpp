#include "order/mill_groups.h"

#include "common/conversion_error.h"
#include "cut/milled_cut.h"

namespace drillpath {

namespace {

MillGroup& group_of(std::map<std::int64_t, MillGroup>& by_mill, const Bit& mill, LengthUnit unit) {
    MillGroup& group = by_mill[mill.size];
    group.diameter = from_tenth_microns(mill.size, unit);
    group.tool = mill.number;
    return group;
}

} // namespace

std::vector<MillGroup> mill_groups(const std::vector<MilledSize>& sizes, const BoardHoles& board,
                                   const std::vector<Bit>& bits, LengthUnit unit,
                                   const std::string& bits_name) {
    std::map<std::int64_t, MillGroup> by_mill;
    for (const MilledSize& size : sizes) {
        MillGroup& group = group_of(by_mill, size.mill, unit);
        for (const ListedHole& hole : size.size.holes) {
            const double diameter = board.diameters[hole.file].at(hole.tool);
            group.cuts.push_back(
                {mill_hole({hole.at.x, hole.at.y}, diameter, group.diameter), group.diameter});
            group.file_tools.try_emplace({hole.file, hole.tool},
                                         FileTool{hole.file, hole.tool, diameter, 1});
        }
    }
    for (const BoardSlot& slot : board.slots) {
        const double width = board.diameters[slot.file].at(slot.tool);
        const Bit* mill = mill_for(bits, to_tenth_microns(width, unit));
        if (!mill) {
            throw ConversionError(ErrorKind::InvalidArgument,
                                  line_place(board.names[slot.file], slot.line),
                                  "a slot " + bit_length_text(to_tenth_microns(width, unit), unit) +
                                      " wide, narrower than every mill of " + bits_name +
                                      ": add a narrower mill, or drill the slots");
        }
        MillGroup& group = group_of(by_mill, *mill, unit);
        group.cuts.push_back({mill_route(slot.path, width, group.diameter), group.diameter});
        group.file_tools.try_emplace({slot.file, slot.tool},
                                     FileTool{slot.file, slot.tool, width, 1});
    }
    std::vector<MillGroup> groups;
    for (auto& [size, group] : by_mill) {
        groups.push_back(std::move(group));
    }
    return groups;
}

} // namespace drillpath
