/*
 * Turns fuzzer input into a drill file in two stages: planned_file draws the choices into a
 * FilePlan, and written_file renders that plan as text. While rendering, FileWriter appends each
 * line to the DrillFile and at once records the hole, slot or tool it stands for, so text and
 * record stay in step. The records depend on a running line number, the selected tool and the last
 * position, so lines must be written in the order of the file. plan_routes may change the plan
 * between the two stages. The order in which the provider is read decides what an input means, so
 * moving a draw changes the files that saved inputs produce.
 */
#include "drill_file_writer.h"

#include "exact_length.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

namespace drillpath::fuzz {

namespace {

// The ways editors declare their number forms.
constexpr FormStyle FormStyles[] = {
    {Zeros::Points, false, DigitsFrom::Usual},       // X1.5Y-2.25
    {Zeros::Whole, false, DigitsFrom::Kicad},        // -:-/ absolute / metric / decimal
    {Zeros::Leading, true, DigitsFrom::UnitLine},    // METRIC,LZ,000.000
    {Zeros::Trailing, true, DigitsFrom::UnitLine},   // METRIC,TZ,000.000
    {Zeros::Leading, true, DigitsFrom::Usual},       // INCH,LZ
    {Zeros::Trailing, true, DigitsFrom::FileFormat}, // ;FILE_FORMAT=2:5 and METRIC,TZ
    {Zeros::Leading, false, DigitsFrom::Kicad},      // suppress trailing zeros
    {Zeros::Trailing, false, DigitsFrom::Kicad},     // suppress leading zeros
    {Zeros::Full, false, DigitsFrom::Kicad},         // keep zeros
    {Zeros::Full, false, DigitsFrom::UnitLine},      // METRIC,000.000
    {Zeros::Full, false, DigitsFrom::Usual},         // the usual width, no zero rule
};

// Zero counts as positive here, so with look.plus it comes out as "+0".
std::string sign_text(long long n, const NumberLook& look) {
    return n < 0 ? "-" : look.plus ? "+" : "";
}

// n / 10^fraction with a decimal point.
std::string point_text(long long n, int fraction, const NumberLook& look) {
    // The sign is written separately, because a value such as -5 with four fraction digits has a
    // whole part of 0, which would lose it.
    const long long magnitude = n < 0 ? -n : n;
    std::string digits = std::to_string(magnitude % power_of_ten(fraction));
    // Restores the zeros that to_string drops: 50 with four fraction digits becomes "0050". The
    // fraction must be at least 1, since with 0 the single digit "0" would be longer than the
    // width and the unsigned subtraction would wrap.
    digits.insert(0, static_cast<std::size_t>(fraction) - digits.size(), '0');
    if (look.trim) {
        // When every digit is zero, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
        // whole fraction goes: 30000 with four digits becomes "3.".
        digits.erase(digits.find_last_not_of('0') + 1);
    }
    const long long whole = magnitude / power_of_ten(fraction);
    // The leading 0 stays when trimming left no fraction digits, as otherwise zero would be
    // written as a lone point.
    const bool bare = look.bare && whole == 0 && !digits.empty();
    return sign_text(n, look) + (bare ? "" : std::to_string(whole)) + "." + digits;
}

// A coordinate n / 10^fraction as the file's form writes it; `point` asks for a decimal point
// where the form needs none. Counts the numbers written by implied digits.
std::string number_text(long long n, const FileForm& form, bool point, std::size_t& implied) {
    const int fraction = form.fraction_digits;
    const long long magnitude = n < 0 ? -n : n;
    switch (form.style.zeros) {
    case Zeros::Points:
        return point_text(n, fraction, form.look);
    case Zeros::Whole:
        // With three fraction digits, 5000 is a multiple of 1000 and is written "5", while 5250
        // needs its point and becomes "5.250", or "5.25" when trimmed.
        if (!point && magnitude % power_of_ten(fraction) == 0) {
            return sign_text(n, form.look) + std::to_string(magnitude / power_of_ten(fraction));
        }
        return point_text(n, fraction, form.look);
    default:
        if (point) {
            return point_text(n, fraction, form.look);
        }
    }
    // Reached for the Leading, Trailing and Full forms without a point; whole numbers of the Whole
    // form have returned already and are not counted.
    ++implied;
    std::string digits = std::to_string(magnitude);
    // The magnitude must fit in this width, or the padding length below would wrap. planned_file
    // keeps coordinates below 10^width, and the arcs test what they derive against largest_.
    const auto width = static_cast<std::size_t>(form.integer_digits + fraction);
    digits.insert(0, width - digits.size(), '0');
    if (form.style.zeros == Zeros::Leading) {
        // With 3:3 digits, 1500 is padded to "001500" and then cut to "0015". The padding has to
        // come first, because the reader places the point by counting from the left.
        digits.erase(digits.find_last_not_of('0') + 1);
    } else if (form.style.zeros == Zeros::Trailing) {
        // With 3:3 digits, 1500 becomes "1500", read from the right. For zero nothing is found and
        // the erase runs to the end, leaving an empty string.
        digits.erase(0, digits.find_first_not_of('0'));
    }
    // Both zero rules erase a zero coordinate entirely, so a single "0" stands in for it.
    return sign_text(n, form.look) + (digits.empty() ? "0" : digits);
}

// Tools the header never defines are chosen from these.
constexpr int FirstUndefinedTool = 21;
// The range starts above 20 because planned_file defines tools 1 to 20 and 9999; an overlap would
// let an undefined selection hit a defined tool.
constexpr int LastUndefinedTool = 40;

// Out of 34: mostly holes, a tool selected now and then, rarely T0 or a tool the header never
// defines, so that drilling tool by tool gets through often enough.
constexpr std::pair<StepKind, int> StepShares[] = {
    {StepKind::Hole, 18},           {StepKind::KeepX, 2},  {StepKind::KeepY, 2},
    {StepKind::HoleWithPoint, 2},   {StepKind::Select, 4}, {StepKind::Deselect, 1},
    {StepKind::SelectUndefined, 1}, {StepKind::Slot, 1},   {StepKind::Route, 1},
    {StepKind::Repeat, 2},
};

// Takes each share off the choice until it falls inside one: 21 less 18 is 3, less 2 is 1, which
// is below KeepY's share of 2. Reordering StepShares therefore changes what a given choice
// selects.
StepKind step_kind(int choice) {
    for (const auto& [kind, share] : StepShares) {
        if (choice < share) {
            return kind;
        }
        choice -= share;
    }
    return StepKind::Hole;
}

// Writes lines into a DrillFile it does not own and keeps the modal state a reader would keep:
// selected tool, last position and how precisely that position was written. Callers use line,
// define, select and step; the private helpers keep the record in DrillFile matching the text.
class FileWriter {
  public:
    FileWriter(DrillFile& file, std::string_view end, std::string_view blank, bool tool_zero,
               long long largest)
        : file_(file), end_(end), blank_(blank), tool_zero_(tool_zero), largest_(largest) {}

