#include "excellon_number.h"

#include "conversion_error.h"

#include <charconv>
#include <string>

namespace drillpath::excellon {

namespace {

[[noreturn]] void reject(ErrorKind kind, char letter, const std::string& reason) {
    throw ConversionError(kind, "", std::string(1, letter) + reason);
}

bool all_digits(std::string_view text) {
    return text.find_first_not_of("0123456789") == std::string_view::npos;
}

// A number as written: its sign, and its digits before and after the point.
struct Written {
    bool negative = false;
    bool point = false;
    std::string_view integer;
    std::string_view fraction;

    std::size_t digits() const { return integer.size() + fraction.size(); }
};

Written split(std::string_view text, char letter) {
    Written written;
    std::string_view rest = text;
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) {
        written.negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    const std::size_t point = rest.find('.');
    written.point = point != std::string_view::npos;
    written.integer = rest.substr(0, point);
    if (written.point) {
        written.fraction = rest.substr(point + 1);
    }
    if (!all_digits(written.integer) || !all_digits(written.fraction)) {
        reject(ErrorKind::TypeMismatch, letter, " " + quoted_excerpt(text) + " is not a number");
    }
    if (written.digits() == 0) {
        reject(ErrorKind::TypeMismatch, letter, " without digits");
    }
    return written;
}

// Digits × 254 as decimal text: inches to millimetres with one more fraction digit, exactly.
std::string times_254(const std::string& digits) {
    std::string product(digits.size() + 3, '0');
    unsigned carry = 0;
    std::size_t out = product.size();
    for (std::size_t in = digits.size(); in-- > 0;) {
        const unsigned value = static_cast<unsigned>(digits[in] - '0') * 254 + carry;
        product[--out] = static_cast<char>('0' + value % 10);
        carry = value / 10;
    }
    while (carry != 0) {
        product[--out] = static_cast<char>('0' + carry % 10);
        carry /= 10;
    }
    return product;
}

// The value of `digits` with the last `fraction` of them after the point, in the program unit.
double value_of(std::string digits, std::size_t fraction, bool negative, char letter,
                LengthUnit file, LengthUnit program) {
    if (file == LengthUnit::Inch && program == LengthUnit::Millimetre) {
        digits = times_254(digits);
        ++fraction;
    }
    if (digits.size() <= fraction) {
        digits.insert(0, fraction + 1 - digits.size(), '0');
    }
    digits.insert(digits.size() - fraction, 1, '.');
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size()) {
        reject(ErrorKind::Overflow, letter, ": a number beyond the range the tool can hold");
    }
    if (file == LengthUnit::Millimetre && program == LengthUnit::Inch) {
        value /= 25.4;
    }
    return negative ? -value : value;
}

double decimal_value(const Written& written, char letter, LengthUnit file, LengthUnit program) {
    std::string digits(written.integer);
    digits += written.fraction;
    return value_of(std::move(digits), written.fraction.size(), written.negative, letter, file,
                    program);
}

} // namespace

double read_length(std::string_view text, char letter, const NumberForm& form, LengthUnit file,
                   LengthUnit program) {
    const Written written = split(text, letter);
    if (written.point || form.whole) {
        return decimal_value(written, letter, file, program);
    }
    const auto width = static_cast<std::size_t>(form.integer_digits + form.fraction_digits);
    const std::string shape =
        std::to_string(form.integer_digits) + ":" + std::to_string(form.fraction_digits);
    const std::size_t count = written.digits();
    if (form.zeros == ZeroRule::Full && count != width) {
        reject(ErrorKind::TypeMismatch, letter,
               " has " + std::to_string(count) + " digits where the number form " + shape +
                   " without suppressed zeros asks for " + std::to_string(width) +
                   ": the decimal point cannot be placed safely");
    }
    if (count > width) {
        reject(ErrorKind::TypeMismatch, letter,
               " has " + std::to_string(count) + " digits, more than the " + std::to_string(width) +
                   " of the number form " + shape);
    }
    std::string digits(written.integer);
    if (form.zeros == ZeroRule::LeadingKept) {
        digits.append(width - count, '0');
    }
    return value_of(std::move(digits), static_cast<std::size_t>(form.fraction_digits),
                    written.negative, letter, file, program);
}

double read_decimal_length(std::string_view text, char letter, LengthUnit file,
                           LengthUnit program) {
    const Written written = split(text, letter);
    if (!written.point) {
        reject(ErrorKind::TypeMismatch, letter,
               " " + quoted_excerpt(text) + " has no decimal point: its scale is unknown");
    }
    return decimal_value(written, letter, file, program);
}

} // namespace drillpath::excellon
