#include "describe/describe_path.h"

#include "common/number_text.h"
#include "order/shortest_path.h"

#include <algorithm>
#include <cmath>

namespace drillpath {

DrillPath describe_path(std::vector<Hole> holes) {
    const Extents box = extents_of(holes, [](Hole h) { return h; });
    return describe_path(std::move(holes),
                         {Hole{box.min_x, box.min_y}, Hole{box.max_x, box.min_y},
                          Hole{box.max_x, box.max_y}, Hole{box.min_x, box.max_y}});
}

DrillPath describe_path(std::vector<Hole> holes, const std::array<Hole, 4>& frame) {
    DrillPath path;
    path.holes = std::move(holes);
    return reframed(std::move(path), frame);
}

DrillPath reframed(DrillPath path, const std::array<Hole, 4>& frame) {
    path.length = 0;
    path.time_length = 0;
    const Extents box = extents_of(path.holes, [](Hole h) { return h; });
    path.min_x = box.min_x;
    path.max_x = box.max_x;
    path.min_y = box.min_y;
    path.max_y = box.max_y;
    path.frame = frame;
    path.start = path.holes.front();

    // The frame, the start point, then every hole.
    const auto visit = [&path](std::size_t i) {
        return i < 4 ? path.frame[i] : i == 4 ? path.start : path.holes[i - 5];
    };
    for (std::size_t i = 1; i < path.holes.size() + 5; ++i) {
        const Hole from = visit(i - 1);
        const Hole to = visit(i);
        const double dx = static_cast<double>(to.x) - from.x;
        const double dy = static_cast<double>(to.y) - from.y;
        path.length += std::sqrt(dx * dx + dy * dy);
        path.time_length += move_cost(from, to);
    }
    return path;
}

DrillPath framed_over_cuts(DrillPath path) {
    if (path.cuts.empty()) {
        return path;
    }
    double min_x = path.min_x, max_x = path.max_x, min_y = path.min_y, max_y = path.max_y;
    for (const Cut& cut : path.cuts) {
        const PathReach reach = reach_of(cut.path);
        min_x = std::min(min_x, reach.low.x);
        max_x = std::max(max_x, reach.high.x);
        min_y = std::min(min_y, reach.low.y);
        max_y = std::max(max_y, reach.high.y);
    }
    const auto f = [](double v) { return static_cast<float>(v); };
    DrillPath framed =
        reframed(std::move(path), {Hole{f(min_x), f(min_y)}, Hole{f(max_x), f(min_y)},
                                   Hole{f(max_x), f(max_y)}, Hole{f(min_x), f(max_y)}});
    framed.min_x = f(min_x);
    framed.max_x = f(max_x);
    framed.min_y = f(min_y);
    framed.max_y = f(max_y);
    return framed;
}

DrillPath transformed(DrillPath path, const PlaneMap& map) {
    const auto moved = [&map](Hole& h) {
        const Point at = mapped({h.x, h.y}, map);
        h = {static_cast<float>(at.x), static_cast<float>(at.y)};
    };
    std::for_each(path.holes.begin(), path.holes.end(), moved);
    std::for_each(path.references.begin(), path.references.end(), moved);
    std::array<Hole, 4> frame = path.frame;
    std::for_each(frame.begin(), frame.end(), moved);
    for (Cut& cut : path.cuts) {
        cut.path = transformed(cut.path, map);
    }
    path.board.move_points([&map](Point p) { return mapped(p, map); });
    return reframed(std::move(path), frame);
}

PathReach drawn_reach(const DrillPath& path) {
    PathReach reach{{path.min_x, path.min_y}, {path.max_x, path.max_y}};
    path.board.each_point([&reach](Point p) {
        reach.low = {std::min(reach.low.x, p.x), std::min(reach.low.y, p.y)};
        reach.high = {std::max(reach.high.x, p.x), std::max(reach.high.y, p.y)};
    });
    return reach;
}

std::string group_count(const PathGroup& group) {
    return group.mill ? count_of(group.count, "cut", "cuts")
                      : count_of(group.count, "hole", "holes");
}

std::string_view group_colour(std::size_t group) {
    // Apart from each other and from the moves' blue and the start's green, dark enough on white;
    // the first eight as pictures have always had them.
    constexpr std::string_view colours[GroupColours] = {"#cc3333", "#7b3fb5", "#d98200", "#1f8a8a",
                                                        "#b5367e", "#6b6b00", "#2f5fd0", "#8c5a2b",
                                                        "#1a1a1a", "#8f8f8f", "#f07cc0", "#7cc000"};
    return colours[group % GroupColours];
}

std::string group_legend(const DrillPath& path, std::size_t group) {
    const PathGroup& g = path.groups.at(group);
    return std::to_string(group + 1) + ": " + float_text(static_cast<float>(g.diameter)) + " " +
           path.unit + (g.mill ? " mill, " : ", ") + group_count(g);
}

std::string holes_summary(const DrillPath& path) {
    const std::size_t cuts = path.cuts.size();
    const std::size_t holes = path.holes.size() - cuts;
    const std::string counted =
        cuts == 0    ? count_of(holes, "hole", "holes")
        : holes == 0 ? count_of(cuts, "cut", "cuts")
                     : count_of(holes, "hole", "holes") + " and " + count_of(cuts, "cut", "cuts");
    return counted + ", X " + float_text(path.min_x) + " to " + float_text(path.max_x) + ", Y " +
           float_text(path.min_y) + " to " + float_text(path.max_y);
}

std::string travel_summary(const DrillPath& path) {
    return "travel " + fixed_text(path.length, 3) + " straight, " +
           fixed_text(path.time_length, 3) + " by the longer axis";
}

std::vector<std::string> tool_change_report(const DrillPath& path) {
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < path.groups.size(); ++i) {
        const PathGroup& group = path.groups[i];
        lines.push_back("tool change " + std::to_string(i + 1) + ": " +
                        float_text(static_cast<float>(group.diameter)) + " " + path.unit +
                        (group.mill ? " mill (" : " (") + group.file_tools + "), " +
                        group_count(group));
    }
    return lines;
}

} // namespace drillpath
