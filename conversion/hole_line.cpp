#include "hole_line.h"

#include "conversion_error.h"
#include "number_text.h"

#include <string>

namespace drillpath {

namespace {

[[noreturn]] void reject(std::string reason) {
    throw ConversionError(ErrorKind::TypeMismatch, "", std::move(reason));
}

// The value of one number of a hole line: digits to float, times the factor rounded once.
float coordinate(const std::string& digits, bool negative, float factor) {
    if (digits.empty()) {
        reject("a coordinate without digits");
    }
    const auto read = digits_to_float(digits);
    if (!read) {
        throw ConversionError(ErrorKind::Overflow, "", "a coordinate beyond the range of numbers");
    }
    // Both are floats, so the double product is exact and one rounding remains.
    const auto scaled = to_single(static_cast<double>(*read) * static_cast<double>(factor));
    if (!scaled) {
        throw ConversionError(ErrorKind::Overflow, "",
                              "a coordinate that the factor takes beyond the range of numbers");
    }
    return negative ? -*scaled : *scaled;
}

} // namespace

Hole scan_hole_line(std::string_view line, float factor) {
    Hole hole;
    std::string digits;
    bool negative = false;
    bool in_y = false;
    for (std::size_t pos = 1; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if (c == '-') {
            negative = true;
        } else if (c == 'Y') {
            if (in_y) {
                reject("a second Y");
            }
            hole.x = coordinate(digits, negative, factor);
            digits.clear();
            negative = false;
            in_y = true;
        } else if (c == 'D') {
            if (!in_y) {
                reject("a D before the Y");
            }
            hole.y = coordinate(digits, negative, factor);
            return hole;
        }
    }
    if (!in_y) {
        reject("no Y: a hole needs an X and a Y number");
    }
    hole.y = coordinate(digits, negative, factor);
    return hole;
}

} // namespace drillpath
