#include "read_model.h"

#include "cut_model.h"
#include "exact_length.h"
#include "invariant.h"
#include "line_split.h"
#include "write_model.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace drillpath::fuzz {

namespace {

// The value the controller reads from the seven significant digits of `value`.
double written_value(float value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.6e", static_cast<double>(value));
    return std::strtod(text, nullptr);
}

// Seven significant digits keep `read` within half of its last digit, and within `floor`.
bool written_as_read(double read, float value, double last_digit, double floor) {
    return std::fabs(written_value(value) - read) <= std::max(last_digit / 2, floor);
}

// The value of one coordinate: the digits to the nearest float, times the factor rounded once;
// refused where seven digits cannot write it as read.
std::optional<ErrorKind> coordinate(const std::string& digits, bool negative, float factor,
                                    float& value) {
    if (digits.empty()) {
        return ErrorKind::TypeMismatch;
    }
    const float read = std::strtof(digits.c_str(), nullptr);
    if (std::isinf(read)) {
        return ErrorKind::Overflow;
    }
    const float scaled = static_cast<float>(static_cast<double>(read) * factor);
    if (std::isinf(scaled)) {
        return ErrorKind::Overflow;
    }
    const double exact = std::strtod(digits.c_str(), nullptr) * static_cast<double>(factor);
    if (!written_as_read(exact, scaled, std::fabs(static_cast<double>(factor)), 1e-4)) {
        return ErrorKind::Overflow;
    }
    value = negative ? -scaled : scaled;
    return std::nullopt;
}

std::optional<ErrorKind> scan(const std::string& line, float factor, ReadHole& hole) {
    std::string digits;
    bool negative = false;
    bool in_y = false;
    for (std::size_t pos = 1; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (c >= '0' && c <= '9') {
            digits += c;
        } else if (c == '-') {
            negative = true;
        } else if (c == 'Y') {
            if (in_y) {
                return ErrorKind::TypeMismatch;
            }
            if (auto bad = coordinate(digits, negative, factor, hole.x)) {
                return bad;
            }
            digits.clear();
            negative = false;
            in_y = true;
        } else if (c == 'D') {
            if (!in_y) {
                return ErrorKind::TypeMismatch;
            }
            return coordinate(digits, negative, factor, hole.y);
        }
    }
    if (!in_y) {
        return ErrorKind::TypeMismatch;
    }
    return coordinate(digits, negative, factor, hole.y);
}

// Drill file `index` as a whole refused: no unit, a stated format for a later file, or neither
// hole nor slot; or its holes beyond the limit.
std::optional<Failure> file_refused(const Inputs& in, std::size_t index) {
    const DrillFile& file = file_of(in, index);
    const bool drilled = in.slot_mode == SlotMode::Drill;
    // A stated format is the first file's: a later file that needs one declares no unit.
    if (!file.unit_declared || (index > 0 && !file.stated.empty()) ||
        (file.holes.empty() && file.slots.empty())) {
        return Failure{ErrorKind::InvalidArgument, file_names(in)[index], ""};
    }
    // The reader counts the holes of a repeat code as it reads; the others once read.
    if (file.holes.size() > MostHoles && (file.holes[MostHoles].repeated || !drilled)) {
        return Failure{ErrorKind::SubscriptOutOfRange,
                       line_place(in, file.holes[MostHoles].line, index), TooManyHoles};
    }
    return std::nullopt;
}

// The holes of drill file `index` in the program's unit, before the sign.
std::vector<Place> hole_places(const DrillFile& file, LengthUnit program) {
    const int fraction = file.form.fraction_digits;
    const auto length = [&](long long n) {
        return length_in(n, fraction, file.form.unit, program);
    };
    // The value of a last digit in the program's unit, and the least difference kept: 0.1 µm.
    const auto last_digit = [&](int digits) {
        const double value = std::pow(10.0, -static_cast<double>(digits));
        return file.form.unit == program           ? value
               : program == LengthUnit::Millimetre ? value * 25.4
                                                   : value / 25.4;
    };
    std::vector<Place> places;
    for (const WrittenHole& hole : file.holes) {
        places.push_back({length(hole.x), length(hole.y), last_digit(hole.x_fraction),
                          last_digit(hole.y_fraction), hole.line, hole.tool, false});
    }
    return places;
}

// The places times the sign as the holes of drill file `index`, or the failure of the first
// that seven digits cannot write as read.
std::optional<Failure> add_holes(const Inputs& in, std::size_t index,
                                 const std::vector<Place>& places, Model& model) {
    const double floor = *in.starter_unit == LengthUnit::Inch ? 1e-4 / 25.4 : 1e-4;
    for (const Place& place : places) {
        const double sign = in.factor;
        const double exact_x = place.x * sign;
        const double exact_y = place.y * sign;
        const auto x = static_cast<float>(exact_x);
        const auto y = static_cast<float>(exact_y);
        if (std::isinf(x) || std::isinf(y) || !written_as_read(exact_x, x, place.x_step, floor) ||
            !written_as_read(exact_y, y, place.y_step, floor)) {
            return Failure{ErrorKind::Overflow, line_place(in, place.line, index), ""};
        }
        model.holes.push_back(
            {x, y, place.line, 0, model.holes.size(), index, place.tool, place.plunge});
    }
    return std::nullopt;
}

// The program's note of the slots of drill file `index`.
void add_slot_comment(const Inputs& in, std::size_t index, Model& model) {
    const DrillFile& file = file_of(in, index);
    const bool drilled = in.slot_mode == SlotMode::Drill;
    const bool milled = in.slot_mode == SlotMode::Mill;
    if (!file.slot_lines.empty()) {
        const std::string count = count_text(file.slot_lines.size(), "slot", "slots");
        const std::string lines = line_list(file.slot_lines, 20);
        std::string comment =
            drilled  ? "(" + count + std::string(SlotsDrilled) + ": " + lines + ")"
            : milled ? "(" + count + " milled: " + lines + ")"
                     : "(" + count + " of the drill file left out, not drilled: " + lines + ")";
        if (in.second) {
            comment = "(file " + std::to_string(index + 1) + ")\r\n" + comment;
        }
        model.slot_comment += (model.slot_comment.empty() ? "" : "\r\n") + comment;
    }
}

// One written file's lines of the report from `at` on: its unit, number form, every tool with
// its size and holes, the slots left out. Returns where the lines after them begin.
std::size_t check_file_report(const std::vector<std::string>& report, std::size_t at,
                              const DrillFile& file, LengthUnit program, SlotMode slots,
                              std::size_t changes) {
    REQUIRE(at + 2 <= changes);
    REQUIRE(report[at] == "read as an Excellon drill file in " + unit_words(file.form.unit) + " (" +
                              file.unit_from + "); the program runs in " + unit_words(program));
    if (file.implied_numbers == 0) {
        REQUIRE(report[at + 1].starts_with("numbers: decimal points; from "));
    } else {
        REQUIRE(report[at + 1].starts_with("numbers: implied digits " +
                                           std::to_string(file.form.integer_digits) + ":" +
                                           std::to_string(file.form.fraction_digits) + ", "));
    }
    at += 2;
    for (const WrittenTool& tool : file.tools) {
        REQUIRE(at < changes);
        const std::string head = "tool T" + std::to_string(tool.number) + ": ";
        const std::string holes =
            ", " + count_text(tool.holes, "hole", "holes") +
            (tool.slots > 0 ? ", " + count_text(tool.slots, "slot", "slots") : "");
        if (tool.diameter > 0) {
            const auto diameter = static_cast<float>(diameter_in(file, tool, program));
            REQUIRE(
                tells_figure(report[at], head, diameter, " " + unit_abbreviation(program) + holes));
        } else {
            REQUIRE(report[at] == head + "no diameter given" + holes);
        }
        ++at;
    }
    if (!file.slot_lines.empty()) {
        REQUIRE(at < changes);
        const std::string count = count_text(file.slot_lines.size(), "slot", "slots");
        const std::string lines = line_list(file.slot_lines, 1000);
        REQUIRE(report[at++] ==
                (slots == SlotMode::Drill ? count + std::string(SlotsDrilled) + ": " + lines +
                                                "; milling them is kinder to the drill"
                 : slots == SlotMode::Mill ? count + " milled: " + lines
                                           : count + " left out, not drilled: " + lines));
    }
    return at;
}

} // namespace

