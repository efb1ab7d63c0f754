#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <vector>

namespace drillpath {

/// Space and tab: what parts the words of a line.
inline constexpr std::string_view Blanks = " \t";

constexpr bool is_blank(char c) {
    return Blanks.find(c) != std::string_view::npos;
}

/// The words of `text` between runs of `separators`, at most `most` of them, the first first.
inline std::vector<std::string_view> words_of(std::string_view text, std::string_view separators,
                                              std::size_t most = std::string_view::npos) {
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while (words.size() < most) {
        pos = text.find_first_not_of(separators, pos);
        if (pos == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(text.find_first_of(separators, pos), text.size());
        words.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    return words;
}

} // namespace drillpath
