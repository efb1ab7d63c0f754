#include "read/excellon_format.h"

#include "common/conversion_error.h"
#include "common/digits.h"
#include "common/plain_text.h"
#include "common/words.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace drillpath::excellon {

namespace {

constexpr int MaxDigits = 9;

// The text before `separator`, taken off the front of `rest`.
std::string_view take(std::string_view& rest, char separator) {
    const std::size_t end = rest.find(separator);
    const std::string_view first = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    return first;
}

std::optional<int> digit_count(std::string_view text) {
    if (text.size() != 1 || !is_digit(text[0])) {
        return std::nullopt;
    }
    return text[0] - '0';
}

// "2:4", as the comments write the digits.
std::optional<Digits> digits_pair(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const auto integer = digit_count(text.substr(0, colon));
    const auto fraction = digit_count(text.substr(colon + 1));
    if (!integer || !fraction || *integer + *fraction == 0) {
        return std::nullopt;
    }
    return Digits{*integer, *fraction};
}

// "000.000", as unit lines write the digits.
std::optional<Digits> digit_pattern(std::string_view text) {
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos || text.find_first_not_of("0.") != std::string_view::npos ||
        text.find('.', point + 1) != std::string_view::npos) {
        return std::nullopt;
    }
    const Digits digits{static_cast<int>(point), static_cast<int>(text.size() - point - 1)};
    if (digits.integer > MaxDigits || digits.fraction > MaxDigits ||
        digits.integer + digits.fraction == 0) {
        return std::nullopt;
    }
    return digits;
}

std::optional<FormatComment> kicad_format(std::string_view inner) {
    std::array<std::string_view, 4> fields;
    for (auto& field : fields) {
        if (inner.empty()) {
            return std::nullopt;
        }
        field = trimmed(take(inner, '/'));
    }
    if (!inner.empty() || (fields[2] != "metric" && fields[2] != "inch")) {
        return std::nullopt;
    }
    FormatComment format;
    if (fields[1] == "incremental") {
        format.incremental = true;
    } else if (fields[1] != "absolute") {
        return std::nullopt;
    }
    if (fields[3] == "decimal") {
        format.decimal = true;
    } else if (fields[3] == "suppress trailing zeros") {
        format.zeros = ZeroRule::LeadingKept;
    } else if (fields[3] == "suppress leading zeros") {
        format.zeros = ZeroRule::TrailingKept;
    } else if (fields[3] == "keep zeros") {
        format.zeros = ZeroRule::Full;
    } else {
        return std::nullopt;
    }
    if (fields[0] != "-:-") {
        format.digits = digits_pair(fields[0]);
        if (!format.digits) {
            return std::nullopt;
        }
    } else if (!format.decimal) {
        return std::nullopt;
    }
    return format;
}

[[noreturn]] void bad_word(std::string_view word, const std::string& why) {
    throw ConversionError(ErrorKind::InvalidArgument, "file format",
                          quoted_excerpt(word) + ": " + why);
}

} // namespace

StatedFormat stated_format(std::string_view words) {
    StatedFormat stated;
    std::string_view rest = words;
    while (!rest.empty()) {
        const std::string_view word = trimmed(take(rest, ','));
        const std::string name = upper_ascii(word);
        if (word.empty()) {
            if (!trimmed(words).empty()) {
                bad_word(words, "an empty word between commas");
            }
            continue;
        }
        const auto once = [&word](bool given) {
            if (given) {
                bad_word(word, "given twice, or with another word of its kind");
            }
        };
        if (name == "INCH" || name == "METRIC") {
            once(stated.unit.has_value());
            stated.unit = name == "INCH" ? LengthUnit::Inch : LengthUnit::Millimetre;
            stated.unit_word = name;
        } else if (name == "LZ" || name == "TZ") {
            once(stated.zeros.has_value());
            stated.zeros = name == "LZ" ? ZeroRule::LeadingKept : ZeroRule::TrailingKept;
            stated.zeros_word = name;
        } else if (const auto digits = word.find(':') != std::string_view::npos
                                           ? digits_pair(word)
                                           : digit_pattern(word)) {
            once(stated.digits.has_value());
            stated.digits = digits;
            stated.digits_word = std::string(word);
        } else {
            bad_word(word, "none of INCH, METRIC, LZ (leading zeros kept), TZ (trailing zeros "
                           "kept), digits such as 2:4 or a pattern such as 000.000");
        }
    }
    return stated;
}

