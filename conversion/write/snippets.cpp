#include "write/snippets.h"

#include "common/conversion_error.h"
#include "common/plain_text.h"
#include "common/text_lines.h"

namespace drillpath {

std::vector<std::string> snippet_lines(std::string_view text) {
    std::vector<std::string> lines;
    TextLines all(text);
    while (const auto line = all.next()) {
        if (line->empty() || line->front() != '\'') {
            lines.emplace_back(*line);
        }
    }
    return lines;
}

void check_line_lengths(std::string_view text, std::string_view file) {
    TextLines all(text);
    while (const auto line = all.next()) {
        if (line->size() > MaxProgramLine && line->front() != '\'') {
            throw ConversionError(
                ErrorKind::InvalidArgument, line_place(std::string(file), all.number()),
                std::to_string(line->size()) + " characters, more than the " +
                    std::to_string(MaxProgramLine) + " of a line LinuxCNC reads: split it");
        }
    }
}

MillBlock mill_block(std::string_view text, std::string_view file) {
    constexpr std::string_view Path = "{path}";
    MillBlock block;
    std::size_t path_line = 0;
    TextLines all(text);
    while (const auto line = all.next()) {
        if (!line->empty() && line->front() == '\'') {
            continue;
        }
        const std::string place = line_place(std::string(file), all.number());
        if (trimmed(*line) == Path) {
            if (path_line != 0) {
                throw ConversionError(ErrorKind::InvalidArgument, place,
                                      "a second {path} line: a cut's moves go in once (the "
                                      "first is line " +
                                          std::to_string(path_line) + ")");
            }
            path_line = all.number();
            continue;
        }
        if (const std::size_t open = line->find('{'); open != std::string_view::npos) {
            const std::size_t close = line->find('}', open);
            const std::string_view word = line->substr(
                open, close == std::string_view::npos ? std::string_view::npos : close - open + 1);
            throw ConversionError(ErrorKind::InvalidArgument, place,
                                  quoted_excerpt(word) +
                                      ": unknown here; Mill.cfg knows only {path}, on a line "
                                      "of its own");
        }
        (path_line == 0 ? block.before : block.after).emplace_back(*line);
    }
    if (path_line == 0) {
        throw ConversionError(ErrorKind::InvalidArgument, std::string(file),
                              "has no {path} line, where a cut's moves go: a line that holds "
                              "{path} alone, between the lines that plunge and those that "
                              "retract");
    }
    return block;
}

std::string crlf_text(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

} // namespace drillpath
