#include "write/gcode_words.h"

#include "common/digits.h"

#include <cctype>
#include <charconv>
#include <optional>

namespace drillpath {

namespace {

// The word's number that starts at `pos`, where it is whole.
std::optional<int> whole_number(std::string_view line, std::size_t pos) {
    while (pos < line.size() && line[pos] == ' ') {
        ++pos;
    }
    int whole = 0;
    const char* end = line.data() + line.size();
    const auto [rest, error] = std::from_chars(line.data() + pos, end, whole);
    if (error != std::errc() || rest == line.data() + pos) {
        return std::nullopt;
    }
    if (rest < end && *rest == '.') {
        for (const char* digit = rest + 1; digit < end && is_digit(*digit); ++digit) {
            if (*digit != '0') {
                return std::nullopt;
            }
        }
    }
    return whole;
}

} // namespace

std::vector<int> whole_words(std::string_view line, char letter) {
    const char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
    std::vector<int> numbers;
    bool in_comment = false;
    for (std::size_t pos = 0; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (in_comment) {
            in_comment = c != ')';
        } else if (c == '(') {
            in_comment = true;
        } else if (c == ';') {
            break;
        } else if (c == upper || c == lower) {
            if (const auto number = whole_number(line, pos + 1)) {
                numbers.push_back(*number);
            }
        }
    }
    return numbers;
}

} // namespace drillpath
