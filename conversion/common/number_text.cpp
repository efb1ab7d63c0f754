#include "common/number_text.h"

#include "common/conversion_error.h"
#include "common/digits.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

namespace drillpath {

namespace {

constexpr std::uint64_t Pow10[] = {1,         10,         100,         1000,
                                   10000,     100000,     1000000,     10000000,
                                   100000000, 1000000000, 10000000000, 100000000000};

// The magnitude rounded to seven significant digits, as digits and the power of ten of the
// first: |value| ≈ 0.d1d2…d7 × 10^(power + 1). Exact, ties to even.
struct Rounded {
    char digits[7];
    int power;
};

// Exact integer arithmetic for magnitudes in [2^-13, 2^24), where coordinates lie: the
// value is m × 2^-shift with m < 2^24 and shift <= 37, so m × 10^p fits in 64 bits.
bool round_fast(float magnitude, Rounded& rounded) {
    const auto bits = std::bit_cast<std::uint32_t>(magnitude);
    const int biased = static_cast<int>(bits >> 23);
    const int shift = 150 - biased;
    if (shift < 0 || shift > 36) {
        return false;
    }
    const std::uint64_t m = (bits & 0x7FFFFF) | 0x800000;
    // floor(log10(2^(biased - 127))), at most one below the power sought.
    int power = ((biased - 127) * 78913) >> 18;
    std::uint64_t scaled = 0;
    for (int attempt = 0;; ++attempt) {
        const int p = 6 - power;
        if (p < 0 || p > 11 || attempt > 3) {
            return false;
        }
        scaled = m * Pow10[p];
        if (scaled < (Pow10[6] << shift)) {
            --power;
        } else if (scaled >= (Pow10[7] << shift)) {
            ++power;
        } else {
            break;
        }
    }
    std::uint64_t n = scaled >> shift;
    if (shift > 0) {
        const std::uint64_t rest = scaled & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        n += rest > half || (rest == half && (n & 1));
    }
    if (n == Pow10[7]) {
        n = Pow10[6];
        ++power;
    }
    for (int i = 6; i >= 0; --i) {
        rounded.digits[i] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    rounded.power = power;
    return true;
}

// Any finite magnitude, through the library's exact scientific form "d.dddddde±XX".
Rounded round_general(float magnitude) {
    char scientific[32];
    const char* const end =
        std::to_chars(scientific, scientific + sizeof scientific, static_cast<double>(magnitude),
                      std::chars_format::scientific, 6)
            .ptr;
    Rounded rounded{{scientific[0], scientific[2], scientific[3], scientific[4], scientific[5],
                     scientific[6], scientific[7]},
                    0};
    const char* p = scientific + 9;
    const bool negative = *p == '-';
    for (++p; p < end; ++p) {
        rounded.power = rounded.power * 10 + (*p - '0');
    }
    rounded.power = negative ? -rounded.power : rounded.power;
    return rounded;
}

} // namespace

void append_float_text(std::string& out, float value) {
    if (value == 0.0f) {
        out += '0';
        return;
    }
    const float magnitude = std::fabs(value);
    Rounded rounded{};
    if (!round_fast(magnitude, rounded)) {
        rounded = round_general(magnitude);
    }
    int count = 7;
    while (count > 1 && rounded.digits[count - 1] == '0') {
        --count;
    }
    // At most a sign, 39 digits before the point or "0." and 44 zeros, and 7 digits.
    char text[64];
    char* p = text;
    if (value < 0) {
        *p++ = '-';
    }
    const char* digits = rounded.digits;
    const int before_point = rounded.power + 1;
    if (before_point <= 0) {
        *p++ = '0';
        *p++ = '.';
        p = std::fill_n(p, -before_point, '0');
        p = std::copy_n(digits, count, p);
    } else if (before_point >= count) {
        p = std::copy_n(digits, count, p);
        p = std::fill_n(p, before_point - count, '0');
    } else {
        p = std::copy_n(digits, before_point, p);
        *p++ = '.';
        p = std::copy_n(digits + before_point, count - before_point, p);
    }
    out.append(text, static_cast<std::size_t>(p - text));
}

std::string float_text(float value) {
    std::string out;
    append_float_text(out, value);
    return out;
}

double written_value(float value) {
    const std::string text = float_text(value);
    double written = 0;
    std::from_chars(text.data(), text.data() + text.size(), written);
    return written;
}

bool written_differs(double read, float value, double step, double floor) {
    const double tolerance = std::max(step / 2, floor);
    // Seven digits are off by at most half a unit of the seventh, 5e-7 of the value, and the
    // float by a unit in its last place: within the tolerance, no text is needed to tell.
    if (std::fabs(static_cast<double>(value)) * 7e-7 <= tolerance) {
        return false;
    }
    return std::fabs(written_value(value) - read) > tolerance;
}

std::string fixed_text(double value, int decimals) {
    char text[64];
    const auto done =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return done.ec == std::errc{} ? std::string(text, done.ptr) : std::string("?");
}

std::optional<float> to_single(double value) {
    // Below this bound a double rounds to a finite float; at or above it, to infinity.
    constexpr double limit = static_cast<double>(std::numeric_limits<float>::max()) + 0x1p103;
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

std::string count_of(std::size_t count, std::string_view one, std::string_view many) {
    return std::to_string(count) + " " + std::string(count == 1 ? one : many);
}

} // namespace drillpath
