#include "write/program_writer.h"

#include "common/number_text.h"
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

// "T1 T2 and 5 more": the first `shown` of the tools, then how many are left out.
std::string tools_cut(const std::vector<std::string_view>& tools, std::size_t shown) {
    if (shown == 0) {
        return std::to_string(tools.size()) + " tools";
    }
    std::string text;
    for (std::size_t i = 0; i < shown; ++i) {
        text += tools[i];
        text += ' ';
    }
    return text + "and " + std::to_string(tools.size() - shown) + " more";
}

// The line with {file_tools} cut after the tools that fit, where the whole list would make it
// longer than a controller reads.
std::string filled_within_limit(const std::string& line, Fields fields) {
    const std::size_t tools_at = fields.size() - 1;
    std::string filled = filled_in(line, fields);
    if (filled.size() <= MaxProgramLine || line.find(fields[tools_at].first) == std::string::npos) {
        return filled;
    }
    std::vector<std::string_view> tools;
    const std::string all = fields[tools_at].second;
    for (std::size_t begin = 0; begin < all.size();) {
        const std::size_t end = std::min(all.find(' ', begin), all.size());
        tools.push_back(std::string_view(all).substr(begin, end - begin));
        begin = end + 1;
    }
    for (std::size_t shown = tools.size(); shown-- > 0;) {
        fields[tools_at].second = tools_cut(tools, shown);
        filled = filled_in(line, fields);
        if (filled.size() <= MaxProgramLine) {
            break;
        }
    }
    return filled;
}

} // namespace

std::vector<std::string> tool_change_lines(const std::vector<std::string>& tool_change, int tool,
                                           const PathGroup& group, std::string_view unit) {
    const Fields fields = {{"{tool}", std::to_string(tool)},
                           {"{diameter}", float_text(static_cast<float>(group.diameter))},
                           {"{unit}", std::string(unit)},
                           {"{holes}", std::to_string(group.count)},
                           {"{file_tools}", group.file_tools}}; // last: the one cut
    std::vector<std::string> lines;
    lines.reserve(tool_change.size());
    for (const std::string& line : tool_change) {
        lines.push_back(filled_within_limit(line, fields));
    }
    return lines;
}

void add_holes(ProgramText& text, const DrillPath& path,
               const std::vector<std::string>& drill_block,
               const std::vector<std::string>& tool_change, Coordinates coordinates) {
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
    char number[16];
    std::size_t group = 0;
    std::size_t group_end = 0;
    for (std::size_t n = 1; n <= path.holes.size(); ++n) {
        if (group < path.groups.size() && n - 1 == group_end) {
            const PathGroup& next = path.groups[group];
            ++group;
            const int tool = next.tool != 0 ? next.tool : static_cast<int>(group);
            blocks += crlf_text(tool_change_lines(tool_change, tool, next, path.unit));
            group_end += next.count;
        }
        blocks += "(Drill ";
        blocks.append(number, std::to_chars(number, number + sizeof number, n).ptr);
        blocks += ")\r\n";
        coordinate_line(blocks, path.holes[n - 1]);
        blocks += block;
    }
}

void add_finisher(ProgramText& text, const std::vector<std::string>& finisher) {
    text.generated += crlf_text(finisher);
}

} // namespace drillpath
