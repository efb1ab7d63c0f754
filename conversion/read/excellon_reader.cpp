#include "read/excellon_reader.h"

#include "common/conversion_error.h"
#include "common/digits.h"
#include "common/plain_text.h"
#include "common/text_lines.h"
#include "read/drill_list_reader.h"
#include "read/excellon_format.h"
#include "read/excellon_number.h"
#include "read/excellon_words.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <unordered_map>

namespace drillpath {

namespace {

using excellon::Digits;
using excellon::NumberForm;
using excellon::StatedFormat;
using excellon::Word;
using excellon::Words;
using excellon::ZeroRule;

constexpr int MaxToolNumber = 9999;

// Codes that place holes in ways this reader does not follow, each with what it is.
struct RefusedCode {
    char letter;
    int code;
    const char* what;
};
constexpr RefusedCode RefusedCodes[] = {
    {'G', 32, "a routed circle"},    {'G', 33, "a routed circle"},  {'G', 81, "a canned pattern"},
    {'G', 82, "a canned pattern"},   {'G', 83, "a canned pattern"}, {'G', 84, "a canned circle"},
    {'G', 87, "a routed step slot"}, {'G', 93, "a zero offset"},    {'M', 1, "a pattern"},
    {'M', 2, "a repeated pattern"},  {'M', 8, "a step and repeat"}, {'M', 25, "a pattern"},
    {'M', 70, "an axis swap"},       {'M', 80, "a mirror image"},   {'M', 90, "a mirror image"},
    {'M', 97, "canned text"},        {'M', 98, "canned text"},      {'M', 99, "a stored pattern"},
};

// Format 1's codes that mean another in Format 2, which the reader knows them by.
struct Format1Code {
    char letter;
    int format1;
    const char* format2;
};
constexpr Format1Code Format1Codes[] = {
    {'G', 81, "G05"}, {'M', 0, "M09"},  {'M', 1, "M06"},  {'M', 2, "M00"},
    {'M', 21, "M80"}, {'M', 22, "M90"}, {'M', 23, "M70"}, {'M', 24, "M01"},
    {'M', 26, "M02"}, {'M', 27, "M08"}, {'M', 70, "M72"},
};

// The number of a G, M or T word; nothing when it is not a plain whole number.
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

// The G or M code that begins `text` ("G93" of "G93X1Y1"), or nothing.
std::string_view leading_code(std::string_view text) {
    if (text.empty() || (text[0] != 'G' && text[0] != 'M')) {
        return {};
    }
    return text.substr(0, std::min(text.find_first_not_of("0123456789", 1), text.size()));
}

// What a refused code is, or nothing for any other code.
const char* refused(std::string_view code) {
    if (code.empty()) {
        return nullptr;
    }
    const auto number = code_number(code.substr(1));
    for (const auto& entry : RefusedCodes) {
        if (number && entry.letter == code[0] && entry.code == *number) {
            return entry.what;
        }
    }
    return nullptr;
}

// The Format 2 code for a Format 1 code, or nothing when it means the same in both.
const char* format2_of(std::string_view code) {
    if (code.empty()) {
        return nullptr;
    }
    const auto number = code_number(code.substr(1));
    for (const auto& entry : Format1Codes) {
        if (number && entry.letter == code[0] && entry.format1 == *number) {
            return entry.format2;
        }
    }
    return nullptr;
}

// A number written as zero: "0", "-0.0", "+00".
bool written_zero(std::string_view text) {
    return !text.empty() && text.find_first_not_of("+-.0") == std::string_view::npos &&
           text.find('0') != std::string_view::npos;
}

// The digits of a coordinate written without a point, without its sign; empty for any other.
std::string_view implied_digits(std::string_view text) {
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    return all_digits(text) ? text : std::string_view{};
}

std::string stated_place(const std::string& word) {
    return "the stated file format: " + word;
}

// A place in the file where something was declared, for the report.
template <typename Value> struct Declared {
    std::optional<Value> value;
    std::string from;
};

struct Point {
    double x = 0;
    double y = 0;
    double x_step = 0; ///< the value of the last digit written
    double y_step = 0;
    /// The finest last digit of what placed it: a repeat's sum has digits of both.
    double x_grid = 0;
    double y_grid = 0;
};

// A coordinate as read: its value and the value of its last digit, in the program's unit.
struct Length {
    double value = 0;
    double step = 0;
};

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

class Reader {
  public:
    Reader(std::string_view text, const std::string& name, LengthUnit program,
           const StatedFormat& stated, bool slots_made)
        : text_(text.starts_with(ByteOrderMark) ? text.substr(ByteOrderMark.size()) : text),
          name_(name), program_(program), stated_(stated), slots_made_(slots_made) {
        if (stated.unit) {
            unit_ = stated.unit;
            unit_from_ = stated_place(stated.unit_word);
            out_.report.unit_sections.emplace_back(*unit_, unit_from_);
        }
        if (stated.zeros) {
            declared_zeros_ = {stated.zeros, stated_place(stated.zeros_word)};
        }
        if (stated.digits) {
            declared_digits_ = {stated.digits, stated_place(stated.digits_word)};
        }
    }

