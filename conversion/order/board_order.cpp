#include "order/board_order.h"

#include "common/number_text.h"
#include "order/mill_groups.h"
#include "order/same_holes.h"
#include "order/tool_groups.h"
#include "read/drill_list_reader.h"
#include "read/reading_report.h"

namespace drillpath {

namespace {

// A mill's plunge: exactly where its path starts, as the program writes it.
Hole plunge_of(const Cut& cut) {
    return {static_cast<float>(cut.path.start.x), static_cast<float>(cut.path.start.y)};
}

// The path so far, and where its next group starts.
struct Ordering {
    OrderedHoles done;
    Hole start;
    DrillOrder order;
    const std::vector<std::string>& names;
};

// A mill's cuts in drilling order by their plunges.
void add_cuts(Ordering& path, const MillGroup& mill) {
    // Each cut stands in as a hole at its plunge whose line is the cut's index.
    std::vector<ListedHole> plunges;
    plunges.reserve(mill.cuts.size());
    for (std::size_t i = 0; i < mill.cuts.size(); ++i) {
        plunges.push_back({plunge_of(mill.cuts[i]), i, 0, 0});
    }
    for (const ListedHole& plunge : drilling_order(plunges, path.order, path.names, path.start)) {
        path.done.holes.push_back(plunge.at);
        path.done.cuts.push_back(mill.cuts[plunge.line]);
    }
    path.start = path.done.holes.back();
    std::vector<FileTool> file_tools;
    for (const auto& [key, tool] : mill.file_tools) {
        file_tools.push_back(tool);
    }
    PathGroup group{mill.cuts.size(), mill.diameter,
                    file_tools_text(file_tools, path.names.size() > 1), mill.tool};
    group.mill = true;
    path.done.groups.push_back(group);
}

// A drill's holes in drilling order; a slot's plunges keep their order, after the group's holes.
void add_holes(Ordering& path, const ToolGroup& group, const BoardHoles& board) {
    std::vector<ListedHole> own;
    std::vector<ListedHole> plunges;
    for (const ListedHole& hole : group.holes) {
        (board.slot_plunges.contains({hole.file, hole.line}) ? plunges : own).push_back(hole);
    }
    for (const ListedHole& hole : drilling_order(own, path.order, path.names, path.start)) {
        path.done.holes.push_back(hole.at);
    }
    for (const ListedHole& hole : plunges) {
        path.done.holes.push_back(hole.at);
    }
    path.start = path.done.holes.back();
    path.done.groups.push_back({group.holes.size(), group.diameter,
                                file_tools_text(group.file_tools, path.names.size() > 1),
                                group.tool});
}

// The drilled slots that no drill reaches, milled whole after all.
void report_whole_slots(BoardHoles& board, const std::vector<MillGroup>& mills) {
    std::vector<std::size_t> lines;
    for (const MillGroup& mill : mills) {
        lines.insert(lines.end(), mill.whole_slots.begin(), mill.whole_slots.end());
    }
    if (lines.empty()) {
        return;
    }
    const std::string milled =
        count_of(lines.size(), "slot", "slots") + " that no drill reaches milled whole instead: ";
    board.report.push_back(milled + line_list(lines, 1000));
    board.comments.push_back("(" + milled + line_list(lines, 20) + ")");
}

} // namespace

OrderedHoles order_board(BoardHoles& board, const BoardOrder& how) {
    const std::vector<ListedHole>& holes = board.holes;
    std::vector<ToolGroup> groups;
    if (how.tool_by_tool) {
        groups = group_by_tool(holes, board.diameters, board.names);
    } else {
        groups.push_back({0, {}, holes, 0});
    }
    std::vector<MillGroup> mills;
    if (how.tool_by_tool && how.bits) {
        BitChoice choice = drill_with_bits(groups, *how.bits, how.tolerance, how.unit,
                                           board.names.size() > 1, how.bits_name, how.large_holes);
        groups = std::move(choice.groups);
        board.report.insert(board.report.end(), choice.report.begin(), choice.report.end());
        board.comments.insert(board.comments.end(), choice.comments.begin(), choice.comments.end());
        mills = mill_groups(choice.milled, board, *how.bits, how.unit, how.bits_name);
        report_whole_slots(board, mills);
    }
    const Extents box =
        holes.empty() ? Extents{} : extents_of(holes, [](const ListedHole& h) { return h.at; });
    Ordering path{{}, {box.min_x, box.max_y}, how.order, board.names};
    path.done.holes.reserve(holes.size());
    std::size_t next_mill = 0;
    for (const ToolGroup& group : groups) {
        // The mills no wider than the next drill go before it; on a tie the drill first.
        while (next_mill < mills.size() && mills[next_mill].diameter < group.diameter) {
            add_cuts(path, mills[next_mill++]);
        }
        add_holes(path, group, board);
    }
    while (next_mill < mills.size()) {
        add_cuts(path, mills[next_mill++]);
    }
    if (!how.tool_by_tool) {
        path.done.groups.clear();
    }
    return std::move(path.done);
}

void drill_same_holes_once(BoardHoles& board, LengthUnit unit) {
    OneBoard one = drill_same_holes_once(board.holes, board.diameters, board.names, unit);
    board.holes = std::move(one.holes);
    board.report.insert(board.report.end(), one.report.begin(), one.report.end());
    board.comments.insert(board.comments.end(), one.comments.begin(), one.comments.end());
    if (board.holes.size() > static_cast<std::size_t>(MaxHoles)) {
        const ListedHole& beyond = board.holes[MaxHoles];
        throw too_many_holes(line_place(board.names[beyond.file], beyond.line));
    }
}

} // namespace drillpath
