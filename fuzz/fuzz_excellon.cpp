// The Excellon reader on fuzzer-chosen files. A file written here from chosen holes, tools, slots
// and number form must read back as exactly those holes and tools, or fail only where the form
// cannot hold a number; any bytes read as a file must give a reading or a ConversionError.
#include "common/conversion_error.h"
#include "exact_length.h"
#include "invariant.h"
#include "model/excellon_model.h"
#include "read/excellon_reader.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace drillpath;
using namespace drillpath::fuzz;

// Set DRILLPATH_FUZZ_VERBOSE to see each file and how its reading ended, when replaying by hand.
const bool verbose = std::getenv("DRILLPATH_FUZZ_VERBOSE") != nullptr;
const std::string Name = "board.drl";

constexpr LengthUnit Mm = LengthUnit::Millimetre;
constexpr LengthUnit In = LengthUnit::Inch;

ExcellonOutcome read(std::string_view text, LengthUnit unit,
                     const excellon::StatedFormat& stated = {}) {
    ExcellonOutcome outcome;
    try {
        outcome.reading = read_excellon(text, Name, unit, stated);
    } catch (const ConversionError& error) {
        const std::string& place = error.place();
        REQUIRE(place == Name || place.rfind(Name + " line ", 0) == 0);
        REQUIRE(error.what() ==
                place + ": " + std::string(kind_text(error.kind())) + ": " + error.reason());
        outcome.error = error;
    } catch (...) {
        broken(__FILE__, __LINE__, "a reading ended in something other than a ConversionError");
    }
    if (verbose) {
        std::fprintf(stderr, "%s: %s\n", unit == In ? "inch" : "mm",
                     outcome.error ? outcome.error->what() : "read");
    }
    return outcome;
}

// ---- any bytes

void read_bytes(std::string_view text) {
    const ExcellonOutcome mm = read(text, Mm);
    const ExcellonOutcome in = read(text, In);
    check_both_units(mm, in, line_count(text));
}

// ---- files written from chosen holes

enum class Zeros { Full, LeadingKept, TrailingKept };

struct Form {
    bool decimal = false;
    Zeros zeros = Zeros::Full;
    int integer = 3;
    int fraction = 3;
    bool kicad_keep = false;
};

struct Point {
    double x = 0;
    double y = 0;
    // As written: in whole last digits of the form, in the unit of the line that gave it.
    std::int64_t x_units = 0;
    std::int64_t y_units = 0;
    // None after a repeat across two units, whose sum has no last digit.
    std::optional<LengthUnit> x_unit;
    std::optional<LengthUnit> y_unit;
};

// The forms a file takes beyond a header of today's kind.
struct Extras {
    bool format1 = false;    // FMAT,1: Format 1's codes
    bool headerless = false; // no header: its format stated as --file-format states it
    bool repeats = false;    // R<n>X<dx>Y<dy> after holes
};

class FileWriter {
  public:
    explicit FileWriter(FuzzedDataProvider& in, Extras extras = {}) : in_(in), extras_(extras) {}

    void write() {
        program_ = in_.ConsumeBool() ? In : Mm;
        unit_ = in_.ConsumeBool() ? In : Mm;
        first_unit_ = unit_;
        choose_form();
        if (extras_.headerless) {
            state_format();
        } else {
            header();
        }
        body();
    }