std::optional<CommentTool> comment_tool(std::string_view comment) {
    const auto found = words_of(comment, Blanks, 40);
    if (found.size() < 5 || found[0].size() < 2 || found[0][0] != 'T' ||
        !all_digits(found[0].substr(1)) || found[0].size() > 7 || found[1] != "Holesize") {
        return std::nullopt;
    }
    CommentTool tool;
    for (const char digit : found[0].substr(1)) {
        tool.number = tool.number * 10 + (digit - '0');
    }
    std::size_t equals = 2;
    while (equals < found.size() && found[equals] != "=") {
        ++equals;
    }
    if (equals + 1 >= found.size()) {
        return std::nullopt;
    }
    tool.size = found[equals + 1];
    for (std::size_t i = equals + 2; i < found.size(); ++i) {
        if (found[i] == "PLATED" || found[i] == "NON_PLATED") {
            tool.plating = found[i] == "PLATED" ? Plating::Plated : Plating::NonPlated;
        }
        if (found[i] == "MILS" || found[i] == "MIL") {
            tool.mils = true;
            return tool;
        }
        if (found[i] == "MM") {
            tool.unit = LengthUnit::Millimetre;
            return tool;
        }
        if (found[i] == "INCH" || found[i] == "INCHES") {
            return tool;
        }
    }
    return std::nullopt;
}

std::optional<PlatingComment> plating_comment(std::string_view comment) {
    std::string_view text = trimmed(comment);
    constexpr std::string_view Attribute = "#@!";
    if (!text.starts_with(Attribute)) {
        return std::nullopt;
    }
    text = trimmed(text.substr(Attribute.size()));
    const std::string_view function = take(text, ',');
    if (function != "TF.FileFunction" && function != "TA.AperFunction") {
        return std::nullopt;
    }
    const std::string_view copper = take(text, ',');
    if (copper != "Plated" && copper != "NonPlated") {
        return std::nullopt;
    }
    return PlatingComment{function == "TF.FileFunction",
                          copper == "Plated" ? Plating::Plated : Plating::NonPlated};
}

std::optional<UnitLine> unit_line(std::string_view line) {
    const std::string_view name = line.substr(0, line.find(','));
    UnitLine declared;
    if (name == "INCH" || name == "M72") {
        declared.unit = LengthUnit::Inch;
    } else if (name != "METRIC" && name != "M71") {
        return std::nullopt;
    }
    for (std::size_t pos = name.size(); pos < line.size();) {
        const std::size_t end = std::min(line.find(',', pos + 1), line.size());
        const std::string_view option = line.substr(pos + 1, end - pos - 1);
        pos = end;
        if ((option == "LZ" || option == "TZ") && !declared.zeros) {
            declared.zeros = option == "LZ" ? ZeroRule::LeadingKept : ZeroRule::TrailingKept;
        } else if (const auto digits = digit_pattern(option); digits && !declared.digits) {
            declared.digits = digits;
        } else {
            throw ConversionError(ErrorKind::TypeMismatch, "",
                                  "a unit line with options not understood: after " +
                                      std::string(name) +
                                      " may stand LZ or TZ and a digit pattern such as 000.000");
        }
    }
    return declared;
}

bool names_unit(std::string_view line) {
    try {
        return unit_line(line).has_value();
    } catch (const ConversionError&) {
        return true;
    }
}

std::optional<FormatComment> format_comment(std::string_view comment) {
    const std::string_view text = trimmed(comment);
    constexpr std::string_view FileFormat = "FILE_FORMAT=";
    constexpr std::string_view KicadFormat = "FORMAT={";
    if (text.starts_with(FileFormat)) {
        const auto digits = digits_pair(text.substr(FileFormat.size()));
        if (!digits) {
            return std::nullopt;
        }
        FormatComment format;
        format.digits = digits;
        return format;
    }
    if (text.starts_with(KicadFormat) && text.ends_with('}')) {
        return kicad_format(text.substr(KicadFormat.size(), text.size() - KicadFormat.size() - 1));
    }
    return std::nullopt;
}

} // namespace drillpath::excellon