    ExcellonReading read() {
        TextLines lines(text_);
        while (const auto line = lines.next()) {
            number_ = lines.number();
            raw_ = *line;
            take(trimmed(*line));
        }
        finish();
        return std::move(out_);
    }

  private:
    void take(std::string_view line) {
        if (line.empty()) {
            return;
        }
        // "% M48 INCH,LZ": the start of a file on one line.
        if ((line.starts_with('%') || line.starts_with("M48")) &&
            line.find_first_of(" \t") != std::string_view::npos) {
            while (!line.empty()) {
                const std::size_t end = std::min(line.find_first_of(" \t"), line.size());
                take_one(line.substr(0, end));
                line = trimmed(line.substr(end));
            }
            return;
        }
        take_one(line);
    }

    void take_one(std::string_view line) {
        if (line == "%") {
            in_header_ = false;
            return;
        }
        if (line.front() == ';') {
            comment(line.substr(1));
        } else if (end_line_ != 0) {
            fail(ErrorKind::InvalidArgument, "a line after the end of the program (" + end_code_ +
                                                 " on line " + std::to_string(end_line_) +
                                                 "): what follows the end is not read");
        } else if (in_header_) {
            header_line(line);
        } else {
            body_line(line);
        }
    }

    void comment(std::string_view text) {
        if (const auto tool = excellon::comment_tool(text)) {
            comment_tool(*tool);
            return;
        }
        if (form_) {
            return;
        }
        const auto format = excellon::format_comment(text);
        if (!format) {
            return;
        }
        if (format->incremental) {
            refuse_incremental();
        }
        const std::string from =
            "comment line " + std::to_string(number_) + ": " + std::string(trimmed(raw_));
        agree_with_stated(format->zeros, format->digits);
        if (format->digits) {
            comment_digits_ = {format->digits, from};
        }
        if (format->zeros) {
            comment_zeros_ = {format->zeros, from};
        }
        if (format->decimal) {
            comment_decimal_from_ = from;
        }
    }

    void header_line(std::string_view line) {
        line = in_format2(line);
        if (line == "M95") {
            in_header_ = false;
        } else if (declaration(line) || zero_at_origin(line)) {
        } else if (line.front() == 'T' && line.size() > 1 && is_digit(line[1])) {
            tool_line(words(line), false);
        } else if (line.front() == 'X' || line.front() == 'Y') {
            fail(ErrorKind::TypeMismatch, "a hole inside the M48 header: the header ends with % "
                                          "or M95 before the first hole");
        } else {
            // The header's other lines set up the machine, but these would move every hole.
            refuse_code(line);
        }
    }

    void body_line(std::string_view line) {
        if (line == "M48") {
            in_header_ = true;
            return;
        }
        line = in_format2(line);
        if (declaration(line) || line.starts_with("VER,") || zero_at_origin(line)) {
            return;
        }
        if (line.front() == 'R') {
            repeat(words(line));
            return;
        }
        refuse_code(line);
        const Words found = words(line);
        switch (found.front().letter) {
        case 'X':
        case 'Y':
            coordinate_line(found);
            break;
        case 'T':
            tool_line(found, true);
            break;
        case 'G':
            g_line(found);
            break;
        case 'M':
            m_line(found);
            break;
        default:
            not_understood();
        }
    }

    // A Format 1 line in the codes of Format 2, which the reader follows.
    std::string_view in_format2(std::string_view line) {
        if (!format1_) {
            return line;
        }
        const std::string_view code = leading_code(line);
        const char* format2 = format2_of(code);
        if (!format2) {
            return line;
        }
        translated_ = std::string(format2) + std::string(line.substr(code.size()));
        return translated_;
    }

