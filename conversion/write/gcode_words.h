#pragma once

#include <string_view>
#include <vector>

namespace drillpath {

/// The whole numbers of the words of `letter` (either case) in a program line, outside comments
/// ("(…)" and from ";" on): 21 for "G21", "g 21", "G021" or "G21.0"; a word such as "G20.5",
/// which is no whole number, gives none.
std::vector<int> whole_words(std::string_view line, char letter);

} // namespace drillpath
