#include "read/excellon_number.h"

#include "common/conversion_error.h"
#include "common/digits.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace drillpath::excellon {

namespace {

[[noreturn]] void reject(ErrorKind kind, char letter, const std::string& reason) {
    throw ConversionError(kind, "", std::string(1, letter) + reason);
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

// Room for a number's text: on the stack for the usual lengths, on the heap beyond them.
class TextRoom {
  public:
    explicit TextRoom(std::size_t size) {
        if (size > sizeof small_) {
            large_.resize(size);
            text_ = large_.data();
        }
    }
    char* begin() { return text_; }
    char* end() { return text_ + (large_.empty() ? sizeof small_ : large_.size()); }

  private:
    char small_[48];
    std::string large_;
    char* text_ = small_;
};

// The digits in [begin, end) times 254, in place, three digits longer: inches to millimetres
// with one more fraction digit, exactly.
char* times_254(char* begin, char* end) {
    char* out = end + 3;
    unsigned carry = 0;
    for (char* in = end; in-- > begin;) {
        const unsigned value = static_cast<unsigned>(*in - '0') * 254 + carry;
        *--out = static_cast<char>('0' + value % 10);
        carry = value / 10;
    }
    while (out > begin) {
        *--out = static_cast<char>('0' + carry % 10);
        carry /= 10;
    }
    return end + 3;
}

// The digits `integer`, `fraction_digits` and `zeros` zeros, read as a whole number times
// 10^-fraction, in the program unit: the exact decimal to the nearest double.
double value_of(const Written& written, std::size_t zeros, std::size_t fraction, char letter,
                LengthUnit file, LengthUnit program) {
    constexpr std::size_t exponent_room = 24;
    TextRoom room(written.digits() + zeros + 3 + exponent_room);
    char* end = std::copy(written.integer.begin(), written.integer.end(), room.begin());
    end = std::copy(written.fraction.begin(), written.fraction.end(), end);
    end = std::fill_n(end, zeros, '0');
    if (file == LengthUnit::Inch && program == LengthUnit::Millimetre) {
        end = times_254(room.begin(), end);
        ++fraction;
    }
    *end++ = 'e';
    *end++ = '-';
    end = std::to_chars(end, room.end(), fraction).ptr;
    double value = 0;
    const auto [stop, error] = std::from_chars(room.begin(), end, value);
    if (error != std::errc{} || stop != end) {
        const bool small = written.integer.find_first_not_of('0') == std::string_view::npos;
        reject(ErrorKind::Overflow, letter,
               small ? ": a number too small to hold, nearer to zero than the tool can tell"
                     : ": a number beyond the range the tool can hold");
    }
    if (file == LengthUnit::Millimetre && program == LengthUnit::Inch) {
        value /= rules_of(program).millimetres;
    }
    return written.negative ? -value : value;
}

std::string shape_of(const NumberForm& form) {
    return std::to_string(form.integer_digits) + ":" + std::to_string(form.fraction_digits);
}

} // namespace

double read_length(std::string_view text, char letter, const NumberForm& form, LengthUnit file,
                   LengthUnit program) {
    const Written written = split(text, letter);
    if (written.point || form.whole) {
        return value_of(written, 0, written.fraction.size(), letter, file, program);
    }
    const auto width = static_cast<std::size_t>(form.integer_digits + form.fraction_digits);
    const std::size_t count = written.digits();
    if (form.zeros == ZeroRule::Full && count != width) {
        reject(ErrorKind::TypeMismatch, letter,
               " has " + std::to_string(count) + " digits where the number form " + shape_of(form) +
                   " without suppressed zeros asks for " + std::to_string(width) +
                   ": the decimal point cannot be placed safely");
    }
    if (count > width) {
        reject(ErrorKind::TypeMismatch, letter,
               " has " + std::to_string(count) + " digits, more than the " + std::to_string(width) +
                   " of the number form " + shape_of(form));
    }
    // Without trailing zeros the digits count from the left: the missing ones are zeros.
    const std::size_t zeros = form.zeros == ZeroRule::LeadingKept ? width - count : 0;
    return value_of(written, zeros, static_cast<std::size_t>(form.fraction_digits), letter, file,
                    program);
}

double read_decimal_length(std::string_view text, char letter, LengthUnit file,
                           LengthUnit program) {
    const Written written = split(text, letter);
    if (!written.point) {
        reject(ErrorKind::TypeMismatch, letter,
               " " + quoted_excerpt(text) + " has no decimal point: its scale is unknown");
    }
    return value_of(written, 0, written.fraction.size(), letter, file, program);
}

} // namespace drillpath::excellon