    // The blank goes before the line end, so it trails the text. The count rises last, so after a
    // call lines_ is the 1-based number of the line just written.
    void line(const std::string& text) {
        file_.text += text;
        file_.text += blank_;
        file_.text += end_;
        ++lines_;
    }
    std::size_t last_line() const { return lines_; }

    // The diameter is written with a point and DiameterDigits digits whatever the coordinate form,
    // so 8000 gives "C0.8000", or "C.8" when trimmed and bare. Without a given diameter the record
    // holds 0. Defining a tool does not select it.
    void define(int number, long long diameter, bool given, bool words) {
        std::string text = "T" + std::to_string(number) + (words ? "F200S65" : "");
        if (given) {
            text += "C" + point_text(diameter, DiameterDigits, file_.form.look);
        }
        line(text);
        file_.tools[tool_index(number)].diameter = given ? diameter : 0;
    }

    // The extra zero is a plain prefix, so 5 becomes "T05" and 21 becomes "T021". Selecting 0
    // leaves index_ on the previous tool, which is why the counters test tool_ before using it. A
    // number not seen before gets an entry with diameter 0.
    void select(int number) {
        line("T" + std::string(tool_zero_ ? "0" : "") + std::to_string(number));
        tool_ = number;
        if (number != 0) {
            index_ = tool_index(number);
        }
    }

