#include "read/hole_line.h"

#include "common/conversion_error.h"
#include "common/digits.h"
#include "common/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace drillpath {

namespace {

[[noreturn]] void reject(std::string reason) {
    throw ConversionError(ErrorKind::TypeMismatch, "", std::move(reason));
}

// One number of a hole line as it is scanned: the whole number while it fits in 64 bits, and
// where its digits began, to read them again exactly when it does not.
struct Number {
    std::size_t begin = 0;
    std::uint64_t whole = 0;
    int significant = 0; // digits after the leading zeros
    bool has_digits = false;
    bool negative = false;

    void add(char digit) {
        has_digits = true;
        if (significant == 0 && digit == '0') {
            return;
        }
        if (significant < 19) {
            whole = whole * 10 + static_cast<std::uint64_t>(digit - '0');
        }
        ++significant;
    }
};

// The value of one number ending before `end`: digits to float, times the factor rounded once.
float coordinate(std::string_view line, const Number& number, std::size_t end, float factor) {
    if (!number.has_digits) {
        reject("a coordinate without digits");
    }
    std::optional<float> read = static_cast<float>(number.whole);
    double exact = static_cast<double>(number.whole);
    if (number.significant > 19) {
        std::string digits;
        for (std::size_t pos = number.begin; pos < end; ++pos) {
            if (is_digit(line[pos])) {
                digits += line[pos];
            }
        }
        read = digits_to_float(digits);
        std::from_chars(digits.data(), digits.data() + digits.size(), exact);
    }
    if (!read) {
        throw ConversionError(ErrorKind::Overflow, "", "a coordinate beyond the range of numbers");
    }
    // Both are floats, so the double product is exact and one rounding remains.
    const auto scaled = to_single(static_cast<double>(*read) * static_cast<double>(factor));
    if (!scaled) {
        throw ConversionError(ErrorKind::Overflow, "",
                              "a coordinate that the factor takes beyond the range of numbers");
    }
    // Seven significant digits hold a coordinate to within half of its last digit.
    exact *= static_cast<double>(factor);
    if (written_differs(exact, *scaled, std::fabs(static_cast<double>(factor)), 1e-4)) {
        throw ConversionError(ErrorKind::Overflow, "",
                              "a coordinate that cannot be written as read: the digits times "
                              "the factor give " +
                                  fixed_text(number.negative ? -exact : exact, 4) +
                                  ", which seven significant digits write as " +
                                  float_text(number.negative ? -*scaled : *scaled) +
                                  "; choose a smaller multiplier");
    }
    return number.negative ? -*scaled : *scaled;
}

} // namespace

Hole scan_hole_line(std::string_view line, float factor) {
    Hole hole;
    Number number{1};
    bool in_y = false;
    for (std::size_t pos = 1; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (is_digit(c)) {
            number.add(c);
        } else if (c == '-') {
            number.negative = true;
        } else if (c == 'Y') {
            if (in_y) {
                reject("a second Y");
            }
            hole.x = coordinate(line, number, pos, factor);
            number = Number{pos + 1};
            in_y = true;
        } else if (c == 'D') {
            if (!in_y) {
                reject("a D before the Y");
            }
            hole.y = coordinate(line, number, pos, factor);
            return hole;
        }
    }
    if (!in_y) {
        reject("no Y: a hole needs an X and a Y number");
    }
    hole.y = coordinate(line, number, line.size(), factor);
    return hole;
}

} // namespace drillpath
