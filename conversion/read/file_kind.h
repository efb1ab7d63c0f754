#pragma once
// Files given as drill files that are none, and signs that a file is Excellon.

#include <string>
#include <string_view>

namespace drillpath {

/// Throws ConversionError naming the file where `bytes` are plainly no drill file that can be
/// read: a Gerber image, a Gerber drill file, a PDF or other binary file.
void refuse_other_kinds(std::string_view bytes, const std::string& name);

/// Whether a file shows signs of Excellon: an M48 header, a `%` or M30 line, a unit line, a
/// tool defined with its size, FMAT, or a tool table in comments.
bool shows_excellon_signs(std::string_view bytes);

} // namespace drillpath
