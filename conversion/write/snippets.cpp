#include "write/snippets.h"

#include "common/conversion_error.h"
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

std::string crlf_text(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

} // namespace drillpath
