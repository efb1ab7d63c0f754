/*
 * Carries out the body lines of an Excellon program, already split into words: coordinates,
 * repeats and lines led by a G or M code. The functions share a ReaderState whose modes carry the
 * position and the drilling or routing mode from line to line, so the order of lines matters: a
 * repeat needs a hole before it. The code after fail and not_understood relies on their not
 * returning.
 */
#include "read/excellon_body.h"

#include "common/plain_text.h"
#include "common/words.h"
#include "read/drill_list_reader.h"
#include "read/excellon_codes.h"
#include "read/excellon_coordinates.h"
#include "read/excellon_route.h"

#include <string>

namespace drillpath::excellon {

namespace {

void hole(ReaderState& reader, WrittenPoint at) {
    reader.modes.hole_unit = unit_in_force(reader);
    reader.out.holes.push_back(
        DrillHole{at.x, at.y, reader.tools.selected, reader.line.number, at.x_step, at.y_step});
    if (reader.tools.selected != 0) {
        ++reader.out.report.tools[reader.tools.index].holes;
    }
    reader.modes.at = at;
    reader.modes.hole_at = true;
}

// The count of a repeat, which must follow a hole.
int repeat_count(const ReaderState& reader, const Words& found) {
    const auto count = code_number(found.front().text);
    // code_number takes one to six digits, so the number cannot overflow; a sign, a decimal point
    // or R0 is refused.
    if (!count || *count == 0 || *count > MaxHoles) {
        fail(reader, ErrorKind::TypeMismatch,
             "a repeat count that is no whole number from 1 to " + std::to_string(MaxHoles));
    }
    // hole_at also vouches for modes.at, which repeat dereferences without a test of its own.
    if (!reader.modes.hole_at) {
        fail(reader, ErrorKind::InvalidArgument,
             "a repeat (R) that follows no hole: there is no hole to repeat");
    }
    return *count;
}

} // namespace

void coordinate_line(ReaderState& reader, const Words& found) {
    std::size_t next = 0;
    const WrittenPoint start = position(reader, found, next, reader.modes.at);
    // position moves `next` past the words it uses: "X1Y2" leaves none and is a hole or a routed
    // move, while "X1Y2G85X3Y2" leaves `next` at the G85.
    if (next == found.count) {
        if (reader.modes.routing) {
            routed_coordinate(reader, start);
        } else {
            hole(reader, start);
        }
        return;
    }
    const Word& code = found.word[next];
    // Throws with an explanation for a code known but not read, such as G81; for others it
    // returns, and they fail the G85 test below.
    if (code.letter == 'G') {
        refuse_code(reader, std::string("G") + std::string(code.text));
    }
    if (code.letter != 'G' || code_number(code.text) != 85) {
        not_understood(reader);
    }
    slot(reader, found, next + 1, start);
}

void repeat(ReaderState& reader, const Words& found) {
    const int count = repeat_count(reader, found);
    Length dx;
    Length dy;
    std::size_t next = 1;
    if (next < found.count && found.word[next].letter == 'X') {
        dx = coordinate(reader, found.word[next++]);
    }
    if (next < found.count && found.word[next].letter == 'Y') {
        dy = coordinate(reader, found.word[next++]);
    }
    // X must come before Y: in "R3Y1X1" the X is still left over here.
    if (next != found.count) {
        not_understood(reader);
    }
    if (next == 1) {
        fail(reader, ErrorKind::TypeMismatch,
             "a repeat without an X or Y offset would drill the same hole again");
    }
    // Checked before the first hole is added: 9990 holes and R9 would make 9999, one over the
    // limit.
    if (reader.out.holes.size() + static_cast<std::size_t>(count) > MaxHoles) {
        throw too_many_holes(line_place(reader.source.name, reader.line.number));
    }
    const WrittenPoint first = *reader.modes.at;
    // Settled before the loop: hole() sets hole_unit to the unit in force, so a test inside would
    // find them equal from the second repeat on. `first` is a copy for a like reason, as hole()
    // overwrites modes.at.
    const bool one_unit = unit_in_force(reader) == reader.modes.hole_unit;
    for (int k = 1; k <= count; ++k) {
        hole(reader, repeated(reader, first, dx, dy, k, one_unit));
    }
}

void g_line(ReaderState& reader, const Words& found) {
    // The whole line is searched first, so that a G41 or G42 behind another code is refused for
    // its own reason.
    for (std::size_t i = 0; i < found.count; ++i) {
        const Word& word = found.word[i];
        const auto number = code_number(word.text);
        if (word.letter == 'G' && (number == 41 || number == 42)) {
            fail(reader, ErrorKind::InvalidArgument,
                 "cutter compensation (G41 or G42): the route would not be its tool's centre "
                 "line, and the tool does not offset routes");
        }
    }
    const auto code = code_number(found.front().text);
    if (!code) {
        not_understood(reader);
    }
    std::size_t next = 1;
    switch (*code) {
    case 0:
        start_route(reader, found, next);
        break;
    case 1:
    case 2:
    case 3:
        routed_line(reader, *code, found, next);
        break;
    case 5:
        // Back to drilling; clearing hole_at keeps a repeat from reaching across the G05 to an
        // earlier hole.
        reader.modes.routing = false;
        reader.modes.hole_at = false;
        break;
    case 40:
        break;
    case 85:
        // `next` is not moved by this call, so the case returns before the test for leftover
        // words, which would refuse the slot's end.
        slot(reader, found, next, reader.modes.at);
        return;
    default:
        not_understood(reader);
    }
    if (next != found.count) {
        not_understood(reader);
    }
}

void m_line(ReaderState& reader, const Words& found) {
    const auto code = code_number(found.front().text);
    if (!code || found.count != 1) {
        not_understood(reader);
    }
    switch (*code) {
    case 0:
    case 30:
        // A Format 1 M02 arrives here as M00, while end_code, taken from the raw line, still says
        // M02.
        reader.modes.end_line = reader.line.number;
        // The file's own line (a Format 1 code as written), or the code alone where the line
        // holds more words, as a header on one line does.
        reader.modes.end_code = std::string(trimmed(reader.line.raw));
        if (reader.modes.end_code.find_first_of(Blanks) != std::string::npos) {
            reader.modes.end_code = found.front().letter + std::string(found.front().text);
        }
        break;
    case 15:
        plunge(reader);
        break;
    case 16:
    case 17:
        reader.modes.plunged = false;
        break;
    case 6: // an optional stop
    case 9: // a stop for inspection
    case 95:
        break;
    default:
        not_understood(reader);
    }
}

} // namespace drillpath::excellon
