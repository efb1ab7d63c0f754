#include "program_writer.h"

#include "number_text.h"
#include "snippets.h"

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

// A line of the program that the Generated pane shows too.
void append_both(ProgramPiece& piece, std::string_view text) {
    piece.program += text;
    piece.generated += text;
}

} // namespace

std::string coordinate_line(Hole at) {
    std::string line;
    append_coordinate_line(line, at);
    line.resize(line.size() - 2);
    return line;
}

ProgramPiece starter_piece(const std::vector<std::string>& starter) {
    ProgramPiece piece;
    append_both(piece, crlf_text(starter));
    append_both(piece, "\r\n");
    return piece;
}

ProgramPiece comment_piece(const std::vector<std::string>& comments) {
    ProgramPiece piece;
    append_both(piece, crlf_text(comments));
    return piece;
}

std::vector<std::string> tool_change_lines(const std::vector<std::string>& tool_change, int tool,
                                           const PathGroup& group) {
    const std::pair<std::string_view, std::string> fields[] = {
        {"{tool}", std::to_string(tool)},
        {"{diameter}", float_text(static_cast<float>(group.diameter))},
        {"{holes}", std::to_string(group.count)},
        {"{file_tools}", group.file_tools}};
    std::vector<std::string> lines;
    for (const std::string& line : tool_change) {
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
        lines.push_back(std::move(filled));
    }
    return lines;
}

ProgramPiece holes_piece(const DrillPath& path, const std::vector<std::string>& drill_block,
                         const std::vector<std::string>& tool_change) {
    ProgramPiece piece;
    constexpr std::string_view corner_comments[] = {"(X-Min Y-Min)\r\n", "(X-Max Y-Min)\r\n",
                                                    "(X-Max Y-Max)\r\n", "(X-Min Y-Max)\r\n"};
    for (std::size_t i = 0; i < path.frame.size(); ++i) {
        piece.program += corner_comments[i];
        append_both(piece, coordinate_line(path.frame[i]) + "\r\nM0\r\n");
    }
    piece.program += "(Startpoint)\r\n";
    append_both(piece, coordinate_line(path.start) + "\r\nM0\r\n\r\n");

    // The blocks are the bulk of the program: made once, for both.
    const std::string block = crlf_text(drill_block) + "\r\n";
    std::string blocks;
    blocks.reserve(path.holes.size() * (block.size() + 32));
    char number[16];
    std::size_t group = 0;
    std::size_t group_end = 0;
    for (std::size_t n = 1; n <= path.holes.size(); ++n) {
        if (group < path.groups.size() && n - 1 == group_end) {
            const PathGroup& next = path.groups[group];
            blocks += crlf_text(tool_change_lines(tool_change, static_cast<int>(++group), next));
            group_end += next.count;
        }
        blocks += "(Drill ";
        blocks.append(number, std::to_chars(number, number + sizeof number, n).ptr);
        blocks += ")\r\n";
        append_coordinate_line(blocks, path.holes[n - 1]);
        blocks += block;
    }
    append_both(piece, blocks);
    return piece;
}

ProgramPiece finisher_piece(const std::vector<std::string>& finisher) {
    ProgramPiece piece;
    append_both(piece, crlf_text(finisher));
    return piece;
}

} // namespace drillpath
