/*
 * Compares the finished drill path and the run's report with figures recomputed here and with the
 * text of the written program. check_path settles the frame, walks the path again for its travel,
 * then builds the expected summary of holes, which the picture must repeat word for word. The tool
 * change check counts the report's lines from the end, so the number of lines before them may
 * vary.
 */
#include "describe_model.h"

#include "describe/describe_path.h"
#include "invariant.h"
#include "write/path_svg.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace drillpath::fuzz {

namespace {

// "travel 531.710 straight, 526.700 by the longer axis", its numbers close to `length` and
// `time_length`.
bool tells_travel(const std::string& text, double length, double time_length) {
    // The point and three decimals make the 4: in "531.710" the point is at 3 and the size is 7.
    // Signs, exponents and "nan", which strtod would accept, fail on the character set.
    auto figure = [](std::string_view digits, double value) {
        const auto point = digits.find('.');
        if (point == std::string_view::npos || point == 0 || digits.size() - point != 4 ||
            digits.find_first_not_of("0123456789.") != std::string_view::npos) {
            return false;
        }
        const double read = std::strtod(std::string(digits).c_str(), nullptr);
        // Half of the last printed digit, plus a relative share for the rounding of long sums.
        return std::fabs(read - value) <= 0.0005 + 1e-12 * value;
    };
    const std::string_view head = "travel ";
    const std::string_view middle = " straight, ";
    const std::string_view tail = " by the longer axis";
    const std::string_view all = text;
    const auto gap = all.find(middle);
    // The size test must precede substr: on a text shorter than the tail the subtraction would
    // wrap round and substr would throw.
    if (all.rfind(head, 0) != 0 || gap == std::string_view::npos || all.size() < tail.size() ||
        all.substr(all.size() - tail.size()) != tail) {
        return false;
    }
    const auto second = gap + middle.size();
    return figure(all.substr(head.size(), gap - head.size()), length) &&
           figure(all.substr(second, all.size() - tail.size() - second), time_length);
}

// The frame round the holes, its corners as written, and the start at the first hole.
void check_frame(const DrillPath& path, const HolesPart& written) {
    const float min_x = value_of(written.low.x);
    const float min_y = value_of(written.low.y);
    const float max_x = value_of(written.high.x);
    const float max_y = value_of(written.high.y);
    REQUIRE(seven_digits(path.min_x) == min_x && seven_digits(path.max_x) == max_x);
    REQUIRE(seven_digits(path.min_y) == min_y && seven_digits(path.max_y) == max_y);
    REQUIRE(same(path.frame[0], path.min_x, path.min_y));
    REQUIRE(same(path.frame[1], path.max_x, path.min_y));
    REQUIRE(same(path.frame[2], path.max_x, path.max_y));
    REQUIRE(same(path.frame[3], path.min_x, path.max_y));
    REQUIRE(same(path.start, path.holes.front().x, path.holes.front().y));
    for (const drillpath::Hole& hole : path.holes) {
        REQUIRE(path.min_x <= hole.x && hole.x <= path.max_x);
        REQUIRE(path.min_y <= hole.y && hole.y <= path.max_y);
    }
}

// The path's length from the frame's corners through the start to every hole: straight, and by
// the longer axis.
std::pair<double, double> travel_of(const DrillPath& path) {
    // The fourth corner leads straight to the start; the frame is not closed. The start equals the
    // first hole, so the leg between them adds nothing.
    std::vector<drillpath::Hole> stops(path.frame.begin(), path.frame.end());
    stops.push_back(path.start);
    stops.insert(stops.end(), path.holes.begin(), path.holes.end());
    double length = 0;
    double time_length = 0;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        const double dx = std::fabs(static_cast<double>(stops[i].x) - stops[i - 1].x);
        const double dy = std::fabs(static_cast<double>(stops[i].y) - stops[i - 1].y);
        length += std::hypot(dx, dy);
        // A move of 3 by 4 adds 5 to the length but 4 here, as when both axes run at once at one
        // speed.
        time_length += std::max(dx, dy);
    }
    return {length, time_length};
}