    void step(const Step& step, const std::vector<int>& defined) {
        switch (step.kind) {
        case StepKind::Hole:
        case StepKind::HoleWithPoint:
            new_hole(step.x, step.y, step.kind == StepKind::HoleWithPoint);
            break;
        case StepKind::KeepX:
            // A kept coordinate needs an earlier position; before there is one, the step writes
            // both coordinates instead.
            if (at_) {
                // The number is turned into text first because fraction_of measures what was
                // really written, trimming included. The kept x brings along the precision it had
                // when it was last written.
                const std::string y = number(step.y, false);
                hole(at_->first, step.y, "Y" + y, at_fraction_.first, fraction_of(y));
            } else {
                new_hole(step.x, step.y, false);
            }
            break;
        case StepKind::KeepY:
            if (at_) {
                const std::string x = number(step.x, false);
                hole(step.x, at_->second, "X" + x, fraction_of(x), at_fraction_.second);
            } else {
                new_hole(step.x, step.y, false);
            }
            break;
        case StepKind::Repeat:
            // A repeat offsets from a hole, so after a slot or route, or before the first hole, a
            // plain hole is written. Selecting a tool in between does not clear at_hole_.
            if (at_hole_) {
                repeat(step);
            } else {
                new_hole(step.x, step.y, false);
            }
            break;
        case StepKind::Select:
            if (defined.empty()) {
                select(FirstUndefinedTool);
            } else {
                // The drawn byte is reduced to the tools actually defined: 200 with three tools
                // gives index 2, the third.
                select(defined[static_cast<std::size_t>(step.tool) % defined.size()]);
            }
            break;
        case StepKind::Deselect:
            select(0);
            break;
        case StepKind::SelectUndefined:
            select(step.tool);
            break;
        case StepKind::Slot:
            line(xy(step.x, step.y, false) + "G85" + end_xy(step.x2, step.y2));
            file_.slot_lines.push_back(lines_);
            // Recorded after the line is written, so that lines_ is the G85 line itself.
            // slot_lines and slots must grow together, one entry each.
            add_slot({lines_, tool_, step.x, step.y, {{Kind::Line, step.x2, step.y2}}});
            break;
        case StepKind::Route:
            route(step);
            break;
        }
    }

  private:
    using Kind = WrittenMove::Kind;

    // G00 to the route's start, the plunge, its moves, and back to drilling.
    void route(const Step& step) {
        // end_xy also moves at_ to the start, which plunge then reads as the place of the slot.
        // After this call lines_ is the G00 line, the first line of the slot.
        line("G00" + end_xy(step.x, step.y));
        plunge(lines_);
        const RouteChoice& route = step.route;
        switch (route.shape) {
        case RouteShape::Line:
        case RouteShape::FedLine:
            routed_line("G01", step.x2, step.y2, route.shape == RouteShape::FedLine);
            break;
        case RouteShape::BareLine:
            routed_line("", step.x2, step.y2, false);
            break;
        case RouteShape::Plunge:
            break;
        case RouteShape::CentreArc:
            centre_arc(route, step.x2, step.y2);
            break;
        case RouteShape::RadiusArc:
            radius_arc(route, step.x2, step.y2);
            break;
        case RouteShape::Replunged:
            routed_line("G01", step.x2, step.y2, route.feed);
            line("M16");
            // Without a G00 of its own, the slot begins at the M15.
            plunge(lines_ + 1);
            // The second slot plunges where the first ended and returns to the start; this move
            // attaches to the second slot because plunge has just added it.
            routed_line("G01", step.x, step.y, false);
            break;
        case RouteShape::LineAndArc:
            // The halfway point lies between two points within reach, so it is in reach too: from
            // 100 to -51 the difference -151 halves to -75, giving 25. The arc after it starts
            // there, because end_xy has moved at_.
            routed_line("G01", step.x + (step.x2 - step.x) / 2, step.y + (step.y2 - step.y) / 2,
                        route.feed);
            centre_arc(route, step.x2, step.y2);
            break;
        }
        line("M16");
        // Route mode has to be left before the next step, since the following lines of coordinates
        // are recorded as holes.
        line(file_.format1 ? "G81" : "G05");
    }

    // Needs at_ to be set, so end_xy must have run before. It adds a slot without moves; the
    // routed lines and arcs that follow fill in the newest slot, and with RouteShape::Plunge it
    // stays empty.
    void plunge(std::size_t first_line) {
        line("M15");
        file_.slot_lines.push_back(first_line);
        add_slot({first_line, tool_, at_->first, at_->second, {}});
    }

    void add_slot(const WrittenSlot& slot) {
        file_.slots.push_back(slot);
        if (tool_ != 0) {
            ++file_.tools[index_].slots;
        }
    }

