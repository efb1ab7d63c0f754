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

std::string sign_text(long long n, const NumberLook& look) {
    return n < 0 ? "-" : look.plus ? "+" : "";
}

// n / 10^fraction with a decimal point.
std::string point_text(long long n, int fraction, const NumberLook& look) {
    const long long magnitude = n < 0 ? -n : n;
    std::string digits = std::to_string(magnitude % power_of_ten(fraction));
    digits.insert(0, static_cast<std::size_t>(fraction) - digits.size(), '0');
    if (look.trim) {
        digits.erase(digits.find_last_not_of('0') + 1);
    }
    const long long whole = magnitude / power_of_ten(fraction);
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
        if (!point && magnitude % power_of_ten(fraction) == 0) {
            return sign_text(n, form.look) + std::to_string(magnitude / power_of_ten(fraction));
        }
        return point_text(n, fraction, form.look);
    default:
        if (point) {
            return point_text(n, fraction, form.look);
        }
    }
    ++implied;
    std::string digits = std::to_string(magnitude);
    const auto width = static_cast<std::size_t>(form.integer_digits + fraction);
    digits.insert(0, width - digits.size(), '0');
    if (form.style.zeros == Zeros::Leading) {
        digits.erase(digits.find_last_not_of('0') + 1);
    } else if (form.style.zeros == Zeros::Trailing) {
        digits.erase(0, digits.find_first_not_of('0'));
    }
    return sign_text(n, form.look) + (digits.empty() ? "0" : digits);
}

// Tools the header never defines are chosen from these.
constexpr int FirstUndefinedTool = 21;
constexpr int LastUndefinedTool = 40;

enum class StepKind {
    Hole,
    KeepX,
    KeepY,
    HoleWithPoint,
    Select,
    Deselect,
    SelectUndefined,
    Slot,
    Route,
    Repeat
};

// Out of 34: mostly holes, a tool selected now and then, rarely T0 or a tool the header never
// defines, so that drilling tool by tool gets through often enough.
constexpr std::pair<StepKind, int> StepShares[] = {
    {StepKind::Hole, 18},           {StepKind::KeepX, 2},  {StepKind::KeepY, 2},
    {StepKind::HoleWithPoint, 2},   {StepKind::Select, 4}, {StepKind::Deselect, 1},
    {StepKind::SelectUndefined, 1}, {StepKind::Slot, 1},   {StepKind::Route, 1},
    {StepKind::Repeat, 2},
};

StepKind step_kind(int choice) {
    for (const auto& [kind, share] : StepShares) {
        if (choice < share) {
            return kind;
        }
        choice -= share;
    }
    return StepKind::Hole;
}

// One line (or for a routed slot a few) of the file's body.
struct Step {
    StepKind kind = StepKind::Hole;
    long long x = 0, y = 0, x2 = 0, y2 = 0;
    int tool = 0;  // Select: an index into the defined tools; SelectUndefined: a number
    int count = 0; // Repeat: the holes more
};

class FileWriter {
  public:
    FileWriter(DrillFile& file, std::string_view end, std::string_view blank, bool tool_zero)
        : file_(file), end_(end), blank_(blank), tool_zero_(tool_zero) {}

    void line(const std::string& text) {
        file_.text += text;
        file_.text += blank_;
        file_.text += end_;
        ++lines_;
    }
    std::size_t last_line() const { return lines_; }

    void define(int number, long long diameter, bool given, bool words) {
        std::string text = "T" + std::to_string(number) + (words ? "F200S65" : "");
        if (given) {
            text += "C" + point_text(diameter, DiameterDigits, file_.form.look);
        }
        line(text);
        file_.tools[tool_index(number)].diameter = given ? diameter : 0;
    }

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
            if (at_) {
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
            break;
        case StepKind::Route:
            line("G00" + xy(step.x, step.y, false));
            file_.slot_lines.push_back(lines_);
            line("M15");
            line("G01" + end_xy(step.x2, step.y2));
            line("M16");
            line(file_.format1 ? "G81" : "G05");
            break;
        }
    }

  private:
    std::string number(long long n, bool point) {
        return number_text(n, file_.form, point, file_.implied_numbers);
    }
    std::string xy(long long x, long long y, bool point) {
        return "X" + number(x, point) + "Y" + number(y, point);
    }
    // The end of a slot or route, where the next line's kept coordinate comes from.
    std::string end_xy(long long x, long long y) {
        const std::string x_text = number(x, false);
        const std::string y_text = number(y, false);
        at_ = {x, y};
        at_fraction_ = {fraction_of(x_text), fraction_of(y_text)};
        at_hole_ = false;
        return "X" + x_text + "Y" + y_text;
    }

    // The digits after the point of a number as written, or that its form implies.
    int fraction_of(const std::string& text) const {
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
        line(text);
        add_hole(x, y, x_fraction, y_fraction);
    }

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
        const auto [x, y] = *at_;
        const auto [x_fraction, y_fraction] = at_fraction_;
        for (int k = 1; k <= step.count; ++k) {
            add_hole(x + k * dx, y + k * dy, std::min(x_fraction, fraction_of(x_text)),
                     std::min(y_fraction, fraction_of(y_text)));
        }
    }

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
    std::string_view end_;
    std::string_view blank_;
    bool tool_zero_;
    std::size_t lines_ = 0;
    int tool_ = 0;
    std::size_t index_ = 0;
    std::optional<std::pair<long long, long long>> at_;
    std::pair<int, int> at_fraction_;
    bool at_hole_ = false;
};

