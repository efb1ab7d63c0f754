/*
 * Walks through a written program from its notes to its last hole or cut and checks each piece
 * against the model. The Program cursor moves past what a check has matched, so the checks must
 * run in the order of the text: notes, frame, start point, then each group's tool change and
 * blocks. What is read on the way gathers in a HolesPart, so that later steps can compare the
 * blocks with the frame and the start point. The number helpers decide whether a figure in the
 * text stands for a float of the model.
 */
#include "write_model.h"

#include "cut_model.h"
#include "invariant.h"
#include "line_split.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace drillpath::fuzz {

namespace {

// The longest line LinuxCNC reads, without its line end.
constexpr std::size_t LongestLine = 251;

// The lines of ToolChange.cfg for group `number` (from 1): the fuzzer's lines as they stand,
// then the marker with the group's number, bit, counted holes or cuts, diameter, count and tools
// filled in.
void expect_tool_change(Program& program, const Inputs& in, std::size_t number,
                        const Group& group) {
    // A group with a tool of its own shows that number instead of its place: a second group with
    // tool 5 gives "(change 5 drill 5, ", and the stop lines below get 5 too.
    if (group.tool != 0) {
        number = static_cast<std::size_t>(group.tool);
    }
    program.expect(content_of(in.tool_change_junk));
    const std::string marker = program.next_line();
    const std::string head = "(change " + std::to_string(number) +
                             (group.mill ? " mill " : " drill ") + std::to_string(number) + ", " +
                             (group.mill ? count_text(group.count, "cut", "cuts")
                                         : count_text(group.count, "hole", "holes")) +
                             ": ";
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
        // The marker's length had the whole list been written. With a marker of 240, shown tools
        // of 60, a count of 3 and a full list of 80 it is 263, so shortening was needed; at 251 or
        // less a shortened list is refused.
        REQUIRE(marker.size() - tools.size() + count.size() + group.file_tools.size() > 251);
        REQUIRE(tools.starts_with(count) && tools.ends_with(" more"));
        const std::string shortened = tools.substr(count.size());
        // Splits "T1 T2 and 3 more" at its last " and " into the tools kept, "T1 T2", and "3
        // more"; the 5 below is the length of " and ".
        const std::size_t and_at = shortened.rfind(" and ");
        const std::string kept = and_at == std::string::npos ? "" : shortened.substr(0, and_at);
        const std::string more = shortened.substr(kept.empty() ? 0 : and_at + 5);
        // The space after the kept tools makes the cut fall between words: "T1" does not pass as
        // the start of "T10 T2".
        REQUIRE(group.file_tools.starts_with(kept + " "));
        const auto words = [](const std::string& text) {
            return text.empty() ? 0 : std::count(text.begin(), text.end(), ' ') + 1;
        };
        // Words are counted by their single spaces, so a list of five with two kept must say "3
        // more".
        REQUIRE(more == std::to_string(words(group.file_tools) - words(kept)) + " more");
    }
    program.expect(stop_lines(in.stop, std::to_string(number)));
}

// The notes before the frame: the slots left out, the second file's holes drilled once, the
// bits used.
// A file's several sizes drilled with Drill.cfg's one drill: said before the other notes.
void expect_one_drill_note(Program& program, const Model& model, const Inputs& in) {
    if (!in.from_file || in.tool_by_tool) {
        return;
    }
    constexpr std::string_view tail = ": choose Tool by tool [--tools] for a tool change a size)";
    // Without a model of the file the note may or may not be there, so the line is looked at first
    // and taken only if it matches; otherwise it stays for the next check.
    if (!in.file) {
        // The fuzzer's own bytes: their sizes are the reader's to find.
        if (program.next_line_has("] go with one drill")) {
            REQUIRE(program.next_line().ends_with(tail));
        }
        return;
    }
    // Only tools that a hole uses count, and sizes are compared as floats, so two tools with the
    // same float diameter are one size. A tool without a diameter is passed over.
    std::set<float> sizes;
    for (const ReadHole& hole : model.holes) {
        const auto diameters = diameters_of(file_of(in, hole.file), *in.starter_unit);
        if (const auto tool = diameters.find(hole.tool); tool != diameters.end()) {
            sizes.insert(static_cast<float>(tool->second));
        }
    }
    if (sizes.size() < 2) {
        return;
    }
    const std::string note = program.next_line();
    REQUIRE(note.starts_with("(" + std::to_string(sizes.size()) + " drill sizes ["));
    REQUIRE(note.find("] go with one drill") != std::string::npos);
    REQUIRE(note.ends_with(tail));
}

