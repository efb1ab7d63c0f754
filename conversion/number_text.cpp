#include "number_text.h"

#include "conversion_error.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace drillpath {

std::string float_text(float value) {
    if (value == 0.0f) {
        return "0";
    }
    // "-d.dddddde±XX": seven significant digits, correctly rounded, locale-free.
    char scientific[32];
    const auto done = std::to_chars(scientific, scientific + sizeof scientific,
                                    static_cast<double>(value), std::chars_format::scientific, 6);
    const std::string_view text(scientific, static_cast<std::size_t>(done.ptr - scientific));
    const bool negative = text.front() == '-';
    const std::string_view mantissa = text.substr(negative ? 1 : 0, 8);
    const auto e = text.find('e');
    const int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());

    std::string digits;
    digits += mantissa[0];
    digits.append(mantissa.substr(2));
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }

    const int before_point = exponent + 1;
    const int count = static_cast<int>(digits.size());
    std::string out = negative ? "-" : "";
    if (before_point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-before_point), '0');
        out += digits;
    } else if (before_point >= count) {
        out += digits;
        out.append(static_cast<std::size_t>(before_point - count), '0');
    } else {
        out.append(digits, 0, static_cast<std::size_t>(before_point));
        out += '.';
        out.append(digits, static_cast<std::size_t>(before_point));
    }
    return out;
}

std::optional<float> to_single(double value) {
    // Below this bound a double rounds to a finite float; at or above it, to infinity.
    const double limit =
        static_cast<double>(std::numeric_limits<float>::max()) + std::ldexp(1.0, 103);
    if (!(std::fabs(value) < limit)) {
        return std::nullopt;
    }
    return static_cast<float>(value);
}

std::optional<float> digits_to_float(std::string_view digits) {
    float value = 0.0f;
    const auto done = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                      std::chars_format::fixed);
    if (done.ec != std::errc{}) {
        return std::nullopt;
    }
    return value;
}

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Digits with at most one ".", at least one digit, then an optional exponent.
bool is_decimal(std::string_view text) {
    std::size_t i = 0;
    std::size_t digits = 0;
    while (i < text.size() && is_digit(text[i])) {
        ++i;
        ++digits;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < text.size() && is_digit(text[i])) {
            ++i;
        }
        if (i == start) {
            return false;
        }
    }
    return i == text.size();
}

} // namespace

double number_from_text(std::string_view text, const std::string& place) {
    std::string_view body = text;
    while (!body.empty() && (body.front() == ' ' || body.front() == '\t')) {
        body.remove_prefix(1);
    }
    while (!body.empty() && (body.back() == ' ' || body.back() == '\t')) {
        body.remove_suffix(1);
    }
    bool negative = false;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (!is_decimal(body)) {
        throw ConversionError(ErrorKind::TypeMismatch, place,
                              quoted_excerpt(text) + " is not a number");
    }
    double value = 0.0;
    const auto done = std::from_chars(body.data(), body.data() + body.size(), value);
    if (done.ec != std::errc{}) {
        throw ConversionError(ErrorKind::Overflow, place,
                              quoted_excerpt(text) + " is beyond the range of numbers");
    }
    return negative ? -value : value;
}

} // namespace drillpath
