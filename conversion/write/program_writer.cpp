#include "write/program_writer.h"

#include "common/comment_text.h"
#include "common/conversion_error.h"
#include "common/number_text.h"
#include "cut/move_lines.h"
#include "describe/describe_path.h"
#include "write/machine_fit.h"
#include "write/snippets.h"
#include "write/touch_line.h"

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
    // The drill file's tools most often fill in a comment.
    const std::string file_tools = comment_text(group.file_tools);
    Fields fields = {{"{tool}", std::to_string(tool)},
                     {"{bit}", (group.mill ? "mill " : "drill ") + std::to_string(tool)},
                     {"{diameter}", float_text(static_cast<float>(group.diameter))},
                     {"{unit}", std::string(unit)},
                     {"{holes}", std::to_string(group.count)},
                     {"{count}", group_count(group)},
                     {FileTools, file_tools}}; // last: the one shortened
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
            const std::size_t others = filled.size() - uses * file_tools.size();
            const std::size_t room = others < MaxProgramLine ? (MaxProgramLine - others) / uses : 0;
            fields.back().second = shortened(file_tools, room);
            filled = filled_in(line, fields);
            fields.back().second = file_tools;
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

LengthUnit unit_of(const DrillPath& path) {
    return path.unit == "in" ? LengthUnit::Inch : LengthUnit::Millimetre;
}

namespace {

class HoleWriter {
  public:
    HoleWriter(ProgramText& text, const DrillPath& path,
               const std::vector<std::string>& drill_block,
               const std::vector<std::string>& tool_change, Coordinates coordinates,
               const MillBlock& mill, const TouchBlocks& touches)
        : blocks_(text.generated), text_(text), path_(path), tool_change_(tool_change),
          touches_(touches), coordinates_(coordinates),
          coordinate_line_(coordinates == Coordinates::Plain ? append_coordinate_line
                                                             : append_fitted_coordinate_line),
          block_(crlf_text(drill_block) + "\r\n"), before_path_(crlf_text(mill.before)),
          after_path_(crlf_text(mill.after) + "\r\n"), unit_(unit_of(path)) {
        blocks_.reserve(blocks_.size() + path.holes.size() * (block_.size() + 40) + 4096);
    }

    void corner(std::size_t i, Hole at) {
        // Kept for the life of the program: the comments are views.
        static const std::string corner_comments[] = {
            comment_line("X-Min Y-Min") + "\r\n", comment_line("X-Max Y-Min") + "\r\n",
            comment_line("X-Max Y-Max") + "\r\n", comment_line("X-Min Y-Max") + "\r\n"};
        text_.comments.emplace_back(blocks_.size(), corner_comments[i]);
        coordinate_line_(blocks_, at);
        blocks_ += "M0\r\n";
    }

    void start(Hole at) {
        static const std::string start_comment = comment_line("Startpoint") + "\r\n";
        text_.comments.emplace_back(blocks_.size(), start_comment);
        coordinate_line_(blocks_, at);
        blocks_ += "M0\r\n\r\n";
    }

    void group(int tool, const PathGroup& next) {
        const auto lines = tool_change_lines(tool_change_, tool, next, path_.unit);
        blocks_ += crlf_text(
            group_ < touches_.changes.size() ? with_touch(lines, touches_.changes[group_]) : lines);
        ++group_;
    }

    void drill(std::size_t n, Hole at) {
        title("(Drill ", n);
        coordinate_line_(blocks_, at);
        blocks_ += block_;
        check_after(n);
    }

    void mill(std::size_t n, Hole at, const Cut& cut) {
        title("(Mill ", n);
        coordinate_line_(blocks_, at);
        blocks_ += before_path_;
        blocks_ +=
            crlf_text(coordinates_ == Coordinates::Plain ? move_lines(cut.path, unit_)
                                                         : fitted_move_lines(cut.path, unit_));
        blocks_ += after_path_;
        check_after(n);
    }

  private:
    void check_after(std::size_t n) {
        if (check_ < touches_.after.size() && touches_.after[check_].first == n) {
            blocks_ += crlf_text(touches_.after[check_++].second);
        }
    }

    void title(std::string_view kind, std::size_t n) {
        char number[16];
        blocks_ += kind;
        blocks_.append(number, std::to_chars(number, number + sizeof number, n).ptr);
        blocks_ += ")\r\n";
    }

    std::string& blocks_;
    ProgramText& text_;
    const DrillPath& path_;
    const std::vector<std::string>& tool_change_;
    const TouchBlocks& touches_;
    std::size_t group_ = 0;
    std::size_t check_ = 0;
    const Coordinates coordinates_;
    void (*const coordinate_line_)(std::string&, Hole);
    const std::string block_;
    const std::string before_path_;
    const std::string after_path_;
    const LengthUnit unit_;
};

} // namespace

void add_holes(ProgramText& text, const DrillPath& path,
               const std::vector<std::string>& drill_block,
               const std::vector<std::string>& tool_change, Coordinates coordinates,
               const MillBlock& mill, const TouchBlocks& touches) {
    HoleWriter writer(text, path, drill_block, tool_change, coordinates, mill, touches);
    for_each_program_step(path, writer);
}

namespace {

// The lines HoleWriter writes, step by step.
class LineCounter {
  public:
    LineCounter(const std::vector<std::string>& drill_block,
                const std::vector<std::string>& tool_change, Coordinates coordinates,
                const MillBlock& mill, const TouchBlocks& touches)
        : touches_(touches), drill_(drill_block.size() + 3), tool_change_(tool_change.size()),
          mill_(mill.before.size() + mill.after.size() + 3),
          per_move_(coordinates == Coordinates::Plain ? 1 : 5) {}

    void corner(std::size_t, Hole) { lines += 3; }
    void start(Hole) { lines += 4; }
    void group(int, const PathGroup&) {
        lines += tool_change_;
        if (group_ < touches_.changes.size()) {
            lines += touches_.changes[group_].size() - 1; // in place of {touch}
        }
        ++group_;
    }
    void drill(std::size_t n, Hole) {
        lines += drill_;
        check_after(n);
    }
    void mill(std::size_t n, Hole, const Cut& cut) {
        lines += mill_ + per_move_ * move_line_count(cut.path);
        check_after(n);
    }

    std::size_t lines = 0;

  private:
    void check_after(std::size_t n) {
        if (check_ < touches_.after.size() && touches_.after[check_].first == n) {
            lines += touches_.after[check_++].second.size();
        }
    }

    const TouchBlocks& touches_;
    std::size_t group_ = 0;
    std::size_t check_ = 0;
    std::size_t drill_;
    std::size_t tool_change_;
    std::size_t mill_;
    std::size_t per_move_;
};

} // namespace

void check_program_length(const ProgramText& text, const DrillPath& path,
                          const std::vector<std::string>& drill_block,
                          const std::vector<std::string>& tool_change, Coordinates coordinates,
                          const MillBlock& mill, const std::string& program, std::size_t most,
                          const TouchBlocks& touches) {
    LineCounter counter(drill_block, tool_change, coordinates, mill, touches);
    counter.lines =
        static_cast<std::size_t>(std::count(text.generated.begin(), text.generated.end(), '\n')) +
        text.comments.size();
    for_each_program_step(path, counter);
    if (counter.lines > most) {
        throw too_long_program(program, "would have", counter.lines, most);
    }
}

void add_finisher(ProgramText& text, const std::vector<std::string>& finisher) {
    text.generated += crlf_text(finisher);
}

} // namespace drillpath
