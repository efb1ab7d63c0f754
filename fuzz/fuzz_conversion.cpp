// A whole conversion on fuzzer-chosen inputs, checked against what the run must do rather than
// for survival alone: a legacy drill list, or a drill file read by its own format (written
// from the fuzzer's choices, or its raw bytes), optionally tool by tool; snippet files, in the
// working directory or a folder of their own; sign, names, picture; the program written beside
// the list or only handed back. The choices and the files they make are conversion_inputs' and
// drill_file_writer's, what the run must do is conversion_model's; here the run meets them.
#include "common/conversion_error.h"
#include "common/number_text.h"
#include "conversion_inputs.h"
#include "conversion_model.h"
#include "describe/describe_path.h"
#include "drill_file_writer.h"
#include "invariant.h"
#include "read/drill_file_reading.h"
#include "read/scale_factor.h"
#include "run/conversion_run.h"
#include "run/defaults.h"
#include "write/path_svg.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace drillpath::fuzz {

namespace {

namespace fs = std::filesystem;

// Set DRILLPATH_FUZZ_VERBOSE to see how each run ended, when replaying an input by hand;
// DRILLPATH_FUZZ_DUMP to print what each input makes instead of running it.
const bool verbose = std::getenv("DRILLPATH_FUZZ_VERBOSE") != nullptr;
const bool dump = std::getenv("DRILLPATH_FUZZ_DUMP") != nullptr;

std::string file_bytes(const fs::path& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool starts_with(const std::string& text, std::string_view head) {
    return text.rfind(head, 0) == 0;
}

bool ends_with(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Every entry of the work folder with its bytes; a folder holds none. A run that fails must
// leave this as it was, and one that succeeds may change only the program and the picture:
// no temporary file stays behind either way.
using Files = std::map<std::string, std::optional<std::string>>;

Files snapshot() {
    Files files;
    for (const auto& entry : fs::recursive_directory_iterator(".")) {
        const std::string name = entry.path().lexically_relative(".").string();
        if (entry.is_directory()) {
            files[name] = std::nullopt;
        } else {
            files[name] = file_bytes(entry.path());
        }
    }
    return files;
}

// The two numbers of a coordinate line "X<x> Y<y>", as written.
struct Shown {
    std::string x;
    std::string y;
};

// Walks through a program, or through the Generated pane (the program without its comments),
// checking each part in its place.
class Program {
  public:
    Program(const std::string& bytes, bool with_comments)
        : bytes_(bytes), with_comments_(with_comments) {}

    void expect(std::string_view text) {
        REQUIRE(bytes_.compare(at_, text.size(), text) == 0);
        at_ += text.size();
    }
    void expect_comment(std::string_view comment) {
        if (with_comments_) {
            comments_.emplace_back(at_, comment.size() + 2);
            expect(comment);
            expect("\r\n");
        }
    }
    std::string next_line() {
        const auto end = bytes_.find("\r\n", at_);
        REQUIRE(end != std::string::npos);
        std::string line = bytes_.substr(at_, end - at_);
        at_ = end + 2;
        return line;
    }
    Shown expect_coordinates() {
        const std::string line = next_line();
        REQUIRE(line.find_first_of("eE,") == std::string::npos);
        REQUIRE(line.size() > 1 && line.front() == 'X');
        const auto gap = line.find(" Y");
        REQUIRE(gap != std::string::npos);
        Shown shown{line.substr(1, gap - 1), line.substr(gap + 2)};
        REQUIRE(plain_number(shown.x) && plain_number(shown.y));
        return shown;
    }
    bool at_end() const { return at_ == bytes_.size(); }
    std::string without_comments() const {
        std::string rest = bytes_;
        for (auto it = comments_.rbegin(); it != comments_.rend(); ++it) {
            rest.erase(it->first, it->second);
        }
        return rest;
    }

  private:
    const std::string& bytes_;
    bool with_comments_;
    std::size_t at_ = 0;
    std::vector<std::pair<std::size_t, std::size_t>> comments_;
};

// The holes part as written: the lower and the upper corner of the frame, the holes drilled,
// and where each group's holes end among them.
struct HolesPart {
    Shown low;
    Shown high;
    std::vector<Shown> holes;
    std::vector<std::size_t> group_ends;
};

// The lines of ToolChange.cfg for group `number` (from 1): the fuzzer's lines as they stand,
// then the marker with the group's number, diameter, count and tools filled in.
void expect_tool_change(Program& program, const Inputs& in, std::size_t number,
                        const Group& group) {
    if (group.tool != 0) {
        number = static_cast<std::size_t>(group.tool);
    }
    program.expect(content_of(in.tool_change_junk));
    const std::string marker = program.next_line();
    const std::string head = "(change " + std::to_string(number) + " ";
    REQUIRE(marker.rfind(head, 0) == 0 && marker.back() == ')');
    const std::string rest = marker.substr(head.size(), marker.size() - head.size() - 1);
    const auto gap = rest.find(' ');
    REQUIRE(gap != std::string::npos);
    REQUIRE(shows(rest.substr(0, gap), static_cast<float>(group.diameter)));
    const std::string count = std::to_string(group.count) + " ";
    const std::string tools = rest.substr(gap + 1);
    if (tools != count + group.file_tools) {
        // Too long for LinuxCNC whole: the first tools, then how many more there are.
        REQUIRE(marker.size() <= 251);
        REQUIRE(marker.size() - tools.size() + count.size() + group.file_tools.size() > 251);
        REQUIRE(tools.starts_with(count) && tools.ends_with(" more"));
        const std::string shortened = tools.substr(count.size());
        const std::size_t and_at = shortened.rfind(" and ");
        const std::string kept = and_at == std::string::npos ? "" : shortened.substr(0, and_at);
        const std::string more = shortened.substr(kept.empty() ? 0 : and_at + 5);
        REQUIRE(group.file_tools.starts_with(kept + " "));
        const auto words = [](const std::string& text) {
            return text.empty() ? 0 : std::count(text.begin(), text.end(), ' ') + 1;
        };
        REQUIRE(more == std::to_string(words(group.file_tools) - words(kept)) + " more");
    }
    program.expect(stop_lines(in.stop, std::to_string(number)));
}

// The note of the slots left out, the frame round the holes read, each corner with its pause,
// the first hole drilled as the start point, and a block for every hole read, each group's
// after its tool change.
HolesPart expect_holes(Program& program, const Model& model, const Inputs& in) {
    if (!model.slot_comment.empty()) {
        program.expect(model.slot_comment + "\r\n");
        if (!model.merge_comment.empty()) {
            program.expect(model.merge_comment + "\r\n");
        }
    } else if (!model.merge_comment.empty()) {
        program.expect(model.merge_comment + "\r\n");
    } else if (model.slots) {
        const std::string note = program.next_line();
        const std::string_view said = in.slot_mode == SlotMode::Drill
                                          ? SlotsDrilled
                                          : " of the drill file left out, not drilled: ";
        REQUIRE(note.front() == '(' && note.back() == ')' && note.find(said) != std::string::npos);
    }
    if (model.with_bits) {
        // The bits' reach, then each file tool's bit and how far it is off.
        const std::string reach = program.next_line();
        REQUIRE(
            starts_with(reach, "(bits from Bits.cfg, each size drilled with the nearest from ") &&
            reach.back() == ')');
        for (const BitUse& use : model.bit_uses) {
            const std::string line = program.next_line();
            REQUIRE(starts_with(line, "(" + use.file_tool + " "));
            REQUIRE(line.find(" → bit " + use.bit + ", ") != std::string::npos);
            REQUIRE(line.back() == ')' && line.find('(', 1) == std::string::npos);
        }
    }
    const std::vector<ReadHole>& read = model.holes;
    float min_x = read.front().x, max_x = min_x, min_y = read.front().y, max_y = min_y;
    for (const ReadHole& hole : read) {
        min_x = std::min(min_x, hole.x);
        max_x = std::max(max_x, hole.x);
        min_y = std::min(min_y, hole.y);
        max_y = std::max(max_y, hole.y);
    }
    const std::pair<float, float> corners[] = {
        {min_x, min_y}, {max_x, min_y}, {max_x, max_y}, {min_x, max_y}};
    constexpr std::string_view names[] = {"(X-Min Y-Min)", "(X-Max Y-Min)", "(X-Max Y-Max)",
                                          "(X-Min Y-Max)"};
    HolesPart part;
    for (int i = 0; i < 4; ++i) {
        program.expect_comment(names[i]);
        const Shown corner = program.expect_coordinates();
        REQUIRE(shows(corner.x, corners[i].first) && shows(corner.y, corners[i].second));
        program.expect("M0\r\n");
        if (i == 0) {
            part.low = corner;
        } else if (i == 2) {
            part.high = corner;
        }
    }
    program.expect_comment("(Startpoint)");
    const Shown start = program.expect_coordinates();
    program.expect("M0\r\n\r\n");
    const std::string drill_block = content_of(in.drill);
    const std::size_t groups = std::max<std::size_t>(model.groups.size(), 1);
    for (std::size_t group = 0; group < groups; ++group) {
        std::size_t count = read.size();
        if (!model.groups.empty()) {
            expect_tool_change(program, in, group + 1, model.groups[group]);
            count = model.groups[group].count;
        }
        for (std::size_t i = 0; i < count; ++i) {
            program.expect("(Drill " + std::to_string(part.holes.size() + 1) + ")\r\n");
            part.holes.push_back(program.expect_coordinates());
            program.expect(drill_block);
            program.expect("\r\n");
        }
        part.group_ends.push_back(part.holes.size());
    }
    REQUIRE(part.holes.size() == read.size());
    REQUIRE(start.x == part.holes.front().x && start.y == part.holes.front().y);
    return part;
}

// The holes as written: the serpentine of the holes read, or for the shortest path the holes
// read in some order.
void check_written_order(const std::vector<Shown>& written, const std::vector<ReadHole>& read,
                         DrillOrder order) {
    REQUIRE(written.size() == read.size());
    if (order == DrillOrder::Serpentine) {
        const std::vector<ReadHole> wanted = serpentine(read);
        for (std::size_t i = 0; i < read.size(); ++i) {
            REQUIRE(shows(written[i].x, wanted[i].x) && shows(written[i].y, wanted[i].y));
        }
        return;
    }
    std::vector<std::pair<float, float>> wanted, drilled;
    for (std::size_t i = 0; i < read.size(); ++i) {
        wanted.emplace_back(seven_digits(read[i].x), seven_digits(read[i].y));
        drilled.emplace_back(value_of(written[i].x), value_of(written[i].y));
    }
    std::sort(wanted.begin(), wanted.end());
    std::sort(drilled.begin(), drilled.end());
    REQUIRE(wanted == drilled);
}

// The drilled holes to the bit: exactly the serpentine, or for the shortest path the holes read
// in some order, with the holes of one place one after the other.
void check_order(const std::vector<drillpath::Hole>& drilled, const std::vector<ReadHole>& read,
                 DrillOrder order) {
    const auto count = read.size();
    REQUIRE(drilled.size() == count);
    if (order == DrillOrder::Serpentine) {
        const std::vector<ReadHole> wanted = serpentine(read);
        for (std::size_t i = 0; i < count; ++i) {
            REQUIRE(drilled[i].x == wanted[i].x && drilled[i].y == wanted[i].y);
        }
        return;
    }
    auto bits = [](float x, float y) {
        return std::pair(std::bit_cast<std::uint32_t>(x), std::bit_cast<std::uint32_t>(y));
    };
    std::vector<std::pair<std::uint32_t, std::uint32_t>> wanted, visited;
    for (std::size_t i = 0; i < count; ++i) {
        wanted.push_back(bits(read[i].x, read[i].y));
        visited.push_back(bits(drilled[i].x, drilled[i].y));
    }
    std::sort(wanted.begin(), wanted.end());
    std::sort(visited.begin(), visited.end());
    REQUIRE(wanted == visited);

    std::vector<std::size_t> by_place(count);
    for (std::size_t i = 0; i < count; ++i) {
        by_place[i] = i;
    }
    auto place_less = [&drilled](std::size_t a, std::size_t b) {
        return drilled[a].x < drilled[b].x ||
               (drilled[a].x == drilled[b].x && drilled[a].y < drilled[b].y);
    };
    std::stable_sort(by_place.begin(), by_place.end(), place_less);
    for (std::size_t begin = 0; begin < count;) {
        std::size_t end = begin + 1;
        while (end < count && !place_less(by_place[begin], by_place[end])) {
            ++end;
        }
        // Sorted stably, a group visited in one go holds consecutive slots.
        REQUIRE(by_place[end - 1] - by_place[begin] == end - 1 - begin);
        begin = end;
    }
}

// "travel 531.710 straight, 526.700 by the longer axis", its numbers close to `length` and
// `time_length`.
bool tells_travel(const std::string& text, double length, double time_length) {
    auto figure = [](std::string_view digits, double value) {
        const auto point = digits.find('.');
        if (point == std::string_view::npos || point == 0 || digits.size() - point != 4 ||
            digits.find_first_not_of("0123456789.") != std::string_view::npos) {
            return false;
        }
        const double read = std::strtod(std::string(digits).c_str(), nullptr);
        return std::fabs(read - value) <= 0.0005 + 1e-12 * value;
    };
    const std::string_view head = "travel ";
    const std::string_view middle = " straight, ";
    const std::string_view tail = " by the longer axis";
    const std::string_view all = text;
    const auto gap = all.find(middle);
    if (all.rfind(head, 0) != 0 || gap == std::string_view::npos || all.size() < tail.size() ||
        all.substr(all.size() - tail.size()) != tail) {
        return false;
    }
    const auto second = gap + middle.size();
    return figure(all.substr(head.size(), gap - head.size()), length) &&
           figure(all.substr(second, all.size() - tail.size() - second), time_length);
}

// The same place: 0 and -0 are one.
bool same(const drillpath::Hole& a, float x, float y) {
    return a.x == x && a.y == y;
}

void check_path(const DrillPath& path, const HolesPart& written) {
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

    std::vector<drillpath::Hole> stops(path.frame.begin(), path.frame.end());
    stops.push_back(path.start);
    stops.insert(stops.end(), path.holes.begin(), path.holes.end());
    double length = 0;
    double time_length = 0;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        const double dx = std::fabs(static_cast<double>(stops[i].x) - stops[i - 1].x);
        const double dy = std::fabs(static_cast<double>(stops[i].y) - stops[i - 1].y);
        length += std::hypot(dx, dy);
        time_length += std::max(dx, dy);
    }
    REQUIRE(std::isfinite(path.length) && std::isfinite(path.time_length));
    REQUIRE(std::fabs(path.length - length) <= 1e-9 * length);
    REQUIRE(std::fabs(path.time_length - time_length) <= 1e-9 * time_length);

    const std::size_t count = path.holes.size();
    const std::string holes = std::to_string(count) + (count == 1 ? " hole" : " holes") + ", X " +
                              written.low.x + " to " + written.high.x + ", Y " + written.low.y +
                              " to " + written.high.y;
    REQUIRE(holes_summary(path) == holes);
    REQUIRE(tells_travel(travel_summary(path), length, time_length));

    std::string svg = path_svg(path);
    const std::string_view end = "</svg>\n";
    REQUIRE(svg.rfind("<svg ", 0) == 0);
    REQUIRE(svg.size() >= end.size() && svg.compare(svg.size() - end.size(), end.size(), end) == 0);
    REQUIRE(svg.find(">" + holes + "</tspan>") != std::string::npos);
    REQUIRE(svg.find(">" + travel_summary(path) + "</tspan>") != std::string::npos);
    for (char& c : svg) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    REQUIRE(svg.find("nan") == std::string::npos && svg.find("inf") == std::string::npos);
}

// What the panes and fields show after a run that got as far as `model` says. Returns the
// holes part of the Generated pane where the run got that far.
std::optional<HolesPart> check_shown(const RunShown& shown, const Inputs& in, const Model& model) {
    const Reached reached = model.reached;
    REQUIRE(shown.header == (reached >= Reached::Starter ? content_of(in.starter) : ""));
    REQUIRE(shown.drill == (reached >= Reached::Drill ? content_of(in.drill) : ""));
    REQUIRE(shown.footer == (reached >= Reached::Finisher ? content_of(in.finisher) : ""));
    REQUIRE(shown.received.has_value() == (reached >= Reached::List));
    if (shown.received) {
        REQUIRE(*shown.received ==
                with_crlf(split_lines(in.list), model.lines_read) + model.received_more);
    }
    REQUIRE(shown.drills ==
            (reached >= Reached::Count ? std::to_string(model.holes.size()) : std::string()));

    Program generated(shown.generated, false);
    std::optional<HolesPart> part;
    if (reached >= Reached::Starter) {
        generated.expect(content_of(in.starter));
        generated.expect("\r\n");
    }
    if (reached >= Reached::Holes) {
        part = expect_holes(generated, model, in);
        REQUIRE(shown.xmin == part->low.x && shown.ymin == part->low.y);
        REQUIRE(shown.xmax == part->high.x && shown.ymax == part->high.y);
    } else {
        REQUIRE(shown.xmin.empty() && shown.xmax.empty());
        REQUIRE(shown.ymin.empty() && shown.ymax.empty());
    }
    if (reached >= Reached::Finisher) {
        generated.expect(content_of(in.finisher));
    }
    REQUIRE(generated.at_end());
    return part;
}

// The holes of each group in their place: drilled as the order says, each exactly once, then
// the plunges of its slots as they come; the path's holes too where there is a path.
void check_groups_drilled(const DrillPath* path, const HolesPart& part, const Model& model,
                          DrillOrder order) {
    std::size_t begin = 0;
    for (std::size_t group = 0; group < part.group_ends.size(); ++group) {
        const std::size_t end = part.group_ends[group];
        std::vector<ReadHole> own;
        std::vector<ReadHole> plunges;
        for (const ReadHole& hole : group_holes(model, group)) {
            (hole.plunge ? plunges : own).push_back(hole);
        }
        REQUIRE(end - begin == own.size() + plunges.size());
        const auto from = static_cast<std::ptrdiff_t>(begin);
        const auto middle = static_cast<std::ptrdiff_t>(begin + own.size());
        if (!own.empty()) {
            if (path) {
                check_order({path->holes.begin() + from, path->holes.begin() + middle}, own, order);
            }
            check_written_order({part.holes.begin() + from, part.holes.begin() + middle}, own,
                                order);
        }
        for (std::size_t i = 0; i < plunges.size(); ++i) {
            const std::size_t at = begin + own.size() + i;
            if (path) {
                REQUIRE(same(path->holes[at], plunges[i].x, plunges[i].y));
            }
            REQUIRE(shows(part.holes[at].x, plunges[i].x) && shows(part.holes[at].y, plunges[i].y));
        }
        begin = end;
    }
}

// The path's groups as the model has them, rising in diameter.
void check_path_groups(const DrillPath& path, const Inputs& in, const Model& model) {
    if (!model.by_tool) {
        REQUIRE(path.groups.empty());
        return;
    }
    REQUIRE(path.unit == (*in.starter_unit == LengthUnit::Inch ? "in" : "mm"));
    REQUIRE(path.groups.size() == model.groups.size());
    for (std::size_t i = 0; i < path.groups.size(); ++i) {
        const PathGroup& group = path.groups[i];
        REQUIRE(group.count == model.groups[i].count && group.count > 0);
        REQUIRE(group.file_tools == model.groups[i].file_tools);
        REQUIRE(group.tool == model.groups[i].tool);
        REQUIRE(group.diameter == model.groups[i].diameter && group.diameter > 0);
        REQUIRE(i == 0 || group.diameter > path.groups[i - 1].diameter);
    }
}

// `line` is `head`, a number that shows `value`, then `tail`.
bool tells_figure(const std::string& line, const std::string& head, float value,
                  const std::string& tail) {
    return starts_with(line, head) && ends_with(line, tail) &&
           line.size() > head.size() + tail.size() &&
           shows(line.substr(head.size(), line.size() - head.size() - tail.size()), value);
}

// One written file's lines of the report from `at` on: its unit, number form, every tool with
// its size and holes, the slots left out. Returns where the lines after them begin.
std::size_t check_file_report(const std::vector<std::string>& report, std::size_t at,
                              const DrillFile& file, LengthUnit program, SlotMode slots,
                              std::size_t changes) {
    REQUIRE(at + 2 <= changes);
    REQUIRE(report[at] == "read as an Excellon drill file in " + unit_words(file.form.unit) + " (" +
                              file.unit_from + "); the program runs in " + unit_words(program));
    if (file.implied_numbers == 0) {
        REQUIRE(starts_with(report[at + 1], "numbers: decimal points; from "));
    } else {
        REQUIRE(starts_with(report[at + 1], "numbers: implied digits " +
                                                std::to_string(file.form.integer_digits) + ":" +
                                                std::to_string(file.form.fraction_digits) + ", "));
    }
    at += 2;
    for (const WrittenTool& tool : file.tools) {
        REQUIRE(at < changes);
        const std::string head = "tool T" + std::to_string(tool.number) + ": ";
        const std::string holes =
            ", " + count_text(tool.holes, "hole", "holes") +
            (tool.slots > 0 ? ", " + count_text(tool.slots, "slot", "slots") : "");
        if (tool.diameter > 0) {
            const auto diameter = static_cast<float>(diameter_in(file, tool, program));
            REQUIRE(
                tells_figure(report[at], head, diameter, " " + unit_abbreviation(program) + holes));
        } else {
            REQUIRE(report[at] == head + "no diameter given" + holes);
        }
        ++at;
    }
    if (!file.slot_lines.empty()) {
        REQUIRE(at < changes);
        const std::string count = count_text(file.slot_lines.size(), "slot", "slots");
        const std::string lines = line_list(file.slot_lines, 1000);
        REQUIRE(report[at++] == (slots == SlotMode::Drill
                                     ? count + std::string(SlotsDrilled) + ": " + lines +
                                           "; milling them is kinder to the drill"
                                     : count + " left out, not drilled: " + lines));
    }
    return at;
}

// What the run says it understood: each file (with two, after the line that names it), the
// second file's holes that the first holds too, each file tool's bit, each tool change; then
// the run time.
void check_report(const std::vector<std::string>& lines, const Inputs& in, const Model& model) {
    REQUIRE(!lines.empty() && starts_with(lines.back(), "run time about "));
    const std::vector<std::string> report(lines.begin(), lines.end() - 1);
    if (!in.from_file) {
        REQUIRE(report.empty());
        return;
    }
    const LengthUnit program = *in.starter_unit;
    // Two or more changes that stop at M6 alone rely on the manual tool change, and say so.
    const bool note = model.groups.size() >= 2 && in.stop == ToolChangeStop::AtM6;
    REQUIRE(report.size() >= 2 + model.groups.size() + note);
    REQUIRE(!note || starts_with(report.back(), "the stop for each tool change relies on the "
                                                "machine's manual tool change"));
    const std::size_t changes = report.size() - model.groups.size() - note;
    for (std::size_t i = 0; i < model.groups.size(); ++i) {
        const Group& group = model.groups[i];
        REQUIRE(tells_figure(report[changes + i], "tool change " + std::to_string(i + 1) + ": ",
                             static_cast<float>(group.diameter),
                             " " + unit_abbreviation(program) + " (" + group.file_tools + "), " +
                                 count_text(group.count, "hole", "holes")));
    }
    if (!in.file) {
        REQUIRE(starts_with(report[0], "read as an Excellon drill file in "));
        REQUIRE(ends_with(report[0], "; the program runs in " + unit_words(program)));
        return;
    }
    std::size_t at = 0;
    const auto names = file_names(in);
    for (std::size_t f = 0; f < names.size(); ++f) {
        const DrillFile& file = f == 0 ? *in.file : *in.second;
        if (in.second) {
            REQUIRE(at < changes);
            REQUIRE(report[at++] == "file " + std::to_string(f + 1) + ": " + names[f] + ", " +
                                        count_text(model.holes_of_file[f], "hole", "holes"));
        }
        at = check_file_report(report, at, file, program, in.slot_mode, changes);
    }
    if (!model.merge_report.empty()) {
        REQUIRE(at < changes);
        REQUIRE(report[at++] == model.merge_report);
    }
    if (model.with_bits) {
        REQUIRE(at < changes);
        REQUIRE(starts_with(report[at++], "bits from Bits.cfg: each size drilled with the nearest "
                                          "from "));
        for (const BitUse& use : model.bit_uses) {
            REQUIRE(at < changes);
            const std::string& line = report[at++];
            REQUIRE(starts_with(line, use.file_tool + " "));
            REQUIRE(line.find(" → bit " + use.bit + " (") != std::string::npos);
        }
    }
    REQUIRE(at == changes);
}

// Returns the program the run wrote or handed back.
std::string check_written(const Inputs& in, const Model& model, const RunResult& result,
                          const Files& before) {
    const Files after = snapshot();
    Files expected = before;
    std::string bytes;
    if (in.program_file) {
        const std::string program_name(in.naming.program);
        REQUIRE(result.program_name == program_name);
        const auto written = after.find(program_name);
        REQUIRE(written != after.end() && written->second);
        expected[program_name] = written->second;
        // Written, so not handed back as well.
        REQUIRE(result.program.empty());
        bytes = *written->second;
    } else {
        // Nothing beside the drill list: the program comes back only.
        REQUIRE(result.program_name.empty());
        bytes = result.program;
    }
    if (!in.picture.empty()) {
        expected[fs::path(in.picture).lexically_normal().string()] = path_svg(result.path);
    }
    REQUIRE(after == expected);

    Program program(bytes, true);
    program.expect(content_of(in.starter));
    program.expect("\r\n");
    const HolesPart part = expect_holes(program, model, in);
    program.expect(content_of(in.finisher));
    REQUIRE(program.at_end());
    REQUIRE(result.shown.generated == program.without_comments());

    check_path_groups(result.path, in, model);
    if (model.reading_known) {
        check_groups_drilled(&result.path, part, model, in.order);
    }
    REQUIRE(part.holes.size() == result.path.holes.size());
    for (std::size_t i = 0; i < part.holes.size(); ++i) {
        REQUIRE(shows(part.holes[i].x, result.path.holes[i].x));
        REQUIRE(shows(part.holes[i].y, result.path.holes[i].y));
    }
    check_path(result.path, part);
    check_shown(result.shown, in, model);
    check_report(result.report, in, model);
    return bytes;
}

void check_message(const RunFailure& error) {
    REQUIRE(!error.reason().empty());
    REQUIRE(std::string(error.what()) ==
            error.place() + ": " + std::string(kind_text(error.kind())) + ": " + error.reason());
}

void check_failed(const Inputs& in, const Model& model, const RunFailure& error,
                  const Files& before) {
    const Failure& expected = *model.failure;
    if (verbose) {
        std::fprintf(
            stderr, "the model expected a failure at %s: %s\n", expected.place.c_str(),
            std::string(expected.reason.empty() ? expected.reason_has : expected.reason).c_str());
    }
    REQUIRE(error.kind() == expected.kind);
    REQUIRE(error.place() == expected.place);
    REQUIRE(expected.reason.empty() || error.reason() == expected.reason);
    REQUIRE(error.reason().find(expected.reason_has) != std::string::npos);
    check_message(error);
    REQUIRE(snapshot() == before);
    REQUIRE(error.shown().has_value() == !model.refused);
    if (error.shown()) {
        if (const auto part = check_shown(*error.shown(), in, model)) {
            check_groups_drilled(nullptr, *part, model, in.order);
        }
    }
}

// A drill file of raw bytes that the run gave up on: at a line of it or the file as a whole,
// with nothing drawn yet; or where the model says a reading that succeeded must fail.
void check_raw_failed(const Inputs& in, const Model& model, const RunFailure& error,
                      const Files& before) {
    check_message(error);
    REQUIRE(snapshot() == before);
    REQUIRE(error.shown());
    const RunShown& shown = *error.shown();
    REQUIRE(shown.header == content_of(in.starter) && shown.drill == content_of(in.drill));
    REQUIRE(shown.received && *shown.received == with_crlf(split_lines(in.list), model.lines_read));
    const std::string starter = content_of(in.starter) + "\r\n";
    REQUIRE(starts_with(shown.generated, starter));
    const std::string name(in.naming.drill_list);
    const std::string at_line = name + " line ";
    if (error.place() == name || starts_with(error.place(), at_line)) {
        if (error.place() != name) {
            const std::string number = error.place().substr(at_line.size());
            REQUIRE(!number.empty() && number.find_first_not_of("0123456789") == std::string::npos);
            const auto line = std::strtoull(number.c_str(), nullptr, 10);
            REQUIRE(line >= 1 && line <= model.lines_read);
        }
        REQUIRE(error.kind() == ErrorKind::InvalidArgument ||
                error.kind() == ErrorKind::TypeMismatch || error.kind() == ErrorKind::Overflow ||
                error.kind() == ErrorKind::SubscriptOutOfRange);
        REQUIRE(shown.generated == starter && shown.footer.empty() && shown.xmin.empty());
        REQUIRE(shown.drills.find_first_not_of("0123456789") == std::string::npos);
        return;
    }
    REQUIRE(model.failure);
    REQUIRE(error.kind() == model.failure->kind && error.place() == model.failure->place);
    REQUIRE(!shown.drills.empty() && !shown.xmin.empty());
    REQUIRE(shown.footer == (model.reached >= Reached::Finisher ? content_of(in.finisher) : ""));
}

// A drill file of raw bytes that the run read: the model takes its holes and groups from the
// run, to check the program and the panes against them.
Model taken_from(const Model& model, const RunResult& result) {
    Model taken = model;
    taken.reached = Reached::Finisher;
    for (const drillpath::Hole& hole : result.path.holes) {
        taken.holes.push_back({hole.x, hole.y, 0});
    }
    for (const PathGroup& group : result.path.groups) {
        taken.groups.push_back({group.diameter, group.file_tools, group.count, group.tool});
    }
    taken.slots = std::any_of(result.report.begin(), result.report.end(), [](const auto& line) {
        return line.find(" left out, not drilled: ") != std::string::npos ||
               line.find(SlotsDrilled) != std::string::npos;
    });
    return taken;
}

// What a run left: its program and picture, or its message.
struct Outcome {
    std::string left;
    std::optional<std::string> program;
};

// Whether the run asked with no multiplier reads every drill file by its format, as the
// model's run from the file does: the starter gives the unit, nothing is stated, and each file
// declares its format cleanly.
bool declared_by_every_file(const Inputs& in) {
    if (!in.no_multiplier || !in.starter_unit || (in.file && !in.file->stated.empty())) {
        return false;
    }
    if (!declares_format_cleanly(in.list, std::string(in.naming.drill_list), *in.starter_unit)) {
        return false;
    }
    return !in.second || declares_format_cleanly(in.second->text, "second", *in.starter_unit);
}

Outcome run_once(const Inputs& in) {
    const Model model = expected_run(in);
    const Files before = snapshot();
    RunRequest request;
    request.drill_list = in.naming.drill_list;
    if (in.second) {
        request.more_drill_lists = {std::string(SecondName)};
    }
    request.from_file = in.from_file;
    request.factor = in.factor;
    request.order = in.order;
    request.tool_by_tool = in.tool_by_tool;
    request.picture = in.picture;
    request.snippet_folder = in.snippet_folder;
    request.program_file = in.program_file;
    request.slot_mode = in.slot_mode;
    if (in.file) {
        request.file_format = excellon::stated_format(in.file->stated);
    }
    if (declared_by_every_file(in)) {
        // No multiplier chosen: the legacy default, and the sign for a file read by its format.
        request.from_file = false;
        request.factor = 0.1f;
        request.from_file_where_declared = true;
        request.file_sign = in.factor;
    }
    std::optional<RunResult> result;
    std::optional<RunFailure> failure;
    try {
        result = run_conversion(request);
    } catch (const RunFailure& error) {
        failure = error;
    } catch (...) {
        broken(__FILE__, __LINE__, "a run ended in something other than a RunFailure");
    }
    if (failure) {
        if (verbose) {
            std::fprintf(stderr, "run failed: %s\n", failure->what());
        }
        if (model.reading_known) {
            REQUIRE(model.failure);
            check_failed(in, model, *failure, before);
        } else {
            check_raw_failed(in, model, *failure, before);
        }
        return {failure->what(), std::nullopt};
    }
    if (verbose) {
        std::fprintf(stderr, "run drilled %zu holes%s in %zu groups%s, program %s%s\n",
                     result->path.holes.size(),
                     !model.merge_report.empty() ? " of two files, some drilled once"
                     : in.second                 ? " of two files"
                                                 : "",
                     result->path.groups.size(), model.with_bits ? " by the bits of Bits.cfg" : "",
                     in.program_file ? result->program_name.c_str() : "handed back",
                     model.slot_comment.empty() ? "" : (", " + model.slot_comment).c_str());
    }
    REQUIRE(!model.failure);
    const std::string program = check_written(
        in, model.reading_known ? model : taken_from(model, *result), *result, before);
    return {program + (in.picture.empty() ? "" : file_bytes(in.picture)), program};
}

float factor_of(std::string_view unit, std::string_view multiplier, const std::string& sign) {
    try {
        const float factor = compose_factor(unit, multiplier, sign);
        REQUIRE(std::isfinite(factor));
        return factor;
    } catch (const ConversionError& error) {
        REQUIRE(error.kind() == ErrorKind::TypeMismatch || error.kind() == ErrorKind::Overflow ||
                (error.kind() == ErrorKind::InvalidArgument && error.place() == "sign"));
        REQUIRE(error.place() == "sign" || error.place() == "scale factor");
        REQUIRE(std::string_view(error.what()).find(kind_text(error.kind())) != std::string::npos);
    }
    return compose_factor(unit, multiplier, DefaultSign);
}

// From the file, the sign alone is the factor.
float sign_of(const std::string& sign) {
    try {
        const Scaling scaling = compose_scaling(UnitTexts[0], FromTheFile, sign);
        // From the file the sign only turns the board.
        REQUIRE(scaling.from_file && (scaling.factor == 1.0f || scaling.factor == -1.0f));
        return scaling.factor;
    } catch (const ConversionError& error) {
        REQUIRE(error.kind() == ErrorKind::TypeMismatch || error.kind() == ErrorKind::Overflow ||
                error.kind() == ErrorKind::InvalidArgument);
        REQUIRE(error.place() == "sign" || error.place() == "scale factor");
    }
    return -1.0f;
}

// Paths given to libFuzzer, made absolute: the first run enters the work folder, and libFuzzer
// still reads the corpus and writes findings after that.
std::vector<std::string> absolute_arguments(int argc, char** argv) {
    const std::string_view path_flags[] = {
        "-artifact_prefix=",    "-exact_artifact_path=", "-dict=", "-features_dir=", "-stop_file=",
        "-merge_control_file=", "-minimize_crash_dir="};
    auto absolute = [](std::string_view path) {
        std::string text = fs::absolute(std::string(path)).string();
        if (!path.empty() && path.back() == '/' && text.back() != '/') {
            text += '/';
        }
        return text;
    };
    std::vector<std::string> out{argv[0]};
    bool prefix = false;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument.front() != '-') {
            argument = absolute(argument);
        }
        for (const auto flag : path_flags) {
            if (argument.rfind(flag, 0) == 0 && argument.size() > flag.size()) {
                argument = std::string(flag) + absolute(argument.substr(flag.size()));
            }
        }
        prefix = prefix || argument.rfind("-artifact_prefix=", 0) == 0;
        out.push_back(std::move(argument));
    }
    if (!prefix) {
        out.push_back("-artifact_prefix=" + fs::current_path().string() + "/");
    }
    return out;
}

} // namespace

} // namespace drillpath::fuzz

