#include "read/bits_file.h"

#include "common/conversion_error.h"
#include "common/digits.h"
#include "common/text_lines.h"
#include "common/words.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

namespace drillpath {

namespace {

constexpr std::string_view Form = "a bit is an optional tool number, a diameter and its unit "
                                  "(mm or in), and mill for a mill: T3 0.8 mm, 1.0 mm, 0.0315 in";
constexpr int MostTool = 99999;
constexpr std::size_t MostDecimals = 9;

std::string lower(std::string_view word) {
    std::string text(word);
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}

std::optional<LengthUnit> unit_of(std::string_view word) {
    const std::string text = lower(word);
    if (text == "mm") {
        return LengthUnit::Millimetre;
    }
    if (text == "in") {
        return LengthUnit::Inch;
    }
    return std::nullopt;
}

// A diameter written with digits and at most one point, to the nearest tenth of a micrometre:
// exact, since its digits are counted as a whole number.
std::optional<std::int64_t> size_of(std::string_view number, LengthUnit unit,
                                    const std::string& place) {
    const std::size_t point = number.find('.');
    const std::string_view whole = number.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : number.substr(point + 1);
    if (whole.size() + fraction.size() == 0 || !all_digits(whole) || !all_digits(fraction)) {
        return std::nullopt;
    }
    const std::string_view significant =
        whole.substr(std::min(whole.find_first_not_of('0'), whole.size()));
    if (significant.size() > 3 || fraction.size() > MostDecimals) {
        throw ConversionError(ErrorKind::Overflow, place,
                              quoted_excerpt(number) + ": a bit's diameter is below 1000 with at "
                                                       "most nine decimals");
    }
    std::int64_t digits = 0;
    std::int64_t scale = 1;
    for (const char c : whole) {
        digits = digits * 10 + (c - '0');
    }
    for (const char c : fraction) {
        digits = digits * 10 + (c - '0');
        scale *= 10;
    }
    return (digits * tenth_microns_per(unit) + scale / 2) / scale;
}

Bit bit_of(std::string_view line, std::size_t number, const std::string& name) {
    const std::string place = line_place(name, number);
    const auto wrong = [&] {
        return ConversionError(ErrorKind::TypeMismatch, place,
                               quoted_excerpt(line) + ": " + std::string(Form));
    };
    std::vector<std::string_view> words = words_of(line, Blanks);
    Bit bit;
    bit.line = number;
    std::size_t at = 0;
    if (at < words.size() && (words[at].front() == 'T' || words[at].front() == 't')) {
        const std::string_view digits = words[at].substr(1);
        if (digits.empty() || !all_digits(digits)) {
            throw wrong();
        }
        const std::string_view significant =
            digits.substr(std::min(digits.find_first_not_of('0'), digits.size()));
        if (significant.empty() || significant.size() > 5 ||
            std::stoi(std::string(significant)) > MostTool) {
            throw ConversionError(ErrorKind::InvalidArgument, place,
                                  quoted_excerpt(words[at]) +
                                      ": a tool number runs from 1 to 99999");
        }
        bit.number = std::stoi(std::string(significant));
        ++at;
    }
    if (at == words.size()) {
        throw wrong();
    }
    // The unit may follow the number without a blank: "0.8mm".
    std::string_view diameter = words[at++];
    std::optional<LengthUnit> unit;
    if (diameter.size() > 2 && unit_of(diameter.substr(diameter.size() - 2))) {
        unit = unit_of(diameter.substr(diameter.size() - 2));
        diameter.remove_suffix(2);
    } else if (at < words.size()) {
        unit = unit_of(words[at++]);
    }
    if (!unit) {
        throw wrong();
    }
    if (at < words.size() && lower(words[at]) == "mill") {
        bit.mill = true;
        ++at;
    }
    if (at != words.size()) {
        throw wrong();
    }
    const auto size = size_of(diameter, *unit, place);
    if (!size) {
        throw wrong();
    }
    if (*size == 0) {
        throw ConversionError(ErrorKind::InvalidArgument, place,
                              quoted_excerpt(diameter) + ": a bit of no diameter");
    }
    bit.size = *size;
    bit.written = std::string(diameter) + " " + std::string(unit_symbol(*unit));
    return bit;
}

// Where a later line repeats what an earlier one gives.
[[noreturn]] void fail_twice(const std::string& name, const Bit& first, const Bit& again,
                             const std::string& what, std::string_view why) {
    throw ConversionError(ErrorKind::InvalidArgument, line_place(name, again.line),
                          what + " as on line " + std::to_string(first.line) + ": " +
                              std::string(why));
}

} // namespace

std::vector<Bit> read_bits(std::string_view text, const std::string& name) {
    std::vector<Bit> bits;
    TextLines lines(text);
    while (const auto line = lines.next()) {
        if ((!line->empty() && line->front() == '\'') ||
            std::all_of(line->begin(), line->end(), is_blank)) {
            continue;
        }
        bits.push_back(bit_of(*line, lines.number(), name));
    }
    if (bits.empty()) {
        throw ConversionError(ErrorKind::InvalidArgument, name,
                              "lists no bit: list the bits on hand, one a line (T3 0.8 mm), or "
                              "remove the file to drill each size with a drill of its own");
    }
    std::map<int, const Bit*> by_number;
    std::map<std::int64_t, const Bit*> drills;
    for (const Bit& bit : bits) {
        if ((bit.number == 0) != (bits.front().number == 0)) {
            const Bit& numbered = bit.number == 0 ? bits.front() : bit;
            const Bit& plain = bit.number == 0 ? bit : bits.front();
            throw ConversionError(ErrorKind::InvalidArgument, line_place(name, bit.line),
                                  "line " + std::to_string(numbered.line) +
                                      " gives a tool number and line " +
                                      std::to_string(plain.line) +
                                      " none: either every bit has its number in the tool "
                                      "table or none has");
        }
        if (bit.number != 0) {
            const auto [first, fresh] = by_number.emplace(bit.number, &bit);
            if (!fresh) {
                fail_twice(name, *first->second, bit, "T" + std::to_string(bit.number),
                           "each bit needs a tool number of its own");
            }
        }
        if (!bit.mill) {
            const auto [first, fresh] = drills.emplace(bit.size, &bit);
            if (!fresh) {
                fail_twice(name, *first->second, bit,
                           "a drill of " + bit.written + " (" + first->second->written + ")",
                           "one drill a diameter, so that each size has one bit to take");
            }
        }
    }
    return bits;
}

} // namespace drillpath
