#include "read/excellon_codes.h"

#include "common/digits.h"

#include <algorithm>
#include <span>
#include <string>

namespace drillpath::excellon {

namespace {

// A G or M code with a text: what it is, or what it means in Format 2.
struct CodeText {
    char letter;
    int code;
    const char* text;
};

// Codes that place holes in ways this reader does not follow, each with what it is.
constexpr CodeText RefusedCodes[] = {
    {'G', 32, "a routed circle"},    {'G', 33, "a routed circle"},  {'G', 81, "a canned pattern"},
    {'G', 82, "a canned pattern"},   {'G', 83, "a canned pattern"}, {'G', 84, "a canned circle"},
    {'G', 87, "a routed step slot"}, {'G', 93, "a zero offset"},    {'M', 1, "a pattern"},
    {'M', 2, "a repeated pattern"},  {'M', 8, "a step and repeat"}, {'M', 25, "a pattern"},
    {'M', 70, "an axis swap"},       {'M', 80, "a mirror image"},   {'M', 90, "a mirror image"},
    {'M', 97, "canned text"},        {'M', 98, "canned text"},      {'M', 99, "a stored pattern"},
};

// Format 1's codes that mean another in Format 2, which the reader knows them by.
constexpr CodeText Format1Codes[] = {
    {'G', 81, "G05"}, {'M', 0, "M09"},  {'M', 1, "M06"},  {'M', 2, "M00"},
    {'M', 21, "M80"}, {'M', 22, "M90"}, {'M', 23, "M70"}, {'M', 24, "M01"},
    {'M', 26, "M02"}, {'M', 27, "M08"}, {'M', 70, "M72"},
};

// The G or M code that begins `text` ("G93" of "G93X1Y1"), or nothing.
std::string_view leading_code(std::string_view text) {
    if (text.empty() || (text[0] != 'G' && text[0] != 'M')) {
        return {};
    }
    return text.substr(0, std::min(text.find_first_not_of("0123456789", 1), text.size()));
}

// The text of `code` in `table`, or nothing for a code not in it.
const char* text_of(std::string_view code, std::span<const CodeText> table) {
    if (code.empty()) {
        return nullptr;
    }
    const auto number = code_number(code.substr(1));
    for (const auto& entry : table) {
        if (number && entry.letter == code[0] && entry.code == *number) {
            return entry.text;
        }
    }
    return nullptr;
}

// A number written as zero: "0", "-0.0", "+00".
bool written_zero(std::string_view text) {
    return !text.empty() && text.find_first_not_of("+-.0") == std::string_view::npos &&
           text.find('0') != std::string_view::npos;
}

} // namespace

std::optional<int> code_number(std::string_view text) {
    if (text.empty() || text.size() > 6 || !all_digits(text)) {
        return std::nullopt;
    }
    int number = 0;
    for (const char digit : text) {
        number = number * 10 + (digit - '0');
    }
    return number;
}

bool zero_at_origin(std::string_view line) {
    const std::string_view code = leading_code(line);
    if (code.empty() || code[0] != 'G' || code_number(code.substr(1)) != 93) {
        return false;
    }
    const auto found = words_of(line);
    if (!found || found->count < 2) {
        return false;
    }
    for (std::size_t i = 1; i < found->count; ++i) {
        const Word& word = found->word[i];
        if ((word.letter != 'X' && word.letter != 'Y') || !written_zero(word.text)) {
            return false;
        }
    }
    return true;
}

std::string_view in_format2(ReaderState& reader, std::string_view line) {
    if (!reader.modes.format1) {
        return line;
    }
    const std::string_view code = leading_code(line);
    const char* format2 = text_of(code, Format1Codes);
    if (!format2) {
        return line;
    }
    reader.line.translated = std::string(format2) + std::string(line.substr(code.size()));
    return reader.line.translated;
}

void refuse_code(const ReaderState& reader, std::string_view text) {
    const std::string_view code = leading_code(text);
    if (const char* what = text_of(code, RefusedCodes)) {
        fail(reader, ErrorKind::InvalidArgument,
             std::string(what) + " (" + std::string(code) +
                 ") is not read: write every hole on a line of its own with its X and Y");
    }
}

} // namespace drillpath::excellon