std::optional<Failure> read_holes(const Inputs& in, float factor, Model& model) {
    const auto lines = split_lines(in.list);
    const std::string name(in.naming.drill_list);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        if (lines[n].empty() || lines[n].front() != 'X') {
            continue;
        }
        const std::string place = name + " line " + std::to_string(n + 1);
        model.lines_read = n + 1;
        if (model.holes.size() == MostHoles) {
            return Failure{ErrorKind::SubscriptOutOfRange, place, TooManyHoles};
        }
        ReadHole hole{0.0f, 0.0f, n + 1, 0, model.holes.size()};
        if (auto bad = scan(lines[n], factor, hole)) {
            return Failure{*bad, place, ""};
        }
        model.holes.push_back(hole);
    }
    model.lines_read = lines.size();
    return std::nullopt;
}

std::optional<Failure> file_holes(const Inputs& in, std::size_t index, Model& model) {
    if (auto bad = file_refused(in, index)) {
        return bad;
    }
    std::vector<Place> places = hole_places(file_of(in, index), *in.starter_unit);
    if (in.slot_mode == SlotMode::Drill) {
        if (auto bad = drilled_slots(in, index, model.by_tool, places)) {
            return bad;
        }
    }
    if (auto bad = add_holes(in, index, places, model)) {
        return bad;
    }
    if (in.slot_mode == SlotMode::Mill) {
        if (auto bad = milled_slots(in, index, model)) {
            return bad;
        }
    }
    model.holes_of_file.push_back(places.size());
    add_slot_comment(in, index, model);
    return std::nullopt;
}

