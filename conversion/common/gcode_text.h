#pragma once

#include "common/plain_text.h"

#include <string>
#include <string_view>

namespace drillpath {

/// Appends `line` as LinuxCNC reads its words: without comments ("(…)" and after ";") and
/// blanks, letters in upper case.
inline void append_words_text(std::string_view line, std::string& out) {
    bool in_comment = false;
    for (const char c : line) {
        if (in_comment) {
            in_comment = c != ')';
        } else if (c == '(') {
            in_comment = true;
        } else if (c == ';') {
            break;
        } else if (c != ' ' && c != '\t') {
            out += upper_ascii(c);
        }
    }
}

} // namespace drillpath
