#include "write/gcode_words.h"

#include "common/digits.h"
#include "common/gcode_text.h"

#include <charconv>
#include <string>

namespace drillpath {

namespace {

std::string cleaned(std::string_view line) {
    std::string text;
    append_words_text(line, text);
    return text;
}

// Past the bracketed expression that begins at `pos`.
std::size_t past_expression(const std::string& text, std::size_t pos) {
    int depth = 0;
    for (; pos < text.size(); ++pos) {
        depth += text[pos] == '[' ? 1 : text[pos] == ']' ? -1 : 0;
        if (depth == 0) {
            return pos + 1;
        }
    }
    return pos;
}

// Past the parameter that begins at `pos` ("#12", "#<name>", "##1").
std::size_t past_parameter(const std::string& text, std::size_t pos) {
    while (pos < text.size() && text[pos] == '#') {
        ++pos;
    }
    if (pos < text.size() && text[pos] == '<') {
        const std::size_t end = text.find('>', pos);
        return end == std::string::npos ? text.size() : end + 1;
    }
    if (pos < text.size() && text[pos] == '[') {
        return past_expression(text, pos);
    }
    while (pos < text.size() && (is_digit(text[pos]) || text[pos] == '.')) {
        ++pos;
    }
    return pos;
}

} // namespace

GcodeLine gcode_words(std::string_view raw) {
    GcodeLine line;
    const std::string text = cleaned(raw);
    std::size_t pos = 0;
    if (pos < text.size() && text[pos] == '/') {
        line.block_delete = true;
        ++pos;
    }
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == '#') {
            pos = past_parameter(text, pos);
        } else if (c == '[') {
            pos = past_expression(text, pos);
        } else if (c == 'O') {
            // An O-word line holds no other words.
            line.words.clear();
            return line;
        } else if (c >= 'A' && c <= 'Z') {
            GcodeWord word{c, std::nullopt};
            ++pos;
            if (pos < text.size() && (text[pos] == '[' || text[pos] == '#')) {
                pos = text[pos] == '[' ? past_expression(text, pos) : past_parameter(text, pos);
            } else {
                std::size_t end = pos;
                if (end < text.size() && (text[end] == '+' || text[end] == '-')) {
                    ++end;
                }
                while (end < text.size() && (is_digit(text[end]) || text[end] == '.')) {
                    ++end;
                }
                const char* begin = text.data() + pos;
                if (begin < text.data() + end && *begin == '+') {
                    ++begin;
                }
                double value = 0;
                const auto [stop, error] = std::from_chars(begin, text.data() + end, value);
                if (error == std::errc{} && stop == text.data() + end) {
                    word.value = value;
                } else {
                    // A letter without a number: nothing LinuxCNC would read as a word.
                    pos = end;
                    continue;
                }
                pos = end;
            }
            line.words.push_back(word);
        } else {
            ++pos;
        }
    }
    return line;
}

} // namespace drillpath