using namespace drillpath;
using namespace drillpath::fuzz;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<std::string> arguments = absolute_arguments(*argc, *argv);
    static std::vector<char*> pointers;
    for (auto& argument : arguments) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    *argc = static_cast<int>(arguments.size());
    *argv = pointers.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    enter_folder();
    FuzzedDataProvider provider(data, size);
    // The first choices come from the end of the input, the texts from its start; the choices
    // added later come after the texts, so that earlier inputs keep their meaning.
    const auto unit = UnitTexts[provider.ConsumeIntegralInRange<std::size_t>(0, 2)];
    const auto multiplier = MultiplierTexts[provider.ConsumeIntegralInRange<std::size_t>(0, 6)];
    Inputs in;
    in.naming = Namings[provider.ConsumeIntegralInRange<std::size_t>(0, 7)];
    in.before = provider.ConsumeIntegralInRange(0, 2);
    in.missing = provider.ConsumeIntegralInRange(0, 15);
    const bool twice = provider.ConsumeBool();
    in.order = provider.ConsumeIntegralInRange(0, 3) == 3 ? DrillOrder::ShortestPath
                                                          : DrillOrder::Serpentine;
    const int picture = provider.ConsumeIntegralInRange(0, 11);
    const int fill = provider.ConsumeIntegralInRange(0, 63);
    std::optional<FilePlan> plan;
    std::optional<FilePlan> second_plan;
    in.list = provider.ConsumeRandomLengthString(4096);
    in.starter = provider.ConsumeRandomLengthString(256);
    in.drill = provider.ConsumeRandomLengthString(256);
    in.finisher = provider.ConsumeRandomLengthString(256);
    const std::string sign = provider.ConsumeRandomLengthString(24);

    const int reading = provider.ConsumeIntegralInRange(0, 3);
    in.from_file = reading >= 2;
    in.tool_by_tool = reading % 2 == 1;
    in.program_file = !provider.ConsumeBool();
    in.snippet_folder = snippet_folder_for(provider.ConsumeIntegralInRange(0, 5));
    const bool picture_beside = provider.ConsumeBool();
    in.tool_change_junk = provider.ConsumeRandomLengthString(32);
    // No field and no M word of its own: the marker's lines alone fill in and stop.
    std::erase_if(in.tool_change_junk, [](char c) { return c == '{' || c == 'M' || c == 'm'; });
    if (!in.tool_change_junk.empty()) {
        in.tool_change_junk += "\r\n";
    }
    const std::size_t holes_wanted =
        fill >= 62 ? MostHoles + static_cast<std::size_t>(fill - 62) : 0;
    if (in.from_file) {
        const StarterUnit& starter = StarterUnits[provider.ConsumeIntegralInRange<std::size_t>(
            0, std::size(StarterUnits) - 1)];
        in.starter = std::string(starter.lines) + without_g_words(std::move(in.starter));
        in.starter_unit = starter.unit;
        in.factor = sign_of(sign);
        switch (provider.ConsumeIntegralInRange(0, 7)) {
        case 6:
            // A header it can read before the fuzzer's own bytes.
            in.list = written_file(provider, 0).header + in.list;
            break;
        case 7:
            break;
        default:
            plan = planned_file(provider, holes_wanted);
            in.file = written_file(*plan);
            in.list = in.file->text;
        }
    } else {
        in.factor = factor_of(unit, multiplier, sign);
        if (holes_wanted != 0) {
            in.list = filled(std::move(in.list), holes_wanted);
        }
    }
    // Raw bytes give groups the model does not know: their tool change always stops.
    in.stop = static_cast<ToolChangeStop>(provider.ConsumeIntegralInRange(0, 2));
    if (in.from_file && !in.file && in.stop == ToolChangeStop::None) {
        in.stop = ToolChangeStop::AtM6;
    }
    // Bits near the written file's sizes; none for raw bytes, whose sizes the model does not
    // know.
    // A second file of the board, read by its own format in the same program; or the same
    // file again, as merged exports repeat holes, each of which is then drilled once.
    const int second = provider.ConsumeIntegralInRange(0, 3);
    if (in.file && second == 3) {
        second_plan = planned_file(provider, 0);
        in.second = written_file(*second_plan);
    } else if (in.file && second == 2) {
        in.second = in.file;
    }
    std::vector<std::int64_t> sizes;
    for (const auto* file : {in.file ? &*in.file : nullptr, in.second ? &*in.second : nullptr}) {
        if (file && in.starter_unit) {
            for (const WrittenTool& tool : file->tools) {
                if (tool.diameter > 0) {
                    const double per = *in.starter_unit == LengthUnit::Inch ? 254000 : 10000;
                    sizes.push_back(std::llround(diameter_in(*file, tool, *in.starter_unit) * per));
                }
            }
        }
    }
    in.bits = written_bits(provider, sizes);
    if (in.from_file && !in.file) {
        in.bits.reset();
    }
    if (!in.naming.refused_at.empty()) {
        // No program: nothing can stand at its name.
        in.before = 0;
    }
    in.no_multiplier = in.from_file && provider.ConsumeBool();
    std::tie(in.picture, in.picture_at) = picture_for(picture, in);
    if (picture_beside && !in.snippet_folder.empty() && in.snippet_folder != ".") {
        // A snippet file's name, but not in the folder of snippets.
        in.picture = std::string(StarterName);
        in.picture_at = PictureAt::Fresh;
    }
    // Chosen after every other, so that the inputs from before slots were drilled keep their
    // meaning: the slots left out or drilled, and the shapes of the routes.
    in.slot_mode = provider.ConsumeBool() ? SlotMode::Drill : SlotMode::Leave;
    if (plan) {
        plan_routes(provider, *plan);
        in.file = written_file(*plan);
        in.list = in.file->text;
        if (second == 2) {
            in.second = in.file;
        }
    }
    if (second_plan) {
        plan_routes(provider, *second_plan);
        in.second = written_file(*second_plan);
    }
    // The factor as the front ends show it.
    REQUIRE(shows(float_text(in.factor), in.factor));

    if (dump) {
        std::fputs(described(in).c_str(), stdout);
        return 0;
    }
    prepare(in);
    const Outcome first = run_once(in);
    if (twice) {
        // A second run on the files the first left gives the same result.
        REQUIRE(run_once(in).left == first.left);
    }
    if (!in.program_file) {
        // The program handed back is the one a run writes beside the drill list.
        Inputs written = in;
        written.program_file = true;
        written.picture.clear();
        written.picture_at = PictureAt::None;
        const Outcome file_run = run_once(written);
        REQUIRE(!first.program || !file_run.program || *file_run.program == *first.program);
    }
    return 0;
}