// Each note is expected only where the model calls for it, in this order: one drill, slots, merged
// holes, bits.
void expect_notes(Program& program, const Model& model, const Inputs& in) {
    expect_one_drill_note(program, model, in);
    if (!model.slot_comment.empty()) {
        program.expect(model.slot_comment + "\r\n");
        if (!model.merge_comment.empty()) {
            program.expect(model.merge_comment + "\r\n");
        }
    } else if (!model.merge_comment.empty()) {
        program.expect(model.merge_comment + "\r\n");
    } else if (model.slots) {
        // The model knows only that there are slots, not the exact text, so the wording that fits
        // the slot mode is enough.
        const std::string note = program.next_line();
        const std::string_view said = in.slot_mode == SlotMode::Drill ? SlotsDrilled
                                      : in.slot_mode == SlotMode::Mill
                                          ? " milled: "
                                          : " of the drill file left out, not drilled: ";
        REQUIRE(note.front() == '(' && note.back() == ')' && note.find(said) != std::string::npos);
    }
    if (model.with_bits) {
        // The bits' reach, then each file tool's bit and how far it is off.
        const std::string reach = program.next_line();
        REQUIRE(
            reach.starts_with("(bits from Bits.cfg, each size drilled with the nearest from ") &&
            reach.back() == ')');
        for (const BitUse& use : model.bit_uses) {
            const std::string line = program.next_line();
            REQUIRE(line.starts_with("(" + use.file_tool + " "));
            REQUIRE(line.find(" → bit " + use.bit + ", ") != std::string::npos);
            // A second "(" would nest one comment in another, which LinuxCNC refuses.
            REQUIRE(line.back() == ')' && line.find('(', 1) == std::string::npos);
        }
    }
}

// The frame round the holes read, each corner with its pause. The frame of a program that mills
// is round its cuts too, whose moves the model leaves to the run.
void expect_frame(Program& program, const std::vector<ReadHole>& read, bool milling,
                  HolesPart& part) {
    float min_x = 0, max_x = 0, min_y = 0, max_y = 0;
    // The bounds start at the first hole, not at zero, or the origin would be drawn into the
    // frame: holes from X5 to X9 would give 0 to 9. Without holes all corners stay at zero.
    if (!read.empty()) {
        min_x = max_x = read.front().x;
        min_y = max_y = read.front().y;
    }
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
    for (int i = 0; i < 4; ++i) {
        program.expect_comment(names[i]);
        const Shown corner = program.expect_coordinates();
        // When milling, only the form of the numbers is checked here; check_in_frame compares the
        // places once the blocks are read.
        REQUIRE(milling ||
                (shows(corner.x, corners[i].first) && shows(corner.y, corners[i].second)));
        program.expect("M0\r\n");
        // Corners 0 and 2 lie diagonally opposite, so these two hold all four bounds.
        if (i == 0) {
            part.low = corner;
        } else if (i == 2) {
            part.high = corner;
        }
    }
}

// Each group's tool change and a block for each of its holes or cuts.
void expect_blocks(Program& program, const Model& model, const Inputs& in, HolesPart& part) {
    const std::string drill_block = content_of(in.drill);
    // Without groups there is still one round, which takes all the holes with no tool change
    // before them.
    const std::size_t groups = std::max<std::size_t>(model.groups.size(), 1);
    for (std::size_t group = 0; group < groups; ++group) {
        std::size_t count = model.holes.size();
        if (!model.groups.empty()) {
            expect_tool_change(program, in, group + 1, model.groups[group]);
            count = model.groups[group].count;
        }
        const bool mill = !model.groups.empty() && model.groups[group].mill;
        for (std::size_t i = 0; i < count; ++i) {
            // The number runs on across groups, so it must be taken before the push below: after a
            // group of 3 the next begins with 4. The heading goes through expect, not
            // expect_comment, so without_comments leaves it in.
            program.expect((mill ? "(Mill " : "(Drill ") + std::to_string(part.holes.size() + 1) +
                           ")\r\n");
            part.holes.push_back(program.expect_coordinates());
            if (mill) {
                expect_cut(program, part.holes.back(), *in.starter_unit, part.reached);
                ++part.cuts;
            } else {
                program.expect(drill_block);
                program.expect("\r\n");
            }
        }
        // A running total, not the group's own count: groups of 3 and 2 give 3 and 5.
        part.group_ends.push_back(part.holes.size());
    }
}