    // Alternates between two spellings by the number of lines written so far. It is evaluated
    // before line() counts the new one, so with five lines written the sixth carries F300.
    std::string feed_text(bool feed) const { return feed ? (lines_ % 2 ? "F300" : "F1.5") : ""; }

    void routed_line(const std::string& code, long long x, long long y, bool feed) {
        line(code + end_xy(x, y) + feed_text(feed));
        file_.slots.back().moves.push_back({Kind::Line, x, y});
    }

    // Tests the larger of the two magnitudes, so both coordinates fit the digits that number_text
    // pads to.
    bool in_reach(long long x, long long y) const {
        return std::max(x < 0 ? -x : x, y < 0 ? -y : y) <= largest_;
    }

    // About the point halfway to (x, y): half a circle to about there, a quarter, or a full
    // circle back to where it starts.
    void centre_arc(const RouteChoice& route, long long x, long long y) {
        const auto [from_x, from_y] = *at_;
        const long long i = (x - from_x) / 2;
        const long long j = (y - from_y) / 2;
        // Built from the halved offset rather than from x, so that start and end lie equally far
        // from the centre: from 0 to 5, i is 2 and the arc ends at 4.
        long long to_x = from_x + 2 * i;
        long long to_y = from_y + 2 * j;
        if (route.quarters == 4) {
            to_x = from_x;
            to_y = from_y;
        } else if (route.quarters == 1) {
            // The start about the centre, turned a quarter the arc's way.
            const long long quarter_x = route.clockwise ? from_x + i - j : from_x + i + j;
            const long long quarter_y = route.clockwise ? from_y + j + i : from_y + j - i;
            // A quarter turn can leave the range even when both given points are inside it; the
            // half circle already in to_x and to_y is then kept. From (0, 0) about (10, 0),
            // clockwise ends at (10, 10) and counterclockwise at (10, -10).
            if (in_reach(quarter_x, quarter_y)) {
                to_x = quarter_x;
                to_y = quarter_y;
            }
        }
        line(std::string(route.clockwise ? "G02" : "G03") + end_xy(to_x, to_y) + "I" +
             number(i, false) + "J" + number(j, false) + feed_text(route.feed));
        file_.slots.back().moves.push_back(
            {route.clockwise ? Kind::Clockwise : Kind::Counterclockwise, to_x, to_y});
    }

    // The shorter arc to (x, y) of a radius at least half the way there; about the point
    // halfway where no radius in reach would do.
    void radius_arc(const RouteChoice& route, long long x, long long y) {
        const long long dx = x - at_->first;
        const long long dy = y - at_->second;
        // The larger axis distance is at least 0.707 of the straight distance, hence more than the
        // half an arc needs: for 30 and 40 the half is 25 and the radius 40.
        const long long radius = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
        // Two points in reach can be twice largest_ apart, too wide for the number's digits.
        // centre_arc halves that distance, so its offsets fit again. Equal points give radius 0
        // and go the same way.
        if (radius == 0 || radius > largest_) {
            centre_arc(route, x, y);
            return;
        }
        line(std::string(route.clockwise ? "G02" : "G03") + end_xy(x, y) + "A" +
             number(radius, false) + feed_text(route.feed));
        file_.slots.back().moves.push_back(
            {route.clockwise ? Kind::Clockwise : Kind::Counterclockwise, x, y});
    }

    std::string number(long long n, bool point) {
        return number_text(n, file_.form, point, file_.implied_numbers);
    }
    std::string xy(long long x, long long y, bool point) {
        return "X" + number(x, point) + "Y" + number(y, point);
    }
    // The end of a slot or route, where the next line's kept coordinate comes from.
    std::string end_xy(long long x, long long y) {
        // Both texts are kept because the recorded precision comes from them. Clearing at_hole_
        // below stops a repeat from offsetting a slot's or route's end.
        const std::string x_text = number(x, false);
        const std::string y_text = number(y, false);
        at_ = {x, y};
        at_fraction_ = {fraction_of(x_text), fraction_of(y_text)};
        at_hole_ = false;
        return "X" + x_text + "Y" + y_text;
    }

    // The digits after the point of a number as written, or that its form implies.
    int fraction_of(const std::string& text) const {
        // "1.50" gives 2, and a trimmed "3." gives 0. Without a point, the Whole form gives 0 and
        // the implied forms give the file's fraction digits even where trailing zeros were left
        // out.
        const std::size_t point = text.find('.');
        if (point != std::string::npos) {
            return static_cast<int>(text.size() - point - 1);
        }
        return file_.form.style.zeros == Zeros::Whole ? 0 : file_.form.fraction_digits;
    }

