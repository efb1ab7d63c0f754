#include "write/path_svg.h"

#include "describe/describe_path.h"

#include "common/number_text.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>

namespace drillpath {

namespace {

constexpr double DrawingSize = 800; // the longer side of the board, in pixels
constexpr double Margin = 80;
constexpr double NumberRoom = 16;    // pixels between holes that leave room for a number
constexpr double FiguresHeight = 46; // below the board: the two lines of the summary
constexpr double FiguresLine = 16;   // and the run time below them, where given
constexpr double LegendLine = 16;    // below those, a line for each drill size

std::string px(double value) {
    return fixed_text(value, 2);
}

// A text of the user's, such as a file name, as SVG text.
std::string xml_text(std::string_view text) {
    std::string out;
    for (const char c : text) {
        out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
    }
    return out;
}

// The board drawn with Y up, the path's extents widened over a board file's drawing.
class Canvas {
  public:
    explicit Canvas(const DrillPath& path) : reach_(drawn_reach(path)) {
        const double width = reach_.high.x - reach_.low.x;
        const double height = reach_.high.y - reach_.low.y;
        const double longer = std::max(width, height);
        scale_ = longer > 0 ? DrawingSize / longer : 1.0;
        width_ = width * scale_ + 2 * Margin;
        height_ = height * scale_ + 2 * Margin;
    }
    // In doubles: the distance between two floats can pass the float range.
    double x(float value) const { return x(static_cast<double>(value)); }
    double y(float value) const { return y(static_cast<double>(value)); }
    double x(double value) const { return (value - reach_.low.x) * scale_ + Margin; }
    double y(double value) const { return (reach_.high.y - value) * scale_ + Margin; }
    double length(double value) const { return value * scale_; }
    std::string point(Hole h) const { return px(x(h.x)) + "," + px(y(h.y)); }
    std::string point(Point p) const { return px(x(p.x)) + "," + px(y(p.y)); }
    double width() const { return width_; }
    double height() const { return height_; }

