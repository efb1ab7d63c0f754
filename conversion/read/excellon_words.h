#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace drillpath::excellon {

/// A letter and the text up to the next letter: X "-1.5" in "X-1.5Y2".
struct Word {
    char letter = 0;
    std::string_view text;
};

/// The words of one line, at most as many as any line the reader knows.
struct Words {
    static constexpr std::size_t Max = 8;
    std::array<Word, Max> word;
    std::size_t count = 0;

    const Word& front() const { return word[0]; }
};

inline bool is_letter(char c) {
    return c >= 'A' && c <= 'Z';
}

/// "X1.5Y-2" → X "1.5", Y "-2": every upper-case letter begins a word. Nothing when the line
/// does not begin with a letter or has more than Words::Max words.
inline std::optional<Words> words_of(std::string_view line) {
    if (line.empty() || !is_letter(line.front())) {
        return std::nullopt;
    }
    Words found;
    std::size_t begin = 0;
    while (begin < line.size()) {
        if (found.count == Words::Max) {
            return std::nullopt;
        }
        std::size_t end = begin + 1;
        while (end < line.size() && !is_letter(line[end])) {
            ++end;
        }
        found.word[found.count++] = Word{line[begin], line.substr(begin + 1, end - begin - 1)};
        begin = end;
    }
    return found;
}

} // namespace drillpath::excellon
