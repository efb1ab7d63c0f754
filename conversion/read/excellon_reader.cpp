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

void header_line(ReaderState& reader, std::string_view line) {
    line = excellon::in_format2(reader, line);
    if (line == "M95") {
        reader.modes.in_header = false;
    } else if (excellon::declaration(reader, line) || excellon::zero_at_origin(line)) {
    } else if (line.front() == 'T' && line.size() > 1 && is_digit(line[1])) {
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

void take(ReaderState& reader, std::string_view line) {
    if (line.empty()) {
        return;
    }
    // "% M48 INCH,LZ": the start of a file on one line.
    if ((line.starts_with('%') || line.starts_with("M48")) &&
        line.find_first_of(Blanks) != std::string_view::npos) {
        for (const std::string_view word : words_of(line, Blanks)) {
            take_one(reader, word);
        }
        return;
    }
    take_one(reader, line);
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