    void new_hole(long long x, long long y, bool point) {
        const std::string x_text = number(x, point);
        const std::string y_text = number(y, point);
        hole(x, y, "X" + x_text + "Y" + y_text, fraction_of(x_text), fraction_of(y_text));
    }

    void hole(long long x, long long y, const std::string& text, int x_fraction, int y_fraction) {
        // The line comes first because add_hole records lines_ as the hole's line.
        line(text);
        add_hole(x, y, x_fraction, y_fraction);
    }

    // Records the hole under the current line and tool and makes it the position that later kept
    // coordinates and repeats start from. With no tool selected the hole is stored with tool 0 and
    // counted for none.
    void add_hole(long long x, long long y, int x_fraction, int y_fraction) {
        file_.holes.push_back({x, y, tool_, lines_, x_fraction, y_fraction});
        if (tool_ != 0) {
            ++file_.tools[index_].holes;
        }
        at_ = {x, y};
        at_fraction_ = {x_fraction, y_fraction};
        at_hole_ = true;
    }

    // R<n>X<dx>Y<dy>: n more holes, each offset from the one before; the offsets kept small.
    void repeat(const Step& step) {
        const long long dx = step.x / 8;
        const long long dy = step.y / 8;
        const std::string x_text = number(dx, false);
        const std::string y_text = number(dy, false);
        line("R" + std::to_string(step.count) + "X" + x_text + "Y" + y_text);
        // Copies, since each add_hole below overwrites at_; offsetting from the changed position
        // by k * dx would spread the holes too far.
        const auto [x, y] = *at_;
        const auto [x_fraction, y_fraction] = at_fraction_;
        for (int k = 1; k <= step.count; ++k) {
            // The holes share the line of the repeat code. Each takes the coarser precision of
            // base and offset, such as 0 when the offset was written as a whole number. The sums
            // are not written out, so they may pass largest_.
            add_hole(x + k * dx, y + k * dy, std::min(x_fraction, fraction_of(x_text)),
                     std::min(y_fraction, fraction_of(y_text)));
            file_.holes.back().repeated = true;
        }
    }

    // Finds the tool or adds it with no diameter and no counts. Returning an index rather than a
    // pointer matters because push_back may move the tools, while index_ stays valid as entries
    // are appended and not removed.
    std::size_t tool_index(int number) {
        for (std::size_t i = 0; i < file_.tools.size(); ++i) {
            if (file_.tools[i].number == number) {
                return i;
            }
        }
        file_.tools.push_back({number, 0, 0});
        return file_.tools.size() - 1;
    }

