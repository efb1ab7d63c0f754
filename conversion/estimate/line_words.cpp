#include "estimate/line_words.h"

#include "common/gcode_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>

namespace drillpath {

namespace {

// The number that begins at `first` and its end, or nothing. Plain decimals ("-12.5", "0.25",
// as programs write them) are read here; longer ones by from_chars, which is slow a call. An "E"
// is a word of its own in G-code, never an exponent.
std::optional<std::pair<double, const char*>> number_at(const char* first, const char* last) {
    const char* p = first;
    const bool negative = p != last && *p == '-';
    p += negative;
    std::uint64_t digits = 0;
    int count = 0;
    int fraction = -1;
    for (; p != last; ++p) {
        if (*p == '.' && fraction < 0) {
            fraction = 0;
        } else if (*p >= '0' && *p <= '9') {
            digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
            ++count;
            fraction += fraction >= 0;
        } else {
            break;
        }
    }
    if (count == 0) {
        return std::nullopt;
    }
    if (count > 15) {
        double value = 0;
        const auto [end, error] = std::from_chars(first, p, value);
        if (error != std::errc() || !std::isfinite(value)) {
            return std::nullopt;
        }
        return std::pair{value, end};
    }
    constexpr std::array<double, 16> Powers = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double value = static_cast<double>(digits) / Powers[std::max(fraction, 0)];
    return std::pair{negative ? -value : value, p};
}

} // namespace

void words_of(std::string_view line, std::string& packed, std::vector<Word>& words) {
    packed.clear();
    words.clear();
    append_words_text(line, packed);
    for (std::size_t i = 0; i < packed.size();) {
        const char letter = packed[i++];
        const char* first = packed.data() + i;
        const char* last = packed.data() + packed.size();
        if (first != last && *first == '+') {
            ++first;
        }
        const auto number = number_at(first, last);
        if (!number || letter < 'A' || letter > 'Z') {
            ++i;
            continue;
        }
        words.push_back({letter, number->first});
        i = static_cast<std::size_t>(number->second - packed.data());
    }
}

LineWords::LineWords(const std::vector<std::string>& lines) {
    std::string packed;
    std::vector<Word> words;
    for (const std::string& line : lines) {
        words_of(line, packed, words);
        if (!words.empty()) {
            words_.insert(words_.end(), words.begin(), words.end());
            ends_.push_back(words_.size());
        }
    }
}

} // namespace drillpath
