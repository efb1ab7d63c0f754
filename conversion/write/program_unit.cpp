#include "write/program_unit.h"

#include "common/digits.h"

#include <cctype>
#include <charconv>

namespace drillpath {

namespace {

// The G word whose number starts at `pos`: 20, 21 (also 021 or 21.0), or anything else.
std::optional<LengthUnit> unit_word(const std::string& line, std::size_t pos) {
    while (pos < line.size() && line[pos] == ' ') {
        ++pos;
    }
    int whole = 0;
    const auto [end, error] = std::from_chars(line.data() + pos, line.data() + line.size(), whole);
    if (error != std::errc() || end == line.data() + pos) {
        return std::nullopt;
    }
    const char* rest = end;
    if (rest < line.data() + line.size() && *rest == '.') {
        for (++rest; rest < line.data() + line.size() && is_digit(*rest); ++rest) {
            if (*rest != '0') {
                return std::nullopt;
            }
        }
    }
    if (whole == 20) {
        return LengthUnit::Inch;
    }
    if (whole == 21) {
        return LengthUnit::Millimetre;
    }
    return std::nullopt;
}

} // namespace

std::optional<LengthUnit> selected_unit(const std::vector<std::string>& starter) {
    std::optional<LengthUnit> unit;
    for (const std::string& line : starter) {
        bool in_comment = false;
        for (std::size_t pos = 0; pos < line.size(); ++pos) {
            const char c = line[pos];
            if (in_comment) {
                in_comment = c != ')';
            } else if (c == '(') {
                in_comment = true;
            } else if (c == ';') {
                break;
            } else if (c == 'G' || c == 'g') {
                if (const auto selected = unit_word(line, pos + 1)) {
                    unit = selected;
                }
            }
        }
    }
    return unit;
}

} // namespace drillpath
