#include "read/excellon_reader.h"

#include "common/digits.h"
#include "common/plain_text.h"
#include "common/text_lines.h"
#include "common/words.h"
#include "read/excellon_body.h"
#include "read/excellon_codes.h"
#include "read/excellon_header.h"
#include "read/excellon_report.h"
#include "read/excellon_state.h"
#include "read/excellon_tools.h"

#include <algorithm>
#include <optional>
#include <string>

namespace drillpath {

namespace {

using excellon::ReaderState;

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

excellon::Words words(const ReaderState& reader, std::string_view line) {
    const auto found = excellon::words_of(line);
    if (!found) {
        excellon::not_understood(reader);
    }
    return *found;
}

bool is_tool_code(std::string_view line) {
    return line.front() == 'T' && line.size() > 1 && is_digit(line[1]);
}

// Where no % or M95 follows, the first tool select or hole is the body's: what it ends the
// header by, or nothing.
std::optional<std::string_view> open_header_end(const ReaderState& reader, std::string_view line) {
    if (reader.modes.last_closing > reader.line.number) {
        return std::nullopt;
    }
    if (line.front() == 'X' || line.front() == 'Y') {
        return "the first hole";
    }
    if (is_tool_code(line) && line.find('C') == std::string_view::npos) {
        return "the first tool select";
    }
    return std::nullopt;
}

void body_line(ReaderState& reader, std::string_view line);

void header_line(ReaderState& reader, std::string_view line) {
    line = excellon::in_format2(reader, line);
    if (const auto end = open_header_end(reader, line)) {
        reader.modes.in_header = false;
        reader.out.report.header_end = "the header ends at line " +
                                       std::to_string(reader.line.number) + ", " +
                                       std::string(*end) + ": no % or M95 closes it";
        body_line(reader, line);
        return;
    }
    if (line == "M95") {
        reader.modes.in_header = false;
    } else if (excellon::declaration(reader, line) || excellon::zero_at_origin(line)) {
    } else if (is_tool_code(line)) {
        excellon::tool_line(reader, words(reader, line), false);
    } else if (line.front() == 'X' || line.front() == 'Y') {
        excellon::fail(reader, ErrorKind::TypeMismatch,
                       "a hole inside the M48 header: the header ends with % or M95 before the "
                       "first hole");
    } else {
        // The header's other lines set up the machine, but these would move every hole.
        excellon::refuse_code(reader, line);
    }
}

void body_line(ReaderState& reader, std::string_view line) {
    if (line == "M48") {
        reader.modes.in_header = true;
        return;
    }
    line = excellon::in_format2(reader, line);
    if (excellon::declaration(reader, line) || line.starts_with("VER,") ||
        excellon::zero_at_origin(line)) {
        return;
    }
    if (line.front() == 'R') {
        excellon::repeat(reader, words(reader, line));
        return;
    }
    excellon::refuse_code(reader, line);
    const excellon::Words found = words(reader, line);
    switch (found.front().letter) {
    case 'X':
    case 'Y':
        excellon::coordinate_line(reader, found);
        break;
    case 'T':
        excellon::tool_line(reader, found, true);
        break;
    case 'G':
        excellon::g_line(reader, found);
        break;
    case 'M':
        excellon::m_line(reader, found);
        break;
    default:
        excellon::not_understood(reader);
    }
}

void take_one(ReaderState& reader, std::string_view line) {
    if (line == "%") {
        reader.modes.in_header = false;
        return;
    }
    if (line.front() == ';') {
        excellon::comment(reader, line.substr(1));
    } else if (reader.modes.end_line != 0) {
        excellon::fail(reader, ErrorKind::InvalidArgument,
                       "a line after the end of the program (" + reader.modes.end_code +
                           " on line " + std::to_string(reader.modes.end_line) +
                           "): what follows the end is not read");
    } else if (reader.modes.in_header) {
        header_line(reader, line);
    } else {
        body_line(reader, line);
    }
}

// "% M48 INCH,LZ": the start of a file on one line.
bool several_on_one_line(std::string_view line) {
    return (line.starts_with('%') || line.starts_with("M48")) &&
           line.find_first_of(Blanks) != std::string_view::npos;
}

void take(ReaderState& reader, std::string_view line) {
    if (line.empty()) {
        return;
    }
    if (several_on_one_line(line)) {
        for (const std::string_view word : words_of(line, Blanks)) {
            take_one(reader, word);
        }
        return;
    }
    take_one(reader, line);
}

bool closes_header(std::string_view word) {
    return word == "%" || word == "M95";
}

std::size_t last_closing_line(std::string_view text) {
    std::size_t last = 0;
    TextLines lines(text);
    while (const auto raw = lines.next()) {
        const std::string_view line = trimmed(*raw);
        const bool closes = several_on_one_line(line)
                                ? std::ranges::any_of(words_of(line, Blanks), closes_header)
                                : closes_header(line);
        if (closes) {
            last = lines.number();
        }
    }
    return last;
}

} // namespace

ExcellonReading read_excellon(std::string_view text, const std::string& name,
                              LengthUnit program_unit, const excellon::StatedFormat& stated,
                              bool slots_alone) {
    if (text.starts_with(ByteOrderMark)) {
        text.remove_prefix(ByteOrderMark.size());
    }
    ReaderState reader{.source = {text, name, program_unit, stated, slots_alone}};
    excellon::take_stated(reader);
    reader.modes.last_closing = last_closing_line(text);
    TextLines lines(text);
    while (const auto line = lines.next()) {
        reader.line.number = lines.number();
        reader.line.raw = *line;
        take(reader, trimmed(*line));
    }
    excellon::finish(reader);
    return std::move(reader.out);
}

} // namespace drillpath
