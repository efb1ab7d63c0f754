#include "write/program_writer.h"

#include "common/conversion_error.h"
#include "common/number_text.h"
#include "cut/move_lines.h"
#include "write/machine_fit.h"
#include "write/snippets.h"

#include <algorithm>
#include <charconv>

namespace drillpath {

namespace {

void append_coordinate_line(std::string& out, Hole at) {
    out += 'X';
    append_float_text(out, at.x);
    out += " Y";
    append_float_text(out, at.y);
    out += "\r\n";
}

} // namespace

std::string program_of(const ProgramText& text) {
    std::string program;
    program.reserve(text.generated.size() + 16 * text.comments.size());
    for_each_program_piece(text, [&program](std::string_view piece) { program += piece; });
    return program;
}

void add_starter(ProgramText& text, const std::vector<std::string>& starter) {
    text.generated += crlf_text(starter);
    text.generated += "\r\n";
}

void add_comments(ProgramText& text, const std::vector<std::string>& comments) {
    text.generated += crlf_text(comments);
}

namespace {

using Fields = std::vector<std::pair<std::string_view, std::string>>;

// `line` with every field replaced by its value.
std::string filled_in(const std::string& line, const Fields& fields) {
    std::string filled;
    for (std::size_t pos = 0; pos < line.size();) {
        bool replaced = false;
        for (const auto& [field, value] : fields) {
            if (line.compare(pos, field.size(), field) == 0) {
                filled += value;
                pos += field.size();
                replaced = true;
                break;
            }
        }
        if (!replaced) {
            filled += line[pos++];
        }
    }
    return filled;
}

// As many of the tools "T1 T2 …" as fit in `room` characters, then how many more there are.
std::string shortened(const std::string& tools, std::size_t room) {
    std::size_t total = 1;
    for (const char c : tools) {
        total += c == ' ';
    }
    std::string kept;
    std::size_t count = 0;
    std::size_t pos = 0;
    while (pos < tools.size()) {
        const std::size_t end = std::min(tools.find(' ', pos), tools.size());
        const std::string next = (kept.empty() ? "" : " ") + tools.substr(pos, end - pos);
        const std::string more = " and " + std::to_string(total - count - 1) + " more";
        if (kept.size() + next.size() + more.size() > room) {
            break;
        }
        kept += next;
        ++count;
        pos = end + 1;
    }
    return kept + (kept.empty() ? "" : " and ") + std::to_string(total - count) + " more";
}

} // namespace

std::vector<std::string> tool_change_lines(const std::vector<std::string>& tool_change, int tool,
                                           const PathGroup& group, std::string_view unit) {
    constexpr std::string_view FileTools = "{file_tools}";
    Fields fields = {{"{tool}", std::to_string(tool)},
                     {"{diameter}", float_text(static_cast<float>(group.diameter))},
                     {"{unit}", std::string(unit)},
                     {"{holes}", std::to_string(group.count)},
                     {FileTools, group.file_tools}}; // last: the one shortened
    std::vector<std::string> lines;
    lines.reserve(tool_change.size());
    for (const std::string& line : tool_change) {
        std::string filled = filled_in(line, fields);
        std::size_t uses = 0;
        for (std::size_t at = line.find(FileTools); at != std::string::npos;
             at = line.find(FileTools, at + FileTools.size())) {
            ++uses;
        }
        if (filled.size() > MaxProgramLine && uses > 0) {
            // A long list of the drill file's own tools gives way to the line's other words.
            const std::size_t others = filled.size() - uses * group.file_tools.size();
            const std::size_t room = others < MaxProgramLine ? (MaxProgramLine - others) / uses : 0;
            fields.back().second = shortened(group.file_tools, room);
            filled = filled_in(line, fields);
            fields.back().second = group.file_tools;
        }
        if (filled.size() > MaxProgramLine) {
            throw ConversionError(
                ErrorKind::InvalidArgument, "ToolChange.cfg",
                quoted_excerpt(line) + ": filled in for tool " + std::to_string(tool) + " it has " +
                    std::to_string(filled.size()) + " characters, more than the " +
                    std::to_string(MaxProgramLine) + " of a line LinuxCNC reads: shorten it");
        }
        lines.push_back(std::move(filled));
    }
    return lines;
}

void add_holes(ProgramText& text, const DrillPath& path,
               const std::vector<std::string>& drill_block,
               const std::vector<std::string>& tool_change, Coordinates coordinates,
               const MillBlock& mill) {
    const auto coordinate_line =
        coordinates == Coordinates::Plain ? append_coordinate_line : append_fitted_coordinate_line;
    constexpr std::string_view corner_comments[] = {"(X-Min Y-Min)\r\n", "(X-Max Y-Min)\r\n",
                                                    "(X-Max Y-Max)\r\n", "(X-Min Y-Max)\r\n"};
    for (std::size_t i = 0; i < path.frame.size(); ++i) {
        text.comments.emplace_back(text.generated.size(), corner_comments[i]);
        coordinate_line(text.generated, path.frame[i]);
        text.generated += "M0\r\n";
    }
    text.comments.emplace_back(text.generated.size(), "(Startpoint)\r\n");
    coordinate_line(text.generated, path.start);
    text.generated += "M0\r\n\r\n";

    const std::string block = crlf_text(drill_block) + "\r\n";
    std::string& blocks = text.generated;
    blocks.reserve(blocks.size() + path.holes.size() * (block.size() + 40) + 4096);
    const std::string before_path = crlf_text(mill.before);
    const std::string after_path = crlf_text(mill.after) + "\r\n";
    const LengthUnit unit = path.unit == "in" ? LengthUnit::Inch : LengthUnit::Millimetre;
    char number[16];
    std::size_t group = 0;
    std::size_t group_end = 0;
    bool milling = false;
    std::size_t cut = 0;
    for (std::size_t n = 1; n <= path.holes.size(); ++n) {
        if (group < path.groups.size() && n - 1 == group_end) {
            const PathGroup& next = path.groups[group];
            ++group;
            const int tool = next.tool != 0 ? next.tool : static_cast<int>(group);
            blocks += crlf_text(tool_change_lines(tool_change, tool, next, path.unit));
            group_end += next.count;
            milling = next.mill;
        }
        blocks += milling ? "(Mill " : "(Drill ";
        blocks.append(number, std::to_chars(number, number + sizeof number, n).ptr);
        blocks += ")\r\n";
        coordinate_line(blocks, path.holes[n - 1]);
        if (!milling) {
            blocks += block;
            continue;
        }
        blocks += before_path;
        const ToolPath& moves = path.cuts.at(cut++).path;
        blocks += crlf_text(coordinates == Coordinates::Plain ? move_lines(moves, unit)
                                                              : fitted_move_lines(moves, unit));
        blocks += after_path;
    }
}

void add_finisher(ProgramText& text, const std::vector<std::string>& finisher) {
    text.generated += crlf_text(finisher);
}

} // namespace drillpath