  private:
    PathReach reach_;
    double scale_ = 1;
    double width_ = 0;
    double height_ = 0;
};

// Which holes have no other hole near them or under their number, found on a grid of
// NumberRoom cells: the cells around the hole and those its number covers to the right.
std::vector<bool> room_for_numbers(const DrillPath& path, const Canvas& canvas) {
    auto cell = [&](const Hole& h) {
        return std::pair(static_cast<long>(std::floor(canvas.x(h.x) / NumberRoom)),
                         static_cast<long>(std::floor(canvas.y(h.y) / NumberRoom)));
    };
    auto key = [](long cx, long cy) { return (cx << 32) ^ (cy & 0xFFFFFFFF); };
    std::unordered_map<long, std::size_t> holes_in;
    for (const Hole& h : path.holes) {
        const auto [cx, cy] = cell(h);
        ++holes_in[key(cx, cy)];
    }
    std::vector<bool> room(path.holes.size(), true);
    for (std::size_t i = 0; i < path.holes.size(); ++i) {
        const auto [cx, cy] = cell(path.holes[i]);
        // About 6 pixels a digit, after a 4-pixel gap.
        const auto digits = static_cast<long>(std::to_string(i + 1).size());
        const long reach = 1 + static_cast<long>(std::ceil((4.0 + 6.0 * digits) / NumberRoom));
        std::size_t near = 0;
        for (long dx = -1; dx <= reach; ++dx) {
            for (long dy = -1; dy <= 1; ++dy) {
                const auto found = holes_in.find(key(cx + dx, cy + dy));
                near += found == holes_in.end() ? 0 : found->second;
            }
        }
        room[i] = near == 1;
    }
    return room;
}

// An arc as SVG `A` commands from `from`. One of more than half a turn is drawn as its two
// halves: SVG draws nothing for an arc that ends where it starts (a full circle, or one whose
// ends round to the same pixel), and each half needs no large-arc flag.
std::string arc_data(const Canvas& canvas, Point from, const Move& arc) {
    const bool clockwise = arc.kind == MoveKind::ClockwiseArc;
    const Point c{from.x + arc.centre.x, from.y + arc.centre.y};
    const double r = std::hypot(arc.centre.x, arc.centre.y);
    const double start = std::atan2(from.y - c.y, from.x - c.x);
    const double end = std::atan2(arc.to.y - c.y, arc.to.x - c.x);
    // The turn in (0, 2π]: an arc back to its start is a full circle.
    double turn = std::fmod(clockwise ? start - end : end - start, 2 * std::numbers::pi);
    if (turn <= 0) {
        turn += 2 * std::numbers::pi;
    }
    // Y points down in the picture, so the machine's clockwise is SVG's positive sweep.
    const std::string command = " A" + px(canvas.length(r)) + "," + px(canvas.length(r)) + " 0 0 " +
                                (clockwise ? "1 " : "0 ");
    std::string data;
    if (turn > std::numbers::pi) {
        const double middle = start + (clockwise ? -turn : turn) / 2;
        data +=
            command + canvas.point(Point{c.x + r * std::cos(middle), c.y + r * std::sin(middle)});
    }
    return data + command + canvas.point(arc.to);
}

// The area a mill sweeps along its path, drawn as a stroke as wide as the mill.
std::string cut_svg(const Canvas& canvas, const Cut& cut, std::size_t hole,
                    std::string_view colour) {
    const std::string n = std::to_string(hole + 1);
    if (cut.path.moves.empty()) {
        return "<circle class=\"cut\" data-n=\"" + n + "\" cx=\"" + px(canvas.x(cut.path.start.x)) +
               "\" cy=\"" + px(canvas.y(cut.path.start.y)) + "\" r=\"" +
               px(canvas.length(cut.mill / 2)) + "\" fill=\"" + std::string(colour) +
               "\" fill-opacity=\"0.35\" stroke=\"none\"/>\n";
    }
    std::string d = "M" + canvas.point(cut.path.start);
    Point at = cut.path.start;
    for (const Move& move : cut.path.moves) {
        d +=
            move.kind == MoveKind::Line ? " L" + canvas.point(move.to) : arc_data(canvas, at, move);
        at = move.to;
    }
    return "<path class=\"cut\" data-n=\"" + n + "\" d=\"" + d + "\" stroke=\"" +
           std::string(colour) + "\" stroke-width=\"" + px(canvas.length(cut.mill)) + "\"/>\n";
}

// The cuts in their groups' colours, each with the number of the hole it plunges at.
std::string cuts_svg(const DrillPath& path, const Canvas& canvas) {
    std::string svg = "<g class=\"cuts\" fill=\"none\" stroke-opacity=\"0.35\" "
                      "stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
    std::size_t hole = 0;
    std::size_t cut = 0;
    for (std::size_t g = 0; g < path.groups.size(); ++g) {
        const PathGroup& group = path.groups[g];
        for (std::size_t i = 0; i < group.count; ++i, ++hole) {
            if (group.mill && cut < path.cuts.size()) {
                svg += cut_svg(canvas, path.cuts[cut++], hole, group_colour(g));
            }
        }
    }
    return svg + "</g>\n";
}

std::string points_text(const Canvas& canvas, const std::vector<Point>& line) {
    std::string text;
    for (const Point p : line) {
        text += (text.empty() ? "" : " ") + canvas.point(p);
    }
    return text;
}

// A board file's pads faintly filled and its outline in a thin line, beneath all the rest.
std::string board_svg(const BoardDrawing& board, const Canvas& canvas) {
    std::string svg = "<g class=\"pads\" fill=\"#c8a040\" fill-opacity=\"0.3\" stroke=\"none\">\n";
    for (const std::vector<Point>& pad : board.pads) {
        svg += "<polygon points=\"" + points_text(canvas, pad) + "\"/>\n";
    }
    svg += "</g>\n<g class=\"outline\" fill=\"none\" stroke=\"#666\" stroke-width=\"0.8\">\n";
    for (const std::vector<Point>& line : board.outline) {
        svg += "<polyline points=\"" + points_text(canvas, line) + "\"/>\n";
    }
    return svg + "</g>\n";
}

} // namespace

std::string path_svg(const DrillPath& path, const std::string& run_time) {
    const Canvas canvas(path);
    const double figures = FiguresHeight + (run_time.empty() ? 0 : FiguresLine);
    const double height =
        canvas.height() + figures + LegendLine * static_cast<double>(path.groups.size());
    std::string svg;
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + px(canvas.width()) +
           "\" height=\"" + px(height) + "\" viewBox=\"0 0 " + px(canvas.width()) + " " +
           px(height) + "\">\n";
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    if (!path.board.empty()) {
        svg += board_svg(path.board, canvas);
    }

    const double left = canvas.x(path.min_x);
    const double right = canvas.x(path.max_x);
    const double top = canvas.y(path.max_y);
    const double bottom = canvas.y(path.min_y);
    svg += "<g class=\"axes\" stroke=\"#888\" font-family=\"sans-serif\" font-size=\"12\">\n";
    svg += "<line x1=\"" + px(left) + "\" y1=\"" + px(bottom + 20) + "\" x2=\"" + px(right) +
           "\" y2=\"" + px(bottom + 20) + "\"/>\n";
    svg += "<line x1=\"" + px(left - 20) + "\" y1=\"" + px(bottom) + "\" x2=\"" + px(left - 20) +
           "\" y2=\"" + px(top) + "\"/>\n";
    svg += "<text x=\"" + px(left) + "\" y=\"" + px(bottom + 36) + "\" stroke=\"none\">X " +
           float_text(path.min_x) + "</text>\n";
    svg += "<text x=\"" + px(right) + "\" y=\"" + px(bottom + 36) +
           "\" stroke=\"none\" text-anchor=\"end\">X " + float_text(path.max_x) + "</text>\n";
    svg += "<text x=\"" + px(left - 24) + "\" y=\"" + px(bottom) +
           "\" stroke=\"none\" text-anchor=\"end\">Y " + float_text(path.min_y) + "</text>\n";
    svg += "<text x=\"" + px(left - 24) + "\" y=\"" + px(top + 12) +
           "\" stroke=\"none\" text-anchor=\"end\">Y " + float_text(path.max_y) + "</text>\n";
    svg += "</g>\n";

    svg += "<rect class=\"frame\" x=\"" + px(left) + "\" y=\"" + px(top) + "\" width=\"" +
           px(right - left) + "\" height=\"" + px(bottom - top) +
           "\" fill=\"none\" stroke=\"#4a7\" stroke-dasharray=\"6 4\"/>\n";

    if (!path.cuts.empty()) {
        svg += cuts_svg(path, canvas);
    }

    svg += "<polyline class=\"moves\" fill=\"none\" stroke=\"#36c\" stroke-width=\"0.7\" points=\"";
    for (const Hole& corner : path.frame) {
        svg += canvas.point(corner) + " ";
    }
    svg += canvas.point(path.start);
    for (const Hole& hole : path.holes) {
        svg += " " + canvas.point(hole);
    }
    svg += "\"/>\n";

    const auto room = room_for_numbers(path, canvas);
    svg += "<g class=\"holes\" font-family=\"sans-serif\" font-size=\"10\">\n";
    std::size_t group = 0;
    std::size_t group_end = path.groups.empty() ? path.holes.size() : path.groups[0].count;
    for (std::size_t i = 0; i < path.holes.size(); ++i) {
        if (i == group_end) {
            group_end += path.groups[++group].count;
        }
        const std::string fill = path.groups.empty() ? "#c33" : std::string(group_colour(group));
        const Hole& h = path.holes[i];
        const std::string n = std::to_string(i + 1);
        svg += "<circle class=\"hole\" data-n=\"" + n + "\" cx=\"" + px(canvas.x(h.x)) +
               "\" cy=\"" + px(canvas.y(h.y)) + "\" r=\"2.5\" fill=\"" + fill + "\"><title>" + n +
               ": X" + float_text(h.x) + " Y" + float_text(h.y) + "</title></circle>\n";
        if (room[i]) {
            svg += "<text class=\"number\" x=\"" + px(canvas.x(h.x) + 4) + "\" y=\"" +
                   px(canvas.y(h.y) - 4) + "\">" + n + "</text>\n";
        }
        if (path.groups.size() > GroupColours) {
            // Colours repeat: the legend's number below the hole tells the sizes apart.
            svg += "<text class=\"size\" x=\"" + px(canvas.x(h.x) - 3) + "\" y=\"" +
                   px(canvas.y(h.y) + 11) + "\" text-anchor=\"end\" font-size=\"9\" fill=\"" +
                   fill + "\">" + std::to_string(group + 1) + "</text>\n";
        }
    }
    svg += "</g>\n";

    for (std::size_t i = 0; i < path.references.size(); ++i) {
        const Hole& ref = path.references[i];
        const std::string name = "R" + std::to_string(i + 1);
        svg += "<g class=\"reference\" font-family=\"sans-serif\" font-size=\"12\" "
               "font-weight=\"bold\" fill=\"#d35400\"><circle cx=\"" +
               px(canvas.x(ref.x)) + "\" cy=\"" + px(canvas.y(ref.y)) +
               "\" r=\"9\" fill=\"none\" stroke=\"#d35400\" stroke-width=\"2\"><title>" + name +
               ": X" + float_text(ref.x) + " Y" + float_text(ref.y) +
               "</title></circle><text x=\"" + px(canvas.x(ref.x) - 12) + "\" y=\"" +
               px(canvas.y(ref.y) + 22) + "\">" + name + "</text></g>\n";
    }
    svg += "<circle class=\"start\" cx=\"" + px(canvas.x(path.start.x)) + "\" cy=\"" +
           px(canvas.y(path.start.y)) +
           "\" r=\"7\" fill=\"none\" stroke=\"#080\" "
           "stroke-width=\"2\"><title>start point</title></circle>\n";
    svg += "<text class=\"travel\" x=\"10\" y=\"" + px(canvas.height() + 20) +
           "\" font-family=\"sans-serif\" font-size=\"13\"><tspan x=\"10\">" + holes_summary(path) +
           "</tspan><tspan x=\"10\" dy=\"16\">" + travel_summary(path) + "</tspan>";
    if (!run_time.empty()) {
        svg += "<tspan x=\"10\" dy=\"16\">" + xml_text(run_time) + "</tspan>";
    }
    svg += "</text>\n";
    for (std::size_t g = 0; g < path.groups.size(); ++g) {
        const double y = canvas.height() + figures + LegendLine * static_cast<double>(g + 1);
        svg += "<g class=\"legend\"><circle cx=\"16\" cy=\"" + px(y - 4) + "\" r=\"4\" fill=\"" +
               std::string(group_colour(g)) + "\"/><text x=\"26\" y=\"" + px(y) +
               "\" font-family=\"sans-serif\" font-size=\"12\">" + group_legend(path, g) +
               "</text></g>\n";
    }
    svg += "</svg>\n";
    return svg;
}

} // namespace drillpath
