#pragma once
// Files given as drill files that are none, and signs that a file is Excellon.

#include <string>
#include <string_view>

namespace drillpath {

/// Throws ConversionError naming the file where `bytes` are plainly no drill file: a Gerber
/// image, a PDF or other binary file.
void refuse_other_kinds(std::string_view bytes, const std::string& name);

/// Which reader reads a file that refuse_other_kinds lets through.
enum class DrillFileKind {
    Text,        ///< Excellon, or a legacy list
    GerberDrill, ///< Gerber X2 with a drill file function
    KicadBoard,  ///< KiCad's board file itself
};
DrillFileKind drill_file_kind(std::string_view bytes);

/// Whether a file shows signs of Excellon: an M48 header, a `%` or M30 line, a unit line, a
/// tool defined with its size, FMAT, or a tool table in comments.
bool shows_excellon_signs(std::string_view bytes);

} // namespace drillpath