    // G93X0Y0: a zero set at the origin changes nothing.
    bool zero_at_origin(std::string_view line) const {
        const std::string_view code = leading_code(line);
        if (code.empty() || code[0] != 'G' || code_number(code.substr(1)) != 93) {
            return false;
        }
        const auto found = excellon::words_of(line);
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

    // Lines that mean the same in the header and the body; false for any other line.
    bool declaration(std::string_view line) {
        if (line == "G91" || line == "ICI" || line == "ICI,ON") {
            refuse_incremental();
        }
        if (line == "ICI,OFF" || line == "G90") {
            return true;
        }
        if (line.starts_with("FMAT,")) {
            format1_ = line == "FMAT,1";
            return true;
        }
        std::optional<excellon::UnitLine> declared;
        try {
            declared = excellon::unit_line(line);
        } catch (const ConversionError& bad) {
            fail(bad.kind(), bad.reason());
        }
        if (!declared) {
            return false;
        }
        const std::string from = place() + std::string(line);
        agree_with_stated(declared->zeros, declared->digits);
        if (stated_.unit && declared->unit != *stated_.unit) {
            contradicts(stated_.unit_word);
        }
        if (declared->zeros) {
            declared_zeros_ = {declared->zeros, from};
        }
        if (declared->digits) {
            declared_digits_ = {declared->digits, from};
        }
        if (form_ && (declared->zeros || declared->digits) && composed_form() != *form_) {
            fail(ErrorKind::InvalidArgument,
                 "the number form changes after the first coordinate (line " +
                     std::to_string(form_line_) + "): one form is read for the whole file");
        }
        set_unit(declared->unit);
        return true;
    }

    void agree_with_stated(std::optional<ZeroRule> zeros, std::optional<Digits> digits) const {
        if (stated_.zeros && zeros && *zeros != *stated_.zeros) {
            contradicts(stated_.zeros_word);
        }
        if (stated_.digits && digits && *digits != *stated_.digits) {
            contradicts(stated_.digits_word);
        }
    }

    [[noreturn]] void contradicts(const std::string& word) const {
        fail(ErrorKind::InvalidArgument, "the file declares here what the stated file format "
                                         "contradicts (" +
                                             word + "): state what the file says, or nothing");
    }

    void comment_tool(const excellon::CommentTool& tool) {
        if (tool.number == 0 || tool.number > MaxToolNumber) {
            return;
        }
        try {
            double size = excellon::read_decimal_length(tool.size, 'T', tool.unit, program_);
            comment_sizes_.try_emplace(tool.number, tool.mils ? size / 1000 : size);
        } catch (const ConversionError&) {
            // A comment that gives no size in a form the reader knows gives none.
        }
    }

    void set_unit(LengthUnit unit) {
        if (unit_ != unit) {
            unit_ = unit;
            unit_from_ = place() + std::string(trimmed(raw_));
            unit_line_ = number_;
            out_.report.unit_sections.emplace_back(unit, unit_from_);
        }
        unit_in_header_ = unit_in_header_ || in_header_;
        for (const auto& [index, text] : pending_diameters_) {
            out_.report.tools[index].diameter = diameter(text, unit);
        }
        pending_diameters_.clear();
    }

    void tool_line(const Words& found, bool selects) {
        const auto number = code_number(found.front().text);
        if (!number || *number > MaxToolNumber) {
            fail(ErrorKind::TypeMismatch, "a tool number that is no whole number from 0 to " +
                                              std::to_string(MaxToolNumber));
        }
        std::optional<std::string_view> size;
        for (std::size_t i = 1; i < found.count; ++i) {
            const Word& word = found.word[i];
            if (std::string_view("BCFHSZ").find(word.letter) == std::string_view::npos) {
                not_understood();
            }
            if (word.letter == 'C') {
                size = word.text;
            }
        }
        if (*number == 0) {
            if (size) {
                fail(ErrorKind::TypeMismatch, "T0 selects no tool and cannot have a diameter");
            }
            tool_ = 0;
            tool_index_ = 0;
            return;
        }
        const std::size_t index = tool(*number);
        if (size) {
            define(index, *size);
        }
        if (selects) {
            tool_ = *number;
            tool_index_ = index;
        }
    }

    // The index of tool `number` in the report, listed now if it is new.
    std::size_t tool(int number) {
        const auto [known, added] = tool_indices_.try_emplace(number, out_.report.tools.size());
        if (added) {
            out_.report.tools.push_back(DrillTool{number, 0, number_, 0});
        }
        return known->second;
    }

    void define(std::size_t index, std::string_view size) {
        DrillTool& tool = out_.report.tools[index];
        const auto pending = pending_diameters_.find(index);
        if (!unit_) {
            // Resolved by the unit declared next: the header may name its unit after the tools.
            diameter(size, LengthUnit::Millimetre);
            if (pending != pending_diameters_.end() && pending->second != size) {
                redefined(tool);
            }
            pending_diameters_[index] = size;
            return;
        }
        const double value = diameter(size, *unit_);
        if (tool.diameter != 0 && tool.diameter != value) {
            redefined(tool);
        }
        tool.diameter = value;
    }

    [[noreturn]] void redefined(const DrillTool& tool) const {
        fail(ErrorKind::InvalidArgument, "tool " + std::to_string(tool.number) +
                                             " is defined again with another diameter (first on "
                                             "line " +
                                             std::to_string(tool.line) + ")");
    }

    double diameter(std::string_view text, LengthUnit unit) const {
        try {
            return excellon::read_decimal_length(text, 'C', unit, program_);
        } catch (const ConversionError& bad) {
            fail(bad.kind(), bad.reason());
        }
    }

    // X…Y… a hole, X…Y…G85X…Y… a slot, or in route mode a move of the router.
    void coordinate_line(const Words& found) {
        std::size_t next = 0;
        const Point start = position(found, next, at_);
        if (next == found.count) {
            if (!routing_) {
                hole(start);
                return;
            }
            if (!plunged_) {
                fail(ErrorKind::InvalidArgument,
                     "a coordinate in route mode with the tool up: the holes need G05 (drill "
                     "mode) before them");
            } else {
                routed_move(1, start, {});
            }
            at_ = start;
            return;
        }
        const Word& code = found.word[next];
        if (code.letter == 'G') {
            refuse_code(std::string("G") + std::string(code.text));
        }
        if (code.letter != 'G' || code_number(code.text) != 85) {
            not_understood();
        }
        slot(found, next + 1, start);
    }

    void slot(const Words& found, std::size_t next, std::optional<Point> start) {
        if (!start) {
            fail(ErrorKind::TypeMismatch, "a slot (G85) without a start point");
        }
        const Point end = position(found, next, start);
        if (next != found.count) {
            not_understood();
        }
        out_.report.slot_lines.push_back(number_);
        out_.slots.push_back({{{start->x, start->y}, {line_to({end.x, end.y})}}, tool_, number_});
        count_slot();
        at_ = end;
        hole_at_ = false;
    }

    void count_slot() {
        if (tool_ != 0) {
            ++out_.report.tools[tool_index_].slots;
        }
    }

    void hole(Point at) {
        hole_unit_ = unit_in_force();
        out_.holes.push_back(DrillHole{at.x, at.y, tool_, number_, at.x_step, at.y_step});
        if (tool_ != 0) {
            ++out_.report.tools[tool_index_].holes;
        }
        at_ = at;
        hole_at_ = true;
    }

    // R<n>X<dx>Y<dy>: n more holes, each offset from the one before.
    void repeat(const Words& found) {
        const auto count = code_number(found.front().text);
        if (!count || *count == 0 || *count > MaxHoles) {
            fail(ErrorKind::TypeMismatch,
                 "a repeat count that is no whole number from 1 to " + std::to_string(MaxHoles));
        }
        if (!hole_at_) {
            fail(ErrorKind::InvalidArgument, "a repeat (R) that follows no hole: there is no "
                                             "hole to repeat");
        }
        Length dx;
        Length dy;
        std::size_t next = 1;
        if (next < found.count && found.word[next].letter == 'X') {
            dx = coordinate(found.word[next++]);
        }
        if (next < found.count && found.word[next].letter == 'Y') {
            dy = coordinate(found.word[next++]);
        }
        if (next != found.count) {
            not_understood();
        }
        if (next == 1) {
            fail(ErrorKind::TypeMismatch, "a repeat without an X or Y offset would drill the "
                                          "same hole again");
        }
        if (out_.holes.size() + static_cast<std::size_t>(*count) > MaxHoles) {
            throw too_many_holes(line_place(name_, number_));
        }
        const Point first = *at_;
        const bool one_unit = unit_in_force() == hole_unit_;
        for (int k = 1; k <= *count; ++k) {
            hole(Point{repeated(first.x, first.x_grid, dx, k, 'X', one_unit),
                       repeated(first.y, first.y_grid, dy, k, 'Y', one_unit),
                       std::max(first.x_step, dx.step), std::max(first.y_step, dy.step),
                       finer(first.x_grid, dx.step), finer(first.y_grid, dy.step)});
        }
    }

    // The k-th repeat of `from` by `offset`, read as a hole written at the sum would be: summed
    // in whole last digits, since a sum of doubles (-0.0003 + 3 × 0.0001) misses the place.
    static double finer(double grid, double step) {
        return grid == 0 ? step : step == 0 ? grid : std::min(grid, step);
    }

    double repeated(double from, double from_step, const Length& offset, int k, char letter,
                    bool one_unit) {
        if (offset.step == 0) {
            return from;
        }
        if (!one_unit) {
            return from + k * offset.value; // a hole and an offset in two units: no last digit
        }
        const double fine = finer(from_step, offset.step);
        const LengthUnit unit = unit_in_force();
        const double from_units = from / fine;
        const double places = -std::log10(fine / step_of(0, unit));
        if (std::fabs(from_units) > 1e15 ||
            std::fabs(from_units - std::round(from_units)) > 1e-6 + 1e-15 * std::fabs(from_units) ||
            std::fabs(places - std::round(places)) > 1e-6) {
            return from + k * offset.value; // a place kept from a line in another unit
        }
        const long long units = std::llround(from_units) +
                                static_cast<long long>(k) * std::llround(offset.value / fine);
        const auto digits = static_cast<std::size_t>(std::llround(places));
        std::string text = std::to_string(units < 0 ? -units : units);
        if (text.size() <= digits) {
            text.insert(0, digits + 1 - text.size(), '0');
        }
        text.insert(text.size() - digits, ".");
        return excellon::read_length((units < 0 ? "-" : "") + text, letter, *form_, unit, program_);
    }

    void g_line(const Words& found) {
        for (std::size_t i = 0; i < found.count; ++i) {
            const Word& word = found.word[i];
            const auto number = code_number(word.text);
            if (word.letter == 'G' && (number == 41 || number == 42)) {
                fail(ErrorKind::InvalidArgument,
                     "cutter compensation (G41 or G42): the route would not be its tool's "
                     "centre line, and the tool does not offset routes");
            }
        }
        const auto code = code_number(found.front().text);
        if (!code) {
            not_understood();
        }
        std::size_t next = 1;
        switch (*code) {
        case 0:
            at_ = position(found, next, at_);
            hole_at_ = false;
            routing_ = true;
            plunged_ = false;
            route_line_ = number_;
            break;
        case 1:
        case 2:
        case 3:
            if (!routing_) {
                fail(ErrorKind::TypeMismatch, "a routed move outside route mode: a route begins "
                                              "with G00");
            }
            at_ = position(found, next, at_);
            routed_move(*code, *at_, arc_words(found, next));
            break;
        case 5:
            routing_ = false;
            hole_at_ = false;
            break;
        case 40:
            break;
        case 85:
            slot(found, next, at_);
            return;
        default:
            not_understood();
        }
        if (next != found.count) {
            not_understood();
        }
    }

    void m_line(const Words& found) {
        const auto code = code_number(found.front().text);
        if (!code) {
            not_understood();
        }
        if (found.count != 1) {
            not_understood();
        }
        switch (*code) {
        case 0:
        case 30:
            end_line_ = number_;
            end_code_ = std::string(trimmed(raw_));
            break;
        case 15:
            if (!routing_) {
                fail(ErrorKind::TypeMismatch, "a plunge (M15) outside route mode: a route "
                                              "begins with G00");
            }
            // A second plunge without a new G00 cuts a slot of its own.
            out_.report.slot_lines.push_back(route_line_ != 0 ? route_line_ : number_);
            route_slot_ = out_.slots.size();
            out_.slots.push_back({{{at_->x, at_->y}, {}}, tool_, out_.report.slot_lines.back()});
            count_slot();
            route_line_ = 0;
            plunged_ = true;
            break;
        case 16:
        case 17:
            plunged_ = false;
            break;
        case 6: // an optional stop
        case 9: // a stop for inspection
        case 95:
            break;
        default:
            not_understood();
        }
    }

    // The words after a routed move's end: an arc's radius (A) or centre offset from its start
    // (I, J), and a feed (F), which is the machine's to choose and is left out.
    struct ArcWords {
        std::optional<double> radius;
        std::optional<double> i;
        std::optional<double> j;
    };

    ArcWords arc_words(const Words& found, std::size_t& next) {
        ArcWords arc;
        for (; next < found.count; ++next) {
            const Word& word = found.word[next];
            if (word.letter == 'A' && !arc.radius) {
                arc.radius = coordinate(word).value;
            } else if (word.letter == 'I' && !arc.i) {
                arc.i = coordinate(word).value;
            } else if (word.letter == 'J' && !arc.j) {
                arc.j = coordinate(word).value;
            } else if (word.letter != 'F') {
                break;
            }
        }
        return arc;
    }

    // A move of the router to `to` by G01, G02 or G03: with the tool down, a move of the route.
    void routed_move(int code, Point to, const ArcWords& arc) {
        if (!plunged_) {
            return;
        }
        ToolPath& path = out_.slots[route_slot_].path;
        const drillpath::Point end{to.x, to.y};
        if (code == 1) {
            path.moves.push_back(line_to(end));
            return;
        }
        const drillpath::Point from = path.moves.empty() ? path.start : path.moves.back().to;
        path.moves.push_back(arc_to(end, arc_centre(from, end, code == 2, arc), code == 2));
    }

    // Relative to the arc's start: its centre by I and J, or by the radius A the centre of the
    // shorter arc. An end off its circle is refused: the tool would mill another arc.
    drillpath::Point arc_centre(drillpath::Point from, drillpath::Point to, bool clockwise,
                                const ArcWords& arc) const {
        const double dx = to.x - from.x;
        const double dy = to.y - from.y;
        if (arc.i || arc.j) {
            if (arc.radius) {
                fail(ErrorKind::TypeMismatch, "an arc with both a radius (A) and a centre (I, J)");
            }
            const drillpath::Point centre{arc.i.value_or(0), arc.j.value_or(0)};
            const double start_radius = std::hypot(centre.x, centre.y);
            const double end_radius = std::hypot(centre.x - dx, centre.y - dy);
            const double differ = std::fabs(start_radius - end_radius);
            if (differ > 0.001 * start_radius &&
                differ > (program_ == LengthUnit::Millimetre ? 0.005 : 0.0002)) {
                fail(ErrorKind::InvalidArgument,
                     "an arc whose end is not on its circle: I and J are read as the centre's "
                     "offset from the arc's start");
            }
            return centre;
        }
        if (!arc.radius) {
            fail(ErrorKind::TypeMismatch, "an arc without its radius (A) or centre (I, J)");
        }
        const double radius = *arc.radius;
        const double chord = std::hypot(dx, dy);
        if (!(radius > 0) || chord == 0 || chord / 2 > radius * 1.001) {
            fail(ErrorKind::InvalidArgument,
                 "an arc whose radius (A) does not reach from its start to its end");
        }
        // The shorter arc turns about a centre on its left counterclockwise, on its right
        // clockwise.
        const double height = std::sqrt(std::max(0.0, radius * radius - chord * chord / 4));
        const double side = (clockwise ? -height : height) / chord;
        return {dx / 2 - dy * side, dy / 2 + dx * side};
    }

    // The X and Y words from `next` on, each kept from `before` where the line leaves it out.
    Point position(const Words& found, std::size_t& next, std::optional<Point> before) {
        std::optional<Length> x;
        std::optional<Length> y;
        if (next < found.count && found.word[next].letter == 'X') {
            x = coordinate(found.word[next++]);
        }
        if (next < found.count && found.word[next].letter == 'Y') {
            y = coordinate(found.word[next++]);
        }
        if (!x && !y) {
            fail(ErrorKind::TypeMismatch, "a move without X or Y");
        }
        if (!before && !x) {
            fail(ErrorKind::TypeMismatch, "a Y alone before any X: there is no X to keep");
        }
        if (!before && !y) {
            fail(ErrorKind::TypeMismatch, "an X alone before any Y: there is no Y to keep");
        }
        const Length kept_x{before ? before->x : 0, before ? before->x_step : 0};
        const Length kept_y{before ? before->y : 0, before ? before->y_step : 0};
        const Length& new_x = x ? *x : kept_x;
        const Length& new_y = y ? *y : kept_y;
        return Point{new_x.value,
                     new_y.value,
                     new_x.step,
                     new_y.step,
                     x ? x->step : before->x_grid,
                     y ? y->step : before->y_grid};
    }

    Length coordinate(const Word& word) {
        const LengthUnit unit = unit_in_force();
        const NumberForm& form = number_form();
        const std::size_t point_at = word.text.find('.');
        const bool point = point_at != std::string_view::npos;
        if (!point && !form.whole) {
            short_numbers(word);
        }
        if (!point && !form.whole && usual_width_unit_ && *usual_width_unit_ != unit) {
            fail(ErrorKind::InvalidArgument,
                 "the unit changed on line " + std::to_string(unit_line_) +
                     " and the file gives no digit counts: the usual width of the first unit "
                     "may not be this unit's, so a number without a decimal point cannot be "
                     "placed safely");
        }
        try {
            const double value =
                excellon::read_length(word.text, word.letter, *form_, unit, program_);
            ++(point || form.whole ? decimal_numbers_ : implied_numbers_);
            const std::size_t fraction = point ? word.text.size() - point_at - 1
                                         : form.whole
                                             ? 0
                                             : static_cast<std::size_t>(form_->fraction_digits);
            return Length{value, step_of(fraction, unit)};
        } catch (const ConversionError& bad) {
            if (!point && !form.whole && !zero_rule_known() && form_->zeros == ZeroRule::Full &&
                !implied_digits(word.text).empty()) {
                fail(bad.kind(), bad.reason() + "; state the zero rule: --file-format TZ "
                                                "(leading zeros left out) or LZ (trailing zeros "
                                                "left out)");
            }
            fail(bad.kind(), bad.reason());
        }
    }

    double step_of(std::size_t fraction, LengthUnit unit) const {
        constexpr double Steps[] = {1,    1e-1, 1e-2, 1e-3,  1e-4,  1e-5, 1e-6,
                                    1e-7, 1e-8, 1e-9, 1e-10, 1e-11, 1e-12};
        double step = fraction < std::size(Steps) ? Steps[fraction]
                                                  : std::pow(10.0, -static_cast<double>(fraction));
        if (unit == LengthUnit::Inch && program_ == LengthUnit::Millimetre) {
            step *= 25.4;
        } else if (unit == LengthUnit::Millimetre && program_ == LengthUnit::Inch) {
            step /= 25.4;
        }
        return step;
    }

    bool zero_rule_known() const {
        return declared_zeros_.value.has_value() || comment_zeros_.value.has_value();
    }

    // A number shorter than the full width in a file that declares no zero rule (EAGLE before
    // version 9): read with leading zeros left out only where the file shows it two ways.
    void short_numbers(const Word& word) {
        if (form_->zeros != ZeroRule::Full || short_refused_ || zero_rule_known()) {
            return;
        }
        const std::string_view digits = implied_digits(word.text);
        const auto width = static_cast<std::size_t>(form_->integer_digits + form_->fraction_digits);
        if (digits.empty() || digits.size() >= width) {
            return;
        }
        std::size_t far_line = 0;
        std::string far_text;
        TextLines lines(text_);
        while (const auto raw = lines.next()) {
            const std::string_view line = trimmed(*raw);
            const auto found =
                line.empty() || line.front() == ';' ? std::nullopt : excellon::words_of(line);
            for (std::size_t i = 0; found && i < found->count; ++i) {
                const Word& each = found->word[i];
                const std::string_view written =
                    each.letter == 'X' || each.letter == 'Y' ? implied_digits(each.text) : "";
                if (written.size() > 1 && written.front() == '0' &&
                    written.find_first_not_of('0') != std::string_view::npos) {
                    // A leading zero kept: the short numbers left out trailing ones.
                    short_refused_ = true;
                    return;
                }
                if (far_line == 0 && !written.empty() && written.size() <= width &&
                    without_trailing_zeros_mm(written) >= 1000.0) {
                    far_line = lines.number();
                    far_text = std::string(line);
                }
            }
        }
        if (far_line == 0) {
            short_refused_ = true;
            return;
        }
        form_->zeros = ZeroRule::TrailingKept;
        out_.report.assumptions.push_back(
            "leading zeros left out (the file declares no zero rule; no number keeps a leading "
            "zero, and line " +
            std::to_string(far_line) + " " + quoted_excerpt(far_text) +
            " read with trailing zeros left out would lie a metre or more from the origin)");
    }

    // The distance in millimetres that digits give read with trailing zeros left out.
    double without_trailing_zeros_mm(std::string_view digits) const {
        double value = 0;
        for (const char digit : digits) {
            value = value * 10 + (digit - '0');
        }
        const int shift = form_->integer_digits - static_cast<int>(digits.size());
        value *= std::pow(10.0, shift);
        return unit_ == LengthUnit::Inch ? value * 25.4 : value;
    }

    LengthUnit unit_in_force() const {
        if (unit_) {
            return *unit_;
        }
        if (const std::size_t later = unit_line_after(number_)) {
            fail(ErrorKind::InvalidArgument, "a coordinate before the file declares its unit (on "
                                             "line " +
                                                 std::to_string(later) +
                                                 "): where the holes go is not known");
        }
        throw ConversionError(ErrorKind::InvalidArgument, name_,
                              "no unit declared (METRIC or INCH in the header, or M71 or M72): "
                              "the tool cannot promise where the holes go; state the unit "
                              "(--file-format INCH or METRIC) or choose a multiplier");
    }

    // The first line after `line` that declares a unit, or 0.
    std::size_t unit_line_after(std::size_t line) const {
        TextLines lines(text_);
        while (const auto next = lines.next()) {
            if (lines.number() <= line) {
                continue;
            }
            if (excellon::names_unit(trimmed(*next))) {
                return lines.number();
            }
        }
        return 0;
    }

    // The form in force, fixed by the first coordinate.
    const NumberForm& number_form() {
        if (!form_) {
            form_ = composed_form();
            form_line_ = number_;
            form_from_ = form_places();
            if (!declared_digits_.value && !comment_digits_.value) {
                usual_width_unit_ = unit_;
            }
        }
        return *form_;
    }

    NumberForm composed_form() const {
        NumberForm form;
        if (const auto& zeros = declared_zeros_.value ? declared_zeros_ : comment_zeros_;
            zeros.value) {
            form.zeros = *zeros.value;
        } else {
            form.whole = !comment_decimal_from_.empty() && !declared_digits_.value;
        }
        const Digits digits = declared_digits_.value      ? *declared_digits_.value
                              : comment_digits_.value     ? *comment_digits_.value
                              : unit_ == LengthUnit::Inch ? Digits{2, 4}
                                                          : Digits{3, 3};
        form.integer_digits = digits.integer;
        form.fraction_digits = digits.fraction;
        return form;
    }

    // Where the form in force came from: the zero rule's place, then the digits' place.
    std::string form_places() const {
        std::string from;
        const auto add = [&from](const std::string& place) {
            if (from.find(place) == std::string::npos) {
                from += (from.empty() ? "" : "; ") + place;
            }
        };
        if (declared_zeros_.value) {
            add(declared_zeros_.from);
        } else if (comment_zeros_.value) {
            add(comment_zeros_.from);
        }
        if (declared_digits_.value) {
            add(declared_digits_.from);
        } else if (comment_digits_.value) {
            add(comment_digits_.from);
        } else {
            add(std::string("the usual width for ") +
                (unit_ == LengthUnit::Inch ? "inch" : "metric"));
        }
        return from;
    }

    void describe_form() {
        ExcellonReport& report = out_.report;
        if (implied_numbers_ == 0) {
            report.number_form = "decimal points";
            report.form_from = comment_decimal_from_.empty() ? "the numbers' own decimal points"
                                                             : comment_decimal_from_;
            return;
        }
        report.number_form = "implied digits " + std::to_string(form_->integer_digits) + ":" +
                             std::to_string(form_->fraction_digits) + ", ";
        switch (form_->zeros) {
        case ZeroRule::LeadingKept:
            report.number_form += "leading zeros kept (trailing suppressed)";
            break;
        case ZeroRule::TrailingKept:
            report.number_form += "trailing zeros kept (leading suppressed)";
            break;
        case ZeroRule::Full:
            report.number_form += declared_zeros_.value || comment_zeros_.value
                                      ? "all zeros kept (full width)"
                                      : "full width (no zero rule declared)";
            break;
        }
        if (decimal_numbers_ != 0) {
            report.number_form += ", decimal points where written";
        }
        report.form_from = form_from_;
    }

    void finish() {
        ExcellonReport& report = out_.report;
        if (out_.holes.empty() && !(slots_made_ && !report.slot_lines.empty())) {
            if (report.slot_lines.empty()) {
                throw ConversionError(ErrorKind::InvalidArgument, name_,
                                      "no hole and no slot: nothing to drill");
            }
            throw ConversionError(
                ErrorKind::InvalidArgument, name_,
                "only slots (" + std::to_string(report.slot_lines.size()) + ", the first on line " +
                    std::to_string(report.slot_lines.front()) +
                    ") and no hole: slots are left out, so nothing is left to drill");
        }
        report.unit = *unit_;
        report.unit_from = unit_from_;
        report.unit_in_header = unit_in_header_;
        describe_form();
        const auto file_declared = [](const auto& declared, const std::string& word) {
            return declared.value && (word.empty() || declared.from != stated_place(word));
        };
        report.form_declared = implied_numbers_ == 0 || !comment_decimal_from_.empty() ||
                               comment_zeros_.value || comment_digits_.value ||
                               file_declared(declared_zeros_, stated_.zeros_word) ||
                               file_declared(declared_digits_, stated_.digits_word);
        report.stated = !stated_.empty();
        for (DrillTool& tool : report.tools) {
            const auto size = comment_sizes_.find(tool.number);
            if (tool.diameter == 0 && size != comment_sizes_.end()) {
                tool.diameter = size->second;
            }
        }
    }

    Words words(std::string_view line) const {
        const auto found = excellon::words_of(line);
        if (!found) {
            not_understood();
        }
        return *found;
    }

    std::string place() const {
        return (in_header_ ? "header line " : "line ") + std::to_string(number_) + ": ";
    }

    [[noreturn]] void refuse_incremental() const {
        fail(ErrorKind::InvalidArgument, "incremental coordinates are not read: write the drill "
                                         "file with absolute coordinates");
    }

    // Refuses a line that begins with a refused code.
    void refuse_code(std::string_view text) const {
        const std::string_view code = leading_code(text);
        if (const char* what = refused(code)) {
            refuse(std::string(what) + " (" + std::string(code) + ")");
        }
    }

    [[noreturn]] void refuse(const std::string& what) const {
        fail(ErrorKind::InvalidArgument,
             what + " is not read: write every hole on a line of its own with its X and Y");
    }

    [[noreturn]] void not_understood() const {
        fail(ErrorKind::TypeMismatch,
             "a command not understood; it might place holes, so the file is not read");
    }

    [[noreturn]] void fail(ErrorKind kind, const std::string& reason) const {
        throw ConversionError(kind, line_place(name_, number_),
                              quoted_excerpt(raw_) + ": " + reason);
    }

    std::string_view text_;
    const std::string& name_;
    LengthUnit program_;
    const StatedFormat& stated_;
    const bool slots_made_;
    ExcellonReading out_;
    bool format1_ = false;
    std::string translated_;
    bool short_refused_ = false;
    std::unordered_map<int, double> comment_sizes_;

    std::size_t number_ = 0;
    std::string_view raw_;
    bool in_header_ = false;
    std::size_t end_line_ = 0;
    std::string end_code_;

    std::optional<LengthUnit> unit_;
    std::string unit_from_;
    std::size_t unit_line_ = 0;
    bool unit_in_header_ = false;

    Declared<ZeroRule> declared_zeros_;
    Declared<Digits> declared_digits_;
    Declared<ZeroRule> comment_zeros_;
    Declared<Digits> comment_digits_;
    std::string comment_decimal_from_;
    std::optional<NumberForm> form_;
    std::size_t form_line_ = 0;
    std::string form_from_;
    std::optional<LengthUnit> usual_width_unit_; // the unit whose usual width the form took
    std::size_t decimal_numbers_ = 0;
    std::size_t implied_numbers_ = 0;

    int tool_ = 0;
    std::size_t tool_index_ = 0;
    std::unordered_map<int, std::size_t> tool_indices_;
    std::unordered_map<std::size_t, std::string_view> pending_diameters_;

    std::optional<Point> at_;
    bool hole_at_ = false;                          ///< the position is the last hole's
    LengthUnit hole_unit_ = LengthUnit::Millimetre; ///< in force when the last hole was read
    bool routing_ = false;
    bool plunged_ = false;
    std::size_t route_line_ = 0;
    std::size_t route_slot_ = 0; ///< the slot the tool cuts while it is down
};

} // namespace

ExcellonReading read_excellon(std::string_view text, const std::string& name,
                              LengthUnit program_unit, const StatedFormat& stated,
                              bool slots_made) {
    return Reader(text, name, program_unit, stated, slots_made).read();
}

} // namespace drillpath