// The picture, whole and finite, shows both summaries.
void check_picture(const DrillPath& path, const std::string& holes) {
    std::string svg = path_svg(path);
    const std::string_view end = "</svg>\n";
    REQUIRE(svg.rfind("<svg ", 0) == 0);
    REQUIRE(svg.size() >= end.size() && svg.compare(svg.size() - end.size(), end.size(), end) == 0);
    REQUIRE(svg.find(">" + holes + "</tspan>") != std::string::npos);
    REQUIRE(svg.find(">" + travel_summary(path) + "</tspan>") != std::string::npos);
    // Lowered only after the summaries were sought, since they hold capitals such as X. The cast
    // keeps bytes above 127 from reaching tolower as negative values, which is undefined.
    for (char& c : svg) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    REQUIRE(svg.find("nan") == std::string::npos && svg.find("inf") == std::string::npos);
}

} // namespace

void check_path(const DrillPath& path, const HolesPart& written) {
    check_frame(path, written);
    const auto [length, time_length] = travel_of(path);
    REQUIRE(std::isfinite(path.length) && std::isfinite(path.time_length));
    // The tolerance is relative, so a path of a single hole, with length 0, must match exactly.
    REQUIRE(std::fabs(path.length - length) <= 1e-9 * length);
    REQUIRE(std::fabs(path.time_length - time_length) <= 1e-9 * time_length);

    const std::size_t cuts = path.cuts.size();
    // path.holes also has an entry for each cut, so 10 entries with 3 cuts give "7 holes and 3
    // cuts"; a kind with none is left out.
    const std::size_t count = path.holes.size() - cuts;
    const std::string counted = cuts == 0    ? count_text(count, "hole", "holes")
                                : count == 0 ? count_text(cuts, "cut", "cuts")
                                             : count_text(count, "hole", "holes") + " and " +
                                                   count_text(cuts, "cut", "cuts");
    // The bounds are the program's own characters, so the summary must show them digit for digit.
    const std::string holes = counted + ", X " + written.low.x + " to " + written.high.x + ", Y " +
                              written.low.y + " to " + written.high.y;
    REQUIRE(holes_summary(path) == holes);
    REQUIRE(tells_travel(travel_summary(path), length, time_length));
    check_picture(path, holes);
}

std::size_t check_tool_change_report(const std::vector<std::string>& report, const Inputs& in,
                                     const Model& model) {
    const LengthUnit program = *in.starter_unit;
    // Two or more changes that stop at M6 alone rely on the manual tool change, and say so.
    const bool note = model.groups.size() >= 2 && in.stop == ToolChangeStop::AtM6;
    // Tested before the subtraction below, which would wrap round on a short report; a true `note`
    // counts as 1.
    REQUIRE(report.size() >= 2 + model.groups.size() + note);
    REQUIRE(!note || report.back().starts_with("the stop for each tool change relies on the "
                                               "machine's manual tool change"));
    // With 12 lines, 3 groups and the note, the changes begin at 12 - 3 - 1 = 8, counted from 0,
    // and the note is at 11.
    const std::size_t changes = report.size() - model.groups.size() - note;
    for (std::size_t i = 0; i < model.groups.size(); ++i) {
        const Group& group = model.groups[i];
        REQUIRE(tells_figure(report[changes + i], "tool change " + std::to_string(i + 1) + ": ",
                             static_cast<float>(group.diameter),
                             " " + unit_abbreviation(program) + (group.mill ? " mill (" : " (") +
                                 group.file_tools + "), " +
                                 (group.mill ? count_text(group.count, "cut", "cuts")
                                             : count_text(group.count, "hole", "holes"))));
    }
    return changes;
}

} // namespace drillpath::fuzz
