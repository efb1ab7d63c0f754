#include "exact_length.h"

#include "invariant.h"

#include <charconv>
#include <system_error>

namespace drillpath::fuzz {

namespace {

double nearest(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    REQUIRE(error == std::errc{} && end == text.data() + text.size());
    return value;
}

} // namespace

std::int64_t power_of_ten(int exponent) {
    std::int64_t value = 1;
    while (exponent-- > 0) {
        value *= 10;
    }
    return value;
}

std::string decimal_text(std::int64_t units, int fraction) {
    std::string digits = std::to_string(units < 0 ? -units : units);
    if (digits.size() <= static_cast<std::size_t>(fraction)) {
        digits.insert(0, static_cast<std::size_t>(fraction) + 1 - digits.size(), '0');
    }
    if (fraction > 0) {
        digits.insert(digits.size() - static_cast<std::size_t>(fraction), 1, '.');
    }
    return (units < 0 ? "-" : "") + digits;
}

double length_in(std::int64_t units, int fraction, LengthUnit file, LengthUnit program) {
    if (file == program) {
        return nearest(decimal_text(units, fraction));
    }
    if (file == LengthUnit::Inch) {
        return nearest(decimal_text(units * 254, fraction + 1));
    }
    return nearest(decimal_text(units, fraction)) / 25.4;
}

} // namespace drillpath::fuzz