// A program that mills holds every place it goes to in its frame.
void check_in_frame(const HolesPart& part) {
    // Compares numbers, not text, in which "10" would sort before "9". Places on the edge count as
    // inside.
    const auto inside = [&part](const std::string& x, const std::string& y) {
        return value_of(part.low.x) <= value_of(x) && value_of(x) <= value_of(part.high.x) &&
               value_of(part.low.y) <= value_of(y) && value_of(y) <= value_of(part.high.y);
    };
    for (const Shown& hole : part.holes) {
        REQUIRE(inside(hole.x, hole.y));
    }
    for (const Shown& end : part.reached) {
        REQUIRE(inside(end.x, end.y));
    }
}

} // namespace

std::string content_of(std::string_view snippet) {
    std::vector<std::string> kept;
    for (auto& line : split_lines(snippet)) {
        // Only a ' in the very first column drops a line; empty lines are kept, and must be tested
        // first because front() needs a character.
        if (line.empty() || line.front() != '\'') {
            kept.push_back(std::move(line));
        }
    }
    return with_crlf(kept, kept.size());
}

std::size_t long_line(std::string_view snippet) {
    const auto lines = split_lines(snippet);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        // Lines that start with ' are passed over but still counted, so the result is the line's
        // number in the file itself. Exactly 251 characters still fit.
        if (lines[n].size() > LongestLine && lines[n].front() != '\'') {
            return n + 1;
        }
    }
    return 0;
}

float seven_digits(float value) {
    char text[40];
    // One digit before the point and six after make seven: 0.12345678 becomes "1.234568e-01" and
    // reads back as 0.1234568.
    std::snprintf(text, sizeof text, "%.6e", static_cast<double>(value));
    return std::strtof(text, nullptr);
}

bool plain_number(std::string_view text) {
    std::string_view body = text;
    // The sign is taken off once; a second one fails the digit test below, and a lone "-" leaves
    // an empty body.
    if (!body.empty() && body.front() == '-') {
        body.remove_prefix(1);
        if (body == "0") {
            return false;
        }
    }
    if (body.empty() || body.find_first_not_of("0123456789.") != std::string_view::npos) {
        return false;
    }
    const auto point = body.find('.');
    if (point != std::string_view::npos) {
        // Refuses ".5", "5.", "1.50" and "1.2.3".
        if (point == 0 || point + 1 == body.size() || body.back() == '0' ||
            body.find('.', point + 1) != std::string_view::npos) {
            return false;
        }
    }
    // Refuses "05" but lets "0.5" through.
    if (body.size() > 1 && body[0] == '0' && body[1] != '.') {
        return false;
    }
    std::string digits;
    for (const char c : body) {
        if (c != '.') {
            digits += c;
        }
    }
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        return body == "0";
    }
    const auto last = digits.find_last_not_of('0');
    // Zeros at either end do not count, those between do: "0.00123" has three digits, "1000.001"
    // seven, and "1000.0001" has eight and fails.
    return last - first + 1 <= 7;
}

float value_of(const std::string& text) {
    return std::strtof(text.c_str(), nullptr);
}

bool shows(const std::string& text, float value) {
    // Exact equality works because both sides are read by strtof from a short decimal. The form is
    // tested first, since strtof would also take text such as "1e3".
    return plain_number(text) && value_of(text) == seven_digits(value);
}

bool tells_figure(const std::string& line, const std::string& head, float value,
                  const std::string& tail) {
    return line.starts_with(head) && line.ends_with(tail) &&
           line.size() > head.size() + tail.size() &&
           shows(line.substr(head.size(), line.size() - head.size() - tail.size()), value);
}

HolesPart expect_holes(Program& program, const Model& model, const Inputs& in) {
    expect_notes(program, model, in);
    const bool milling = std::any_of(model.groups.begin(), model.groups.end(),
                                     [](const Group& group) { return group.mill; });
    HolesPart part;
    expect_frame(program, model.holes, milling, part);
    program.expect_comment("(Startpoint)");
    const Shown start = program.expect_coordinates();
    program.expect("M0\r\n\r\n");
    expect_blocks(program, model, in, part);
    // Each cut adds its plunge to the holes: 5 holes and 2 cuts make 7 entries.
    REQUIRE(part.holes.size() == model.holes.size() + part.cuts);
    if (milling) {
        check_in_frame(part);
    }
    // The start point comes before the blocks, so it can be compared only now, and as text: both
    // must be written alike. At least one block must have been read for front() to be valid.
    REQUIRE(start.x == part.holes.front().x && start.y == part.holes.front().y);
    return part;
}

} // namespace drillpath::fuzz