std::optional<Failure> board_refused(const Inputs& in, const Model& model) {
    if (!model.holes.empty() || !model.milled.empty()) {
        return std::nullopt;
    }
    // Slots left out, of the first file that has some.
    const std::size_t first = file_of(in, 0).slots.empty() ? 1 : 0;
    return Failure{ErrorKind::InvalidArgument, file_names(in)[first], ""};
}

std::optional<Failure> bits_refused(const Inputs& in) {
    const auto& bits = *in.bits;
    for (std::size_t later = 0; later < bits.size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            if (!bits[later].mill && !bits[earlier].mill &&
                bits[later].size == bits[earlier].size) {
                return Failure{ErrorKind::InvalidArgument,
                               std::string(BitsName) + " line " + std::to_string(later + 2), ""};
            }
        }
    }
    return std::nullopt;
}

std::size_t check_files_report(const std::vector<std::string>& report, const Inputs& in,
                               const Model& model, std::size_t changes) {
    const LengthUnit program = *in.starter_unit;
    std::size_t at = 0;
    const auto names = file_names(in);
    for (std::size_t f = 0; f < names.size(); ++f) {
        const DrillFile& file = file_of(in, f);
        if (in.second) {
            REQUIRE(at < changes);
            REQUIRE(report[at++] == "file " + std::to_string(f + 1) + ": " + names[f] + ", " +
                                        count_text(model.holes_of_file[f], "hole", "holes"));
        }
        at = check_file_report(report, at, file, program, in.slot_mode, changes);
    }
    return at;
}

void check_raw_file_report(const std::vector<std::string>& report, LengthUnit program) {
    // A raw file may be Excellon or, with a drill file function, Gerber.
    REQUIRE(report[0].starts_with("read as an Excellon drill file in ") ||
            report[0].starts_with("read as a Gerber drill file in "));
    REQUIRE(report[0].ends_with("; the program runs in " + unit_words(program)));
}

} // namespace drillpath::fuzz
