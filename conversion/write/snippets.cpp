#include "write/snippets.h"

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

std::string crlf_text(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

} // namespace drillpath