    DrillFile& file_;
    // Views, not copies: the characters must outlive the writer. written_file passes string
    // literals.
    std::string_view end_;
    std::string_view blank_;
    bool tool_zero_;
    long long largest_;
    std::size_t lines_ = 0;
    int tool_ = 0;
    // Position in file_.tools of the selected tool, meaningful while tool_ is not 0.
    std::size_t index_ = 0;
    // The last written hole, slot end or route point, empty until the first coordinate.
    std::optional<std::pair<long long, long long>> at_;
    std::pair<int, int> at_fraction_;
    bool at_hole_ = false;
};

std::string unit_word(LengthUnit unit) {
    return unit == LengthUnit::Inch ? "INCH" : "METRIC";
}

// Metric with trailing zeros kept and 3:2 digits gives "METRIC,TZ,000.00". The styles in
// FormStyles that put the zero rule here are Leading or Trailing, so anything but Leading means
// TZ.
std::string unit_line_text(const FileForm& form) {
    std::string text = unit_word(form.unit);
    if (form.style.zeros_in_unit_line) {
        text += form.style.zeros == Zeros::Leading ? ",LZ" : ",TZ";
    }
    if (form.style.digits == DigitsFrom::UnitLine) {
        text += "," + std::string(static_cast<std::size_t>(form.integer_digits), '0') + "." +
                std::string(static_cast<std::size_t>(form.fraction_digits), '0');
    }
    return text;
}

// The comment names the zeros left out, while Zeros names the ones kept, so the words are crossed.
// Inch, Leading, 2:4 gives "; FORMAT={2:4/ absolute / inch / suppress trailing zeros}".
std::string kicad_comment(const FileForm& form) {
    const char* zeros = form.style.zeros == Zeros::Whole      ? "decimal"
                        : form.style.zeros == Zeros::Leading  ? "suppress trailing zeros"
                        : form.style.zeros == Zeros::Trailing ? "suppress leading zeros"
                                                              : "keep zeros";
    const std::string digits =
        form.style.zeros == Zeros::Whole
            ? "-:-"
            : std::to_string(form.integer_digits) + ":" + std::to_string(form.fraction_digits);
    return "; FORMAT={" + digits + "/ absolute / " +
           (form.unit == LengthUnit::Inch ? "inch" : "metric") + " / " + zeros + "}";
}

// The header line is listed twice to get half of the draws.
constexpr UnitAt UnitPlaces[] = {UnitAt::HeaderLine, UnitAt::HeaderLine, UnitAt::HeaderCode,
                                 UnitAt::BodyCode};

void declare_unit(FileWriter& writer, DrillFile& file, bool code, bool in_header) {
    const char* inch = file.format1 ? "M70" : "M72";
    const std::string text =
        code ? (file.form.unit == LengthUnit::Inch ? inch : "M71") : unit_line_text(file.form);
    writer.line(text);
    file.unit_declared = true;
    file.unit_from = std::string(in_header ? "header line " : "line ") +
                     std::to_string(writer.last_line()) + ": " + text;
}

// In units of 10^-4, as DiameterDigits has it, so 8000 is 0.8; a value listed twice is drawn twice
// as often.
constexpr long long Diameters[] = {3000, 8000, 8000, 10000, 10160, 32000};

// The words that state what a file without a header leaves out.
std::string stated_words(const FileForm& form) {
    // Inch, Trailing, 2:5 gives "INCH,tz,2:5". Digits of the usual width are left unsaid.
    std::string words = unit_word(form.unit);
    if (form.style.zeros == Zeros::Leading || form.style.zeros == Zeros::Trailing) {
        words += form.style.zeros == Zeros::Leading ? ",lz" : ",tz";
    }
    if (form.style.digits != DigitsFrom::Usual) {
        words +=
            "," + std::to_string(form.integer_digits) + ":" + std::to_string(form.fraction_digits);
    }
    return words;
}

} // namespace

FilePlan planned_file(FuzzedDataProvider& provider, std::size_t holes_wanted) {
    FilePlan plan;
    plan.holes_wanted = holes_wanted;
    FileForm& form = plan.form;
    form.unit = provider.ConsumeBool() ? LengthUnit::Inch : LengthUnit::Millimetre;
    form.style =
        FormStyles[provider.ConsumeIntegralInRange<std::size_t>(0, std::size(FormStyles) - 1)];
    plan.unit_at = UnitPlaces[provider.ConsumeIntegralInRange<std::size_t>(0, 3)];
    if (provider.ConsumeIntegralInRange(0, 15) == 0) {
        plan.unit_at = UnitAt::Nowhere;
    }
    const bool needs_unit_line =
        form.style.zeros_in_unit_line || form.style.digits == DigitsFrom::UnitLine;
    // LZ, TZ and the 000.000 pattern have their place in the unit line, so a unit code would lose
    // the format these styles must declare.
    if (needs_unit_line && plan.unit_at != UnitAt::Nowhere) {
        plan.unit_at = UnitAt::HeaderLine;
    }
    if (form.style.zeros == Zeros::Points || form.style.zeros == Zeros::Whole) {
        form.integer_digits = 4;
        form.fraction_digits = provider.ConsumeIntegralInRange(1, 4);
    } else if (form.style.digits == DigitsFrom::Usual) {
        form.integer_digits = form.unit == LengthUnit::Inch ? 2 : 3;
        form.fraction_digits = form.unit == LengthUnit::Inch ? 4 : 3;
    } else {
        form.integer_digits = provider.ConsumeIntegralInRange(1, 4);
        form.fraction_digits = provider.ConsumeIntegralInRange(1, 5);
    }
    const int width = form.integer_digits + form.fraction_digits;
    // With 3:3 digits, a draw of 4 gives 9999, or 9.999. The draw stops at the width, which is
    // what number_text's padding relies on.
    const long long largest = power_of_ten(provider.ConsumeIntegralInRange(1, width)) - 1;
    plan.largest = largest;
    // Round numbers too, where the zero rules and whole numbers show.
    const long long spacing = power_of_ten(provider.ConsumeIntegralInRange(0, width - 1));
    plan.look = provider.ConsumeIntegral<std::uint8_t>();
    const auto look = plan.look;
    form.look = {(look & 1) != 0, (look & 2) != 0, (look & 4) != 0};

    const int tools = provider.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < tools; ++i) {
        const int choice = provider.ConsumeIntegralInRange(0, 20);
        // Tool numbers are 1 to 20 or 9999. The same number may be drawn twice; written_file
        // writes the first definition alone.
        const int number = choice == 0 ? 9999 : choice;
        const auto size = provider.ConsumeIntegralInRange<std::size_t>(0, std::size(Diameters) + 1);
        // 0 means no diameter is written, 1 to 6 pick from the table, and 7 draws a free value,
        // which can itself be 0 though given.
        const long long diameter = size == 0 ? 0
                                   : size <= std::size(Diameters)
                                       ? Diameters[size - 1]
                                       : provider.ConsumeIntegralInRange<long long>(0, 99999);
        plan.definitions.push_back({number, diameter, size != 0});
    }

