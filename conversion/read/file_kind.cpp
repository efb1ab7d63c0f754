#include "read/file_kind.h"

#include "common/conversion_error.h"
#include "common/plain_text.h"
#include "common/text_lines.h"

#include <algorithm>

namespace drillpath {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// "T01C0.8", "T1F00S00C0.8": a tool defined with its size.
bool defines_tool(std::string_view line) {
    if (line.size() < 3 || line.front() != 'T' || !is_digit(line[1])) {
        return false;
    }
    const auto end = std::find_if(line.begin() + 1, line.end(), [](char c) {
        return !is_digit(c) && c != 'F' && c != 'S' && c != '.';
    });
    return end != line.end() && *end == 'C';
}

// Allegro's ";T01 Holesize 1. = 32.000000 Tolerance = …".
bool lists_tool(std::string_view line) {
    return line.starts_with(";T") && line.size() > 2 && is_digit(line[2]) &&
           line.find("Holesize") != std::string_view::npos;
}

bool excellon_line(std::string_view line) {
    return line.starts_with("M48") || line.starts_with("% M48") || line == "%" || line == "M30" ||
           line.starts_with("INCH") || line.starts_with("METRIC") || line.starts_with("FMAT") ||
           defines_tool(line) || lists_tool(line);
}

// A Gerber image states its number format and unit in extended codes and flashes with D03;
// Excellon has none of them.
bool gerber_line(std::string_view line) {
    return line.starts_with("%FS") || line.starts_with("%MO") || line.ends_with("D03*");
}

// The first bytes of the binary files most often taken for a drill file: PDF, ZIP (an
// archive of a board's files), gzip, PNG, JPEG, GIF. Odd bytes alone do not make a file
// binary: a drill list with a few is read as ever.
bool binary(std::string_view bytes) {
    constexpr std::string_view signatures[] = {"%PDF-",   "PK\x03\x04",   "\x1F\x8B",
                                               "\x89PNG", "\xFF\xD8\xFF", "GIF8"};
    return std::any_of(std::begin(signatures), std::end(signatures),
                       [&](std::string_view start) { return bytes.starts_with(start); });
}

bool kicad_board(std::string_view bytes) {
    return trimmed(bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes)
        .starts_with("(kicad_pcb");
}

// Gerber's signs and its drill file function, in one look over the lines.
struct GerberSigns {
    bool gerber = false;
    bool drill_function = false;
};

GerberSigns gerber_signs(std::string_view bytes) {
    GerberSigns signs;
    TextLines lines(bytes);
    while (const auto raw = lines.next()) {
        const std::string_view line = trimmed(*raw);
        signs.gerber = signs.gerber || gerber_line(line);
        signs.drill_function = signs.drill_function ||
                               line.starts_with("%TF.FileFunction,Plated") ||
                               line.starts_with("%TF.FileFunction,NonPlated");
    }
    return signs;
}

} // namespace

DrillFileKind drill_file_kind(std::string_view bytes) {
    if (kicad_board(bytes)) {
        return DrillFileKind::KicadBoard;
    }
    return gerber_signs(bytes).drill_function ? DrillFileKind::GerberDrill : DrillFileKind::Text;
}

void refuse_other_kinds(std::string_view bytes, const std::string& name) {
    if (binary(bytes)) {
        throw ConversionError(ErrorKind::TypeMismatch, name,
                              "not a drill file but a binary file (a PDF, an archive or a "
                              "picture): export the drill file");
    }
    const GerberSigns signs = gerber_signs(bytes);
    if (signs.gerber && !signs.drill_function) {
        throw ConversionError(ErrorKind::TypeMismatch, name,
                              "a Gerber image, not a drill file: export the drill file");
    }
}

bool shows_excellon_signs(std::string_view bytes) {
    TextLines lines(bytes);
    while (const auto raw = lines.next()) {
        if (excellon_line(trimmed(*raw))) {
            return true;
        }
    }
    return false;
}

} // namespace drillpath