std::string unit_word(LengthUnit unit) {
    return unit == LengthUnit::Inch ? "INCH" : "METRIC";
}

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

// Where the file declares its unit.
enum class UnitAt { HeaderLine, HeaderCode, BodyCode, Nowhere };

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

constexpr long long Diameters[] = {3000, 8000, 8000, 10000, 10160, 32000};

// A tool the header defines, as chosen.
struct Definition {
    int number;
    long long diameter;
    bool given;
};

// The words that state what a file without a header leaves out.
std::string stated_words(const FileForm& form) {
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

DrillFile written_file(FuzzedDataProvider& provider, std::size_t holes_wanted) {
    DrillFile file;
    FileForm& form = file.form;
    form.unit = provider.ConsumeBool() ? LengthUnit::Inch : LengthUnit::Millimetre;
    form.style =
        FormStyles[provider.ConsumeIntegralInRange<std::size_t>(0, std::size(FormStyles) - 1)];
    UnitAt unit_at = UnitPlaces[provider.ConsumeIntegralInRange<std::size_t>(0, 3)];
    if (provider.ConsumeIntegralInRange(0, 15) == 0) {
        unit_at = UnitAt::Nowhere;
    }
    const bool needs_unit_line =
        form.style.zeros_in_unit_line || form.style.digits == DigitsFrom::UnitLine;
    if (needs_unit_line && unit_at != UnitAt::Nowhere) {
        unit_at = UnitAt::HeaderLine;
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
    const long long largest = power_of_ten(provider.ConsumeIntegralInRange(1, width)) - 1;
    // Round numbers too, where the zero rules and whole numbers show.
    const long long spacing = power_of_ten(provider.ConsumeIntegralInRange(0, width - 1));
    const auto look = provider.ConsumeIntegral<std::uint8_t>();
    form.look = {(look & 1) != 0, (look & 2) != 0, (look & 4) != 0};
    constexpr std::string_view ends[] = {"\r\n", "\n", "\r", "\r\n"};
    FileWriter writer(file, ends[(look >> 5) & 3], (look & 128) != 0 ? " " : "", (look & 8) != 0);

    std::vector<Definition> definitions;
    const int tools = provider.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < tools; ++i) {
        const int choice = provider.ConsumeIntegralInRange(0, 20);
        const int number = choice == 0 ? 9999 : choice;
        const auto size = provider.ConsumeIntegralInRange<std::size_t>(0, std::size(Diameters) + 1);
        const long long diameter = size == 0 ? 0
                                   : size <= std::size(Diameters)
                                       ? Diameters[size - 1]
                                       : provider.ConsumeIntegralInRange<long long>(0, 99999);
        definitions.push_back({number, diameter, size != 0});
    }

    std::vector<Step> steps(provider.ConsumeIntegralInRange<std::size_t>(0, 255));
    for (Step& step : steps) {
        step.kind = step_kind(provider.ConsumeIntegralInRange(0, 31));
        auto coordinate = [&provider, largest, spacing] {
            return provider.ConsumeIntegralInRange<long long>(-largest / spacing,
                                                              largest / spacing) *
                   spacing;
        };
        if (step.kind == StepKind::Select) {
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
    const bool select_first = !provider.ConsumeBool();
    const int ending = provider.ConsumeIntegralInRange(0, 2);
    // Chosen last, so that the inputs from before these forms keep their meaning: 0 to 7 write
    // today's form; then repeat codes, Format 1, both, and files without a header.
    const int variant = provider.ConsumeIntegralInRange(0, 15);
    const bool repeats =
        variant == 8 || variant == 9 || variant == 12 || variant == 13 || variant == 15;
    file.format1 = variant >= 10 && variant <= 13;
    const bool headerless = variant >= 14;
    if (repeats) {
        // Every fourth hole is a repeat code instead, offset by a part of its own place.
        for (std::size_t i = 3; i < steps.size(); i += 4) {
            if (steps[i].kind == StepKind::Hole) {
                steps[i].kind = StepKind::Repeat;
                steps[i].count =
                    static_cast<int>((steps[i].y < 0 ? -steps[i].y : steps[i].y) % 3) + 1;
            }
        }
    }

    std::vector<int> defined;
    if (headerless) {
        if (form.style.zeros == Zeros::Whole) {
            form.style = {Zeros::Points, false, DigitsFrom::Usual};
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
        if (unit_at == UnitAt::HeaderLine || unit_at == UnitAt::HeaderCode) {
            declare_unit(writer, file, unit_at == UnitAt::HeaderCode, true);
        }
        for (const Definition& definition : definitions) {
            if (std::find(defined.begin(), defined.end(), definition.number) == defined.end()) {
                defined.push_back(definition.number);
                writer.define(definition.number, definition.diameter, definition.given,
                              (look & 16) != 0);
            }
        }
        writer.line("%");
        file.header = file.text;
        if (unit_at == UnitAt::BodyCode) {
            declare_unit(writer, file, true, false);
        }
    }

    if (!defined.empty() && select_first) {
        writer.select(defined.front());
    }
    do {
        for (const Step& step : steps) {
            if (holes_wanted != 0 && file.holes.size() >= holes_wanted) {
                break;
            }
            writer.step(step, defined);
        }
    } while (holes_wanted != 0 && !file.holes.empty() && file.holes.size() < holes_wanted);
    const char* end = file.format1 ? "M02" : "M30";
    switch (ending) {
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

} // namespace drillpath::fuzz
