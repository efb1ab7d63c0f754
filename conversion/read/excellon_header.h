#pragma once

#include "read/excellon_state.h"

#include <string>
#include <string_view>

namespace drillpath::excellon {

/// Where a word of the stated file format was declared, for the report.
std::string stated_place(const std::string& word);

/// Takes what the user states of the file's format as declared before its first line.
void take_stated(ReaderState& reader);

/// Lines that mean the same in the header and the body; false for any other line.
bool declaration(ReaderState& reader, std::string_view line);

/// A comment (the text after ";"): a tool's size or the number form, as editors write them.
void comment(ReaderState& reader, std::string_view text);

} // namespace drillpath::excellon
