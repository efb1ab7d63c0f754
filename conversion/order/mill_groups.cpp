#include "order/mill_groups.h"

#include "common/conversion_error.h"
#include "common/number_text.h"
#include "cut/milled_cut.h"
#include "cut/move_lines.h"

#include <cmath>

namespace drillpath {

namespace {

MillGroup& group_of(std::map<std::int64_t, MillGroup>& by_mill, const Bit& mill, LengthUnit unit) {
    MillGroup& group = by_mill[mill.size];
    group.diameter = from_tenth_microns(mill.size, unit);
    group.tool = mill.number;
    return group;
}

// The cuts as they are made, each refused by the line it is of where it would take too many
// passes, or where the cuts so far would take more lines than a program may have: refused
// before their text is built.
class Cutting {
  public:
    Cutting(const BoardHoles& board, LengthUnit unit, const std::string& bits_name,
            std::size_t max_lines)
        : board_(board), unit_(unit), bits_name_(bits_name), max_lines_(max_lines) {}

    void add(MillGroup& group, const Bit& mill, const ToolPath& route, double width,
             std::uint32_t file, std::size_t line, const char* kind) {
        const std::string place = line_place(board_.names[file], line);
        const double passes = cut_passes(width, group.diameter, unit_);
        if (passes > MaxPasses) {
            throw ConversionError(ErrorKind::InvalidArgument, place,
                                  std::string("a ") + kind + " " +
                                      bit_length_text(to_tenth_microns(width, unit_), unit_) +
                                      " wide would take " + fixed_text(passes, 0) +
                                      " passes of the " + bit_name(mill) + " mill, more than the " +
                                      std::to_string(MaxPasses) +
                                      " of a cut: list a wider mill in " + bits_name_);
        }
        group.cuts.push_back({mill_route(route, width, group.diameter, unit_), group.diameter});
        lines_ += move_line_count(group.cuts.back().path);
        if (lines_ > max_lines_) {
            throw too_long_program(place, "the cuts up to this one would take", lines_, max_lines_);
        }
    }

  private:
    const BoardHoles& board_;
    LengthUnit unit_;
    const std::string& bits_name_;
    std::size_t max_lines_;
    std::size_t lines_ = 0;
};

// A drilled slot's tool and plunges, in the order read: both ends first.
struct SlotPlunges {
    int tool = 0;
    std::vector<Point> at;
};

// The slot its plunges are of: from the first to the one farthest from it, its other end.
ToolPath slot_through(const std::vector<Point>& plunges) {
    const Point a = plunges.front();
    Point b = a;
    for (const Point p : plunges) {
        if (std::hypot(p.x - a.x, p.y - a.y) > std::hypot(b.x - a.x, b.y - a.y)) {
            b = p;
        }
    }
    return {a, {line_to(b)}};
}

} // namespace

std::vector<MillGroup> mill_groups(const std::vector<MilledSize>& sizes, const BoardHoles& board,
                                   const std::vector<Bit>& bits, LengthUnit unit,
                                   const std::string& bits_name, std::size_t max_lines) {
    std::map<std::int64_t, MillGroup> by_mill;
    Cutting cutting(board, unit, bits_name, max_lines);
    for (const MilledSize& size : sizes) {
        MillGroup& group = group_of(by_mill, size.mill, unit);
        // A drilled slot that no drill reaches is milled whole, not plunge by plunge.
        std::map<std::pair<std::uint32_t, std::size_t>, SlotPlunges> slots;
        for (const ListedHole& hole : size.size.holes) {
            const double diameter = board.diameters[hole.file].at(hole.tool);
            group.file_tools.try_emplace({hole.file, hole.tool},
                                         FileTool{hole.file, hole.tool, diameter, 1});
            const Point at{hole.at.x, hole.at.y};
            if (board.slot_plunges.contains({hole.file, hole.line})) {
                SlotPlunges& slot = slots[{hole.file, hole.line}];
                slot.tool = hole.tool;
                slot.at.push_back(at);
            } else {
                cutting.add(group, size.mill, {at, {}}, diameter, hole.file, hole.line, "hole");
            }
        }
        for (const auto& [key, slot] : slots) {
            const auto& [file, line] = key;
            group.whole_slots.push_back(line);
            cutting.add(group, size.mill, slot_through(slot.at),
                        board.diameters[file].at(slot.tool), file, line, "slot");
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
        cutting.add(group, *mill, slot.path, width, slot.file, slot.line, "slot");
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
