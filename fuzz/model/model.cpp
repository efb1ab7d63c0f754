/*
 * Words the counts, lines, files and units that the model expects in reports, and turns lengths
 * into whole tenths of a micrometre for comparison. One file index, 0 or 1, serves for both the
 * file and its name.
 */
#include "model.h"

#include "exact_length.h"

#include <cmath>

namespace drillpath::fuzz {

std::string count_text(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string line_list(const std::vector<std::size_t>& lines, std::size_t shown) {
    std::string text = lines.size() == 1 ? "line " : "lines ";
    for (std::size_t i = 0; i < lines.size() && i < shown; ++i) {
        if (i > 0) {
            text += i + 1 == lines.size() ? " and " : ", ";
        }
        text += std::to_string(lines[i]);
    }
    if (lines.size() > shown) {
        text += " and " + std::to_string(lines.size() - shown) + " more";
    }
    return text;
}

double diameter_in(const DrillFile& file, const WrittenTool& tool, LengthUnit program) {
    return length_in(tool.diameter, DiameterDigits, file.form.unit, program);
}

std::map<int, double> diameters_of(const DrillFile& file, LengthUnit program) {
    std::map<int, double> diameters;
    for (const WrittenTool& tool : file.tools) {
        // A number defined twice keeps its last diameter.
        diameters[tool.number] = diameter_in(file, tool, program);
    }
    return diameters;
}

const DrillFile& file_of(const Inputs& in, std::size_t file) {
    // Any index but 0 needs the second file to be present.
    return file == 0 ? *in.file : *in.second;
}

std::vector<std::string> file_names(const Inputs& in) {
    std::vector<std::string> names = {std::string(in.naming.drill_list)};
    if (in.second) {
        names.emplace_back(SecondName);
    }
    return names;
}

std::string line_place(const Inputs& in, std::size_t line, std::size_t file) {
    return file_names(in)[file] + " line " + std::to_string(line);
}

std::int64_t tenths_per(LengthUnit program) {
    // An inch is 25.4 mm, so 254000 tenths.
    return program == LengthUnit::Inch ? 254000 : 10000;
}

std::int64_t tenths_of(double length, LengthUnit program) {
    // Rounding absorbs the noise of unit conversion: 0.8 mm becomes exactly 8000.
    return std::llround(length * static_cast<double>(tenths_per(program)));
}

bool same(const drillpath::Hole& a, float x, float y) {
    return a.x == x && a.y == y;
}

std::string unit_words(LengthUnit unit) {
    return unit == LengthUnit::Inch ? "inches" : "millimetres";
}

std::string unit_abbreviation(LengthUnit unit) {
    return unit == LengthUnit::Inch ? "in" : "mm";
}

} // namespace drillpath::fuzz
