#include "common/comment_text.h"

namespace drillpath {

namespace {

// The length of the UTF-8 character that starts `text`, 0 where none does.
std::size_t character_length(std::string_view text) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(0);
    const std::size_t length = first < 0x80             ? 1
                               : (first & 0xE0) == 0xC0 ? 2
                               : (first & 0xF0) == 0xE0 ? 3
                               : (first & 0xF8) == 0xF0 ? 4
                                                        : 0;
    if (length == 0 || length > text.size() || (length == 2 && first < 0xC2)) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

} // namespace

std::string comment_text(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = character_length(text);
        const unsigned char c = static_cast<unsigned char>(text.front());
        if (length == 0 || c < 0x20 || c == 0x7F) {
            result += '?';
        } else if (c == '(' || c == ')') {
            result += c == '(' ? '[' : ']';
        } else {
            result.append(text.substr(0, length));
        }
        text.remove_prefix(length == 0 ? 1 : length);
    }
    return result;
}

std::string comment_line(std::string_view text) {
    std::string inside = comment_text(text);
    constexpr std::size_t room = MaxProgramLine - 2;
    if (inside.size() > room) {
        constexpr std::string_view cut = "...";
        std::size_t end = room - cut.size();
        while ((static_cast<unsigned char>(inside[end]) & 0xC0) == 0x80) {
            --end; // never within a character
        }
        inside.resize(end);
        inside += cut;
    }
    return "(" + inside + ")";
}

std::string literal_in_message(std::string_view name) {
    std::string result;
    for (std::size_t i = 0; i < name.size(); ++i) {
        result += name[i];
        const char next = i + 1 < name.size() ? name[i + 1] : ' ';
        if (name[i] == '#' && (next == '<' || (next >= '0' && next <= '9'))) {
            result += ' ';
        }
    }
    return result;
}

} // namespace drillpath