    void check() const {
        std::string text;
        const char* const ends[] = {"\n", "\r\n", "\r"};
        const char* end = ends[end_choice_];
        for (const auto& line : lines_) {
            text += line;
            text += end;
        }
        if (verbose) {
            std::fprintf(stderr, "%s", text.c_str());
        }
        const ExcellonOutcome outcome = read(text, program_, stated_);
        if (failure_) {
            REQUIRE(outcome.error && outcome.error->kind() == failure_->kind);
            REQUIRE(outcome.error->place() == Name + " line " + std::to_string(failure_->line));
            return;
        }
        if (holes_.empty()) {
            REQUIRE(outcome.error && outcome.error->kind() == ErrorKind::InvalidArgument);
            REQUIRE(outcome.error->place() == Name);
            REQUIRE(outcome.error->reason().rfind(slot_lines_.empty() ? "no hole" : "only slots",
                                                  0) == 0);
            return;
        }
        REQUIRE(outcome.reading);
        const ExcellonReading& reading = *outcome.reading;
        if (across_units_) {
            const auto close = [](double a, double b) {
                return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(b));
            };
            REQUIRE(reading.holes.size() == holes_.size());
            for (std::size_t i = 0; i < holes_.size(); ++i) {
                const DrillHole& got = reading.holes[i];
                const DrillHole& want = holes_[i];
                REQUIRE(close(got.x, want.x) && close(got.y, want.y) && got.tool == want.tool &&
                        got.line == want.line);
            }
        } else {
            REQUIRE(reading.holes == holes_);
        }
        REQUIRE(reading.report.tools == tools_);
        REQUIRE(reading.report.slot_lines == slot_lines_);
        REQUIRE(reading.report.unit == unit_);
        REQUIRE(reading.report.unit_from == unit_from_);
        REQUIRE(reading.report.unit_in_header == unit_in_header_);
        REQUIRE(reading.report.number_form == number_form());
    }

  private:
    void choose_form() {
        const int kind = in_.ConsumeIntegralInRange(0, 3);
        form_.decimal = kind == 0;
        form_.zeros = kind == 1   ? Zeros::LeadingKept
                      : kind == 2 ? Zeros::TrailingKept
                                  : Zeros::Full;
        route_ = in_.ConsumeIntegralInRange(0, 3);
        form_.integer = in_.ConsumeIntegralInRange(0, 6);
        form_.fraction = in_.ConsumeIntegralInRange(0, 6);
        if (form_.integer + form_.fraction == 0) {
            form_.fraction = 1;
        }
        if (!form_.decimal && route_ == 3) {
            form_.integer = unit_ == In ? 2 : 3;
            form_.fraction = unit_ == In ? 4 : 3;
        }
        form_.kicad_keep = !form_.decimal && route_ == 2 && form_.zeros == Zeros::Full;
        end_choice_ = in_.ConsumeIntegralInRange(0, 2);
    }

    const char* unit_word() const { return unit_ == In ? "INCH" : "METRIC"; }

    std::string digits_text() const {
        return std::to_string(form_.integer) + ":" + std::to_string(form_.fraction);
    }

    // The unit line the form's route asks for, or nothing when a plain unit will do.
    std::optional<std::string> unit_line_with_options() const {
        if (form_.decimal || route_ == 2) {
            return std::nullopt;
        }
        std::string line = unit_word();
        if (form_.zeros != Zeros::Full) {
            line += form_.zeros == Zeros::LeadingKept ? ",LZ" : ",TZ";
        }
        if (route_ == 0) {
            line += "," + std::string(static_cast<std::size_t>(form_.integer), '0') + "." +
                    std::string(static_cast<std::size_t>(form_.fraction), '0');
        }
        if (line == unit_word()) {
            return std::nullopt;
        }
        return line;
    }

    std::optional<std::string> form_comment() const {
        const std::string unit = unit_ == In ? "inch" : "metric";
        if (form_.decimal) {
            return route_ == 1 ? std::optional<std::string>("; FORMAT={-:-/ absolute / " + unit +
                                                            " / decimal}")
                               : std::nullopt;
        }
        if (route_ == 1) {
            return ";FILE_FORMAT=" + digits_text();
        }
        if (route_ == 2) {
            const char* zeros = form_.zeros == Zeros::LeadingKept    ? "suppress trailing zeros"
                                : form_.zeros == Zeros::TrailingKept ? "suppress leading zeros"
                                                                     : "keep zeros";
            return "; FORMAT={" + digits_text() + "/ absolute / " + unit + " / " + zeros + "}";
        }
        return std::nullopt;
    }

    // Without a header, its unit, zero rule and digits stated in words of either case.
    void state_format() {
        form_.kicad_keep = false;
        std::string words = unit_word();
        if (!form_.decimal) {
            if (form_.zeros != Zeros::Full) {
                words += form_.zeros == Zeros::LeadingKept ? ",LZ" : ",TZ";
            }
            words = digits_text() + "," + words;
        }
        if (in_.ConsumeBool()) {
            std::transform(words.begin(), words.end(), words.begin(),
                           [](char c) { return static_cast<char>(std::tolower(c)); });
        }
        stated_ = excellon::stated_format(words);
        unit_from_ = std::string("the stated file format: ") + unit_word();
        if (extras_.format1) {
            add("FMAT,1");
        }
    }

    const char* inch_code() const { return extras_.format1 ? "M70" : "M72"; }

    void add(std::string line) { lines_.push_back(std::move(line)); }
    std::size_t next_line() const { return lines_.size() + 1; }

    void declare_unit(const std::string& line, bool in_header) {
        unit_from_ =
            (in_header ? "header line " : "line ") + std::to_string(next_line()) + ": " + line;
        unit_in_header_ = unit_in_header_ || in_header;
        add(line);
    }

    void header() {
        add("M48");
        if (extras_.format1) {
            add("FMAT,1");
        }
        if (const auto comment = form_comment()) {
            add(*comment);
        }
        const auto options = unit_line_with_options();
        const int where = options ? 0 : in_.ConsumeIntegralInRange(0, 2);
        const bool tools_first = in_.ConsumeBool();
        if (!tools_first) {
            header_unit(options, where);
        }
        const int tools = in_.ConsumeIntegralInRange(0, 4);
        for (int i = 0; i < tools; ++i) {
            define_tool(false);
        }
        if (tools_first) {
            header_unit(options, where);
        }
        add(in_.ConsumeBool() ? "%" : "M95");
        if (where == 2) {
            declare_unit(unit_ == In ? inch_code() : "M71", false);
        }
        if (in_.ConsumeBool()) {
            add("G90");
            add(extras_.format1 ? "G81" : "G05");
        }
    }

    void header_unit(const std::optional<std::string>& options, int where) {
        if (options) {
            declare_unit(*options, true);
        } else if (where == 0) {
            declare_unit(unit_word(), true);
        } else if (where == 1) {
            declare_unit(unit_ == In ? inch_code() : "M71", true);
        }
    }

    // A tool number not used yet, or nothing.
    std::optional<int> new_tool_number() {
        const int number = in_.ConsumeIntegralInRange(1, 999);
        for (const DrillTool& tool : tools_) {
            if (tool.number == number) {
                return std::nullopt;
            }
        }
        return number;
    }

    std::string tool_word(int number) {
        char text[16];
        const char* const spellings[] = {"T%d", "T%02d", "T%03d"};
        std::snprintf(text, sizeof text, spellings[in_.ConsumeIntegralInRange(0, 2)], number);
        return text;
    }

    void define_tool(bool selects) {
        const auto number = new_tool_number();
        if (!number) {
            return;
        }
        const auto size = in_.ConsumeIntegralInRange<std::int64_t>(1, 99999);
        std::string line = tool_word(*number);
        if (in_.ConsumeBool()) {
            line += "F00S00";
        }
        line += "C" + decimal_text(size, 4);
        tools_.push_back(DrillTool{*number, length_in(size, 4, unit_, program_), next_line(), 0});
        if (selects) {
            select(tools_.size());
        }
        add(line);
    }

    void select(std::size_t tool) { tool_ = tool; }

    void body() {
        const int events = in_.ConsumeIntegralInRange(1, 48);
        for (int i = 0; i < events && in_.remaining_bytes() > 0; ++i) {
            switch (in_.ConsumeIntegralInRange(0, 9)) {
            case 0:
            case 1:
            case 2:
            case 3:
                hole();
                break;
            case 4:
                select_tool();
                break;
            case 5:
                define_tool(true);
                break;
            case 6:
                g85_slot();
                break;
            case 7:
                routed_slot();
                break;
            case 8:
                if (extras_.repeats && hole_at_) {
                    repeat();
                } else {
                    add("; X1Y1 T1 M30 in a comment");
                }
                break;
            case 9:
                if (!extras_.headerless) {
                    switch_unit();
                }
                break;
            }
        }
        if (in_.ConsumeBool()) {
            add("T0");
        }
        if (in_.ConsumeBool()) {
            add(extras_.format1 ? "M02" : "M30");
        }
    }

    // R<n> and an offset in X, Y or both: n more holes, each offset from the one before.
    void repeat() {
        const int count = in_.ConsumeIntegralInRange(1, 4);
        const int axes = in_.ConsumeIntegralInRange(1, 3);
        Point offset;
        std::string line = "R" + std::to_string(count);
        if (axes & 1) {
            line += "X" + number(offset.x, offset.x_units);
        }
        if (axes & 2) {
            line += "Y" + number(offset.y, offset.y_units);
        }
        const Point first = *at_;
        // Summed in whole last digits where the place and the offset share a unit; across two
        // units, as the doubles add up (compared within their rounding).
        const bool one_unit = hole_unit_ == unit_;
        const auto along = [&](double from, std::int64_t units, std::optional<LengthUnit> unit,
                               double by, std::int64_t by_units, bool given, int k, double& to,
                               std::int64_t& to_units, std::optional<LengthUnit>& to_unit) {
            if (!given) {
                return;
            }
            // The reader sums exactly only where the hole repeated was read in the unit in force.
            if (unit == unit_ && one_unit) {
                to_units = units + k * by_units;
                to = length_in(to_units, form_.fraction, unit_, program_);
            } else {
                to = from + k * by;
                to_unit.reset();
                across_units_ = true;
            }
        };
        for (int k = 1; k <= count; ++k) {
            Point at = first;
            along(first.x, first.x_units, first.x_unit, offset.x, offset.x_units, axes & 1, k, at.x,
                  at.x_units, at.x_unit);
            along(first.y, first.y_units, first.y_unit, offset.y, offset.y_units, axes & 2, k, at.y,
                  at.y_units, at.y_unit);
            holes_.push_back(DrillHole{at.x, at.y, tool_number(), next_line()});
            if (tool_ != 0) {
                ++tools_[tool_ - 1].holes;
            }
            at_ = at;
        }
        hole_unit_ = unit_;
        add(line);
    }

    void select_tool() {
        const int choice = in_.ConsumeIntegralInRange(0, 2);
        if (choice == 0 && !tools_.empty()) {
            const auto index = in_.ConsumeIntegralInRange<std::size_t>(1, tools_.size());
            select(index);
            add(tool_word(tools_[index - 1].number));
        } else if (choice == 1) {
            select(0);
            add("T0");
        } else if (const auto number = new_tool_number()) {
            tools_.push_back(DrillTool{*number, 0, next_line(), 0});
            select(tools_.size());
            add(tool_word(*number));
        }
    }

    void switch_unit() {
        if (!at_) {
            return;
        }
        const LengthUnit unit = in_.ConsumeBool() ? In : Mm;
        const bool code = in_.ConsumeBool();
        const std::string line =
            code ? (unit == In ? inch_code() : "M71") : (unit == In ? "INCH" : "METRIC");
        if (unit != unit_) {
            unit_ = unit;
            declare_unit(line, false);
        } else {
            add(line);
        }
    }

    // One coordinate: its text after the letter, and its value in the program unit. Its digit
    // count and trailing zeros are chosen, where the zero rules make a difference; now and
    // then it has one digit more than the form holds.
    std::string number(double& value, std::int64_t& units) {
        const int width = form_.decimal ? 9 : form_.integer + form_.fraction;
        const int most = width + (in_.ConsumeIntegralInRange(0, 15) == 0 ? 1 : 0);
        std::int64_t magnitude = in_.ConsumeIntegralInRange<std::int64_t>(
            0, power_of_ten(in_.ConsumeIntegralInRange(0, most)) - 1);
        const std::int64_t zeros = power_of_ten(in_.ConsumeIntegralInRange(0, 3));
        if (magnitude < power_of_ten(most) / zeros) {
            magnitude *= zeros;
        }
        const bool negative = in_.ConsumeBool();
        units = negative ? -magnitude : magnitude;
        value = length_in(units, form_.fraction, unit_, program_);
        const std::string sign =
            negative ? "-" : (in_.ConsumeIntegralInRange(0, 7) == 0 ? "+" : "");
        if (form_.decimal || in_.ConsumeIntegralInRange(0, 15) == 0) {
            ++decimal_numbers_;
            return sign + decimal_digits(magnitude);
        }
        ++implied_numbers_;
        std::string digits = std::to_string(magnitude);
        const auto full = static_cast<std::size_t>(width);
        if (route_ == 3 && unit_ != first_unit_) {
            fail(ErrorKind::InvalidArgument);
        }
        if (digits.size() > full) {
            fail(ErrorKind::TypeMismatch);
            return sign + digits;
        }
        const bool padded = form_.zeros == Zeros::Full || in_.ConsumeBool();
        if (padded || form_.zeros == Zeros::LeadingKept) {
            digits.insert(0, full - digits.size(), '0');
        }
        if (form_.zeros == Zeros::LeadingKept && !padded) {
            digits.erase(std::max<std::size_t>(1, digits.find_last_not_of('0') + 1));
        }
        return sign + digits;
    }

    // The reading must end at the line being written, unless it ends earlier.
    void fail(ErrorKind kind) {
        if (!failure_) {
            failure_ = Failure{next_line(), kind};
        }
    }

    // The magnitude with its point, in one of the ways writers shorten it.
    std::string decimal_digits(std::int64_t magnitude) {
        std::string text = decimal_text(magnitude, form_.fraction);
        if (form_.fraction == 0) {
            return text + ".";
        }
        if (in_.ConsumeBool()) {
            text.erase(text.find_last_not_of('0') + 1);
        }
        if (text.front() == '0' && text.size() > 2 && in_.ConsumeBool()) {
            text.erase(0, 1);
        }
        return text;
    }

    // "X…Y…", "X…" or "Y…" from `before`, where the writer may leave either out.
    std::string coordinates(std::optional<Point> before, Point& at) {
        const int leave_out = before ? in_.ConsumeIntegralInRange(0, 5) : 0;
        std::string text;
        if (leave_out == 1) {
            at.x = before->x;
            at.x_units = before->x_units;
            at.x_unit = before->x_unit;
        } else {
            text += "X" + number(at.x, at.x_units);
            at.x_unit = unit_;
        }
        if (leave_out == 2) {
            at.y = before->y;
            at.y_units = before->y_units;
            at.y_unit = before->y_unit;
        } else {
            text += "Y" + number(at.y, at.y_units);
            at.y_unit = unit_;
        }
        return text;
    }

    void hole() {
        Point at;
        const std::string line = coordinates(at_, at);
        hole_unit_ = unit_;
        holes_.push_back(DrillHole{at.x, at.y, tool_number(), next_line()});
        if (tool_ != 0) {
            ++tools_[tool_ - 1].holes;
        }
        at_ = at;
        hole_at_ = true;
        add(line);
    }

    int tool_number() const { return tool_ == 0 ? 0 : tools_[tool_ - 1].number; }

    void count_slot() {
        if (tool_ != 0) {
            ++tools_[tool_ - 1].slots;
        }
    }

    void g85_slot() {
        Point start;
        std::string line;
        if (at_ && in_.ConsumeIntegralInRange(0, 3) == 0) {
            start = *at_;
        } else {
            line = coordinates(at_, start);
        }
        Point end;
        line += "G85" + coordinates(start, end);
        slot_lines_.push_back(next_line());
        count_slot();
        at_ = end;
        hole_at_ = false;
        add(line);
    }

    void routed_slot() {
        Point at;
        slot_lines_.push_back(next_line());
        count_slot();
        add("G00" + coordinates(at_, at));
        add("M15");
        const int moves = in_.ConsumeIntegralInRange(1, 3);
        for (int i = 0; i < moves; ++i) {
            Point next;
            const std::string move = coordinates(at, next);
            add(in_.ConsumeBool() ? "G01" + move : move);
            at = next;
        }
        add(in_.ConsumeBool() ? "M16" : "M17");
        add(extras_.format1 ? "G81" : "G05");
        at_ = at;
        hole_at_ = false;
    }

    std::string number_form() const {
        if (implied_numbers_ == 0) {
            return "decimal points";
        }
        std::string text = "implied digits " + digits_text() + ", ";
        switch (form_.zeros) {
        case Zeros::LeadingKept:
            text += "leading zeros kept (trailing suppressed)";
            break;
        case Zeros::TrailingKept:
            text += "trailing zeros kept (leading suppressed)";
            break;
        case Zeros::Full:
            text += form_.kicad_keep ? "all zeros kept (full width)"
                                     : "full width (no zero rule declared)";
            break;
        }
        return text + (decimal_numbers_ != 0 ? ", decimal points where written" : "");
    }

    FuzzedDataProvider& in_;
    Extras extras_;
    excellon::StatedFormat stated_;
    bool hole_at_ = false;      // the position is the last hole's, which a repeat code repeats
    bool across_units_ = false; // a repeat offset in another unit than the place it repeats
    LengthUnit hole_unit_ = LengthUnit::Millimetre; // in force when the last hole was read
    LengthUnit program_ = Mm;
    LengthUnit unit_ = Mm;
    LengthUnit first_unit_ = Mm;
    Form form_;
    int route_ = 0;
    int end_choice_ = 0;
    std::vector<std::string> lines_;

    std::vector<DrillHole> holes_;
    std::vector<DrillTool> tools_;
    std::vector<std::size_t> slot_lines_;
    std::string unit_from_;
    bool unit_in_header_ = false;
    std::size_t tool_ = 0; // 1 + the index of the tool in force, 0 for none
    std::optional<Point> at_;
    std::size_t decimal_numbers_ = 0;
    std::size_t implied_numbers_ = 0;
    // Set by the first number the form cannot hold, or whose width the unit left unknown.
    struct Failure {
        std::size_t line;
        ErrorKind kind;
    };
    std::optional<Failure> failure_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider provider(data, size);
    // Seeds of plain text end in a line end, an even byte: they are read as they are.
    if (!provider.ConsumeBool()) {
        read_bytes(provider.ConsumeRemainingBytesAsString());
        return 0;
    }
    FileWriter writer(provider);
    writer.write();
    writer.check();
    // What is left writes a second file in the forms beyond today's header, so that the
    // inputs from before them keep their meaning.
    if (provider.remaining_bytes() > 0) {
        const auto forms = provider.ConsumeIntegralInRange(1, 7);
        FileWriter more(provider, {(forms & 1) != 0, (forms & 2) != 0, (forms & 4) != 0});
        more.write();
        more.check();
    }
    return 0;
}