    plan.steps.resize(provider.ConsumeIntegralInRange<std::size_t>(0, 255));
    for (Step& step : plan.steps) {
        step.kind = step_kind(provider.ConsumeIntegralInRange(0, 31));
        // Draws a multiple of spacing within largest: with 9999 and 1000, one of -9000 to 9000. If
        // spacing exceeds largest, the quotient is 0 and every coordinate is 0.
        auto coordinate = [&provider, largest, spacing] {
            return provider.ConsumeIntegralInRange<long long>(-largest / spacing,
                                                              largest / spacing) *
                   spacing;
        };
        if (step.kind == StepKind::Select) {
            // Kept as a raw byte because the number of distinct tools is known only when the file
            // is written.
            step.tool = provider.ConsumeIntegral<std::uint8_t>();
        } else if (step.kind == StepKind::SelectUndefined) {
            step.tool = provider.ConsumeIntegralInRange(FirstUndefinedTool, LastUndefinedTool);
        } else if (step.kind != StepKind::Deselect) {
            step.x = coordinate();
            step.y = coordinate();
            if (step.kind == StepKind::Slot || step.kind == StepKind::Route) {
                step.x2 = coordinate();
                step.y2 = coordinate();
            }
        }
    }
    // An exhausted provider gives false, so short inputs select the first defined tool.
    plan.select_first = !provider.ConsumeBool();
    plan.ending = provider.ConsumeIntegralInRange(0, 2);
    // Chosen last, so that the inputs from before these forms keep their meaning: 0 to 7 write
    // today's form; then repeat codes, Format 1, both, and files without a header.
    plan.variant = provider.ConsumeIntegralInRange(0, 15);
    const int variant = plan.variant;
    // Variants 8 and 9 have repeats alone, 12 and 13 with Format 1, and 15 without a header; 10
    // and 11 are Format 1 alone and 14 headerless alone.
    const bool repeats =
        variant == 8 || variant == 9 || variant == 12 || variant == 13 || variant == 15;
    if (repeats) {
        // Every fourth hole is a repeat code instead, offset by a part of its own place.
        for (std::size_t i = 3; i < plan.steps.size(); i += 4) {
            Step& step = plan.steps[i];
            if (step.kind == StepKind::Hole) {
                step.kind = StepKind::Repeat;
                // One to three more holes: a y of -250 gives 250 % 3 = 1, so 2.
                step.count = static_cast<int>((step.y < 0 ? -step.y : step.y) % 3) + 1;
            }
        }
    }
    return plan;
}

// Meant to run between planned_file and written_file. A plan that skips it keeps RouteChoice's
// defaults, so its routes are single G01 lines.
void plan_routes(FuzzedDataProvider& provider, FilePlan& plan) {
    // Now and then a file of slots and routes alone, as some editors write their oval holes
    // apart from the round ones.
    const bool slots_only = provider.ConsumeIntegralInRange(0, 7) == 7;
    for (Step& step : plan.steps) {
        const bool hole = step.kind == StepKind::Hole || step.kind == StepKind::KeepX ||
                          step.kind == StepKind::KeepY || step.kind == StepKind::HoleWithPoint ||
                          step.kind == StepKind::Repeat;
        if (slots_only && hole) {
            step.kind = provider.ConsumeBool() ? StepKind::Route : StepKind::Slot;
            // A hole has no second point drawn, so its coordinates are swapped to make one: (300,
            // -20) runs to (-20, 300). Both values stay within largest.
            step.x2 = step.y;
            step.y2 = step.x;
        }
        if (step.kind == StepKind::Route) {
            RouteChoice& route = step.route;
            // The draw covers the eight shapes by position, so a change to RouteShape must be
            // matched here.
            route.shape = static_cast<RouteShape>(provider.ConsumeIntegralInRange(0, 7));
            route.clockwise = provider.ConsumeBool();
            constexpr int Quarters[] = {2, 1, 4};
            route.quarters = Quarters[provider.ConsumeIntegralInRange(0, 2)];
            route.feed = provider.ConsumeBool();
        }
    }
}

DrillFile written_file(const FilePlan& plan) {
    DrillFile file;
    file.form = plan.form;
    // A reference into the file, so the style replaced below for a headerless file is seen by the
    // later uses of form.
    const FileForm& form = file.form;
    const auto look = plan.look;
    constexpr std::string_view ends[] = {"\r\n", "\n", "\r", "\r\n"};
    FileWriter writer(file, ends[(look >> 5) & 3], (look & 128) != 0 ? " " : "", (look & 8) != 0,
                      plan.largest);
    file.format1 = plan.variant >= 10 && plan.variant <= 13;
    const bool headerless = plan.variant >= 14;

    std::vector<int> defined;
    if (headerless) {
        // stated_words has no word for the whole-number rule, so such a file is written with
        // points instead.
        if (form.style.zeros == Zeros::Whole) {
            file.form.style = {Zeros::Points, false, DigitsFrom::Usual};
        }
        file.stated = stated_words(form);
        file.unit_declared = true;
        file.unit_from = "the stated file format: " + unit_word(form.unit);
    } else {
        writer.line("M48");
        if (file.format1) {
            writer.line("FMAT,1");
        }
        if (form.style.digits == DigitsFrom::Kicad) {
            writer.line(kicad_comment(form));
        } else if (form.style.digits == DigitsFrom::FileFormat) {
            writer.line(";FILE_FORMAT=" + std::to_string(form.integer_digits) + ":" +
                        std::to_string(form.fraction_digits));
        }
        if (plan.unit_at == UnitAt::HeaderLine || plan.unit_at == UnitAt::HeaderCode) {
            declare_unit(writer, file, plan.unit_at == UnitAt::HeaderCode, true);
        }
        for (const Definition& definition : plan.definitions) {
            // Repeated numbers are skipped, so the first definition holds and each tool has one
            // entry to select from.
            if (std::find(defined.begin(), defined.end(), definition.number) == defined.end()) {
                defined.push_back(definition.number);
                writer.define(definition.number, definition.diameter, definition.given,
                              (look & 16) != 0);
            }
        }
        writer.line("%");
        // Taken right after the "%" line, so a unit code written in the body stays out of the
        // header.
        file.header = file.text;
        if (plan.unit_at == UnitAt::BodyCode) {
            declare_unit(writer, file, true, false);
        }
    }

    if (!defined.empty() && plan.select_first) {
        writer.select(defined.front());
    }
    const std::size_t holes_wanted = plan.holes_wanted;
    // Repeats the steps until enough holes exist: three holes a pass and ten wanted take four
    // passes, the last cut short. A repeat code can overshoot by up to two. A pass that yields no
    // hole ends the loop, which would otherwise run forever.
    do {
        for (const Step& step : plan.steps) {
            if (holes_wanted != 0 && file.holes.size() >= holes_wanted) {
                break;
            }
            writer.step(step, defined);
        }
    } while (holes_wanted != 0 && !file.holes.empty() && file.holes.size() < holes_wanted);
    const char* end = file.format1 ? "M02" : "M30";
    switch (plan.ending) {
    case 0:
        writer.line(end);
        break;
    case 1:
        writer.select(0);
        writer.line(end);
        break;
    default:
        break;
    }
    return file;
}

// Does not call plan_routes, so the file depends on planned_file's draws alone.
DrillFile written_file(FuzzedDataProvider& provider, std::size_t holes_wanted) {
    return written_file(planned_file(provider, holes_wanted));
}

} // namespace drillpath::fuzz
