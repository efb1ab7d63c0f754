// A whole conversion on fuzzer-chosen inputs, checked against what the run must do rather than
// for survival alone: a legacy drill list, or a drill file read by its own format (written here
// from the fuzzer's choices, or its raw bytes), optionally tool by tool; snippet files, in the
// working directory or a folder of their own; sign, names, picture; the program written beside
// the list or only handed back.
#include "common/conversion_error.h"
#include "common/number_text.h"
#include "describe/describe_path.h"
#include "invariant.h"
#include "read/scale_factor.h"
#include "run/conversion_run.h"
#include "run/defaults.h"
#include "write/path_svg.h"
#include "write/program_unit.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace drillpath;

// The snippet names are the product's one list; the limits below are the model's own, so that a
// change of the core's cannot pass unseen.
constexpr std::string_view StarterName = StarterFile;
constexpr std::string_view DrillName = DrillFile;
constexpr std::string_view FinisherName = FinisherFile;
constexpr std::string_view ToolChangeName = ToolChangeFile;
constexpr std::string_view PictureName = "path.svg";
constexpr std::size_t MostHoles = 9998;
constexpr double LargestKey = 999909999.0;
constexpr std::string_view TooManyHoles =
    "a hole beyond the first 9998; at most 9998 can be drilled in one run: split the drill list";
constexpr std::string_view Previous = "(a program from an earlier run)\r\nX1 Y2\r\nM2\r\n";
constexpr std::string_view PreviousPicture = "<svg>an earlier picture</svg>\n";

fs::path folder;
// Set DRILLPATH_FUZZ_VERBOSE to see how each run ended, when replaying an input by hand.
const bool verbose = std::getenv("DRILLPATH_FUZZ_VERBOSE") != nullptr;

void leave_folder() {
    std::error_code ignored;
    fs::current_path("/", ignored);
    fs::remove_all(folder, ignored);
}

// One folder per process, entered once: the run reads its snippet files from the working
// directory, and parallel fuzzing processes must not share them.
void enter_folder() {
    if (!folder.empty()) {
        return;
    }
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/drillpath-fuzz.XXXXXX";
    REQUIRE(::mkdtemp(pattern.data()) != nullptr);
    folder = pattern;
    fs::current_path(folder);
    std::atexit(leave_folder);
}

void empty_folder() {
    for (const auto& entry : fs::directory_iterator(".")) {
        fs::remove_all(entry.path());
    }
}

void write_file(const std::string& name, std::string_view bytes) {
    const fs::path parent = fs::path(name).parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent);
    }
    std::ofstream out{name, std::ios::binary | std::ios::trunc};
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    REQUIRE(out.good());
}

std::string file_bytes(const fs::path& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Every entry of the work folder with its bytes; a folder holds none. A run that fails must
// leave this as it was, and one that succeeds may change only the program and the picture:
// no temporary file stays behind either way.
using Files = std::map<std::string, std::optional<std::string>>;

Files snapshot() {
    Files files;
    for (const auto& entry : fs::recursive_directory_iterator(".")) {
        const std::string name = entry.path().lexically_relative(".").string();
        if (entry.is_directory()) {
            files[name] = std::nullopt;
        } else {
            files[name] = file_bytes(entry.path());
        }
    }
    return files;
}

// Lines end at CR LF, at CR and at LF; a last line without terminator is still a line.
std::vector<std::string> split_lines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t begin = 0;
    while (begin < bytes.size()) {
        std::size_t end = begin;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n') {
            ++end;
        }
        lines.emplace_back(bytes.substr(begin, end - begin));
        if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() &&
            bytes[end + 1] == '\n') {
            ++end;
        }
        begin = end + 1;
    }
    return lines;
}

std::string with_crlf(const std::vector<std::string>& lines, std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        text += lines[i];
        text += "\r\n";
    }
    return text;
}

std::string content_of(std::string_view snippet) {
    std::vector<std::string> kept;
    for (auto& line : split_lines(snippet)) {
        if (line.empty() || line.front() != '\'') {
            kept.push_back(std::move(line));
        }
    }
    return with_crlf(kept, kept.size());
}

struct ReadHole {
    float x;
    float y;
    std::size_t line;
    std::size_t group = 0; // drilled tool by tool: the index of its group
};

// The value of one coordinate: the digits to the nearest float, times the factor rounded once.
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

double key_of(float x, float y) {
    return static_cast<double>(x) * 100000.0 + y;
}

// A drill file of today's form, written here from the fuzzer's choices, so that the model knows
// every hole it holds without reading it back.

// How the numbers of a file are written.
enum class Zeros {
    Points,   // every number with its decimal point
    Whole,    // KiCad's "decimal": a number without a point is a whole number
    Leading,  // LZ: the trailing zeros left out
    Trailing, // TZ: the leading zeros left out
    Full,     // every digit
};

// Where the digits of the numbers without a point are declared.
enum class DigitsFrom { Usual, UnitLine, FileFormat, Kicad };

struct FormStyle {
    Zeros zeros;
    bool zeros_in_unit_line; // "METRIC,LZ"; else KiCad's comment names the zero rule, if any
    DigitsFrom digits;
};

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

// How a file writes what its numbers leave open.
struct NumberLook {
    bool trim; // "1.5" for "1.500"
    bool bare; // ".5" for "0.5"
    bool plus; // "+1.5"
};

struct FileForm {
    LengthUnit unit = LengthUnit::Millimetre;
    FormStyle style{};
    int integer_digits = 0;
    int fraction_digits = 0; // also of the numbers written with a point
    NumberLook look{};
};

long long ten(int power) {
    long long value = 1;
    for (int i = 0; i < power; ++i) {
        value *= 10;
    }
    return value;
}

std::string sign_text(long long n, const NumberLook& look) {
    return n < 0 ? "-" : look.plus ? "+" : "";
}

// n / 10^fraction with a decimal point.
std::string point_text(long long n, int fraction, const NumberLook& look) {
    const long long magnitude = n < 0 ? -n : n;
    std::string digits = std::to_string(magnitude % ten(fraction));
    digits.insert(0, static_cast<std::size_t>(fraction) - digits.size(), '0');
    if (look.trim) {
        digits.erase(digits.find_last_not_of('0') + 1);
    }
    const long long whole = magnitude / ten(fraction);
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
        if (!point && magnitude % ten(fraction) == 0) {
            return sign_text(n, form.look) + std::to_string(magnitude / ten(fraction));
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

// A length written as n / 10^fraction in the file's unit, in the program's: the nearest double
// to the decimal, inches to millimetres by the exact product with 25.4, millimetres to inches by
// one division.
double length_in(long long n, int fraction, LengthUnit file, LengthUnit program) {
    const NumberLook plain{false, false, false};
    if (file == LengthUnit::Inch && program == LengthUnit::Millimetre) {
        return std::strtod(point_text(n * 254, fraction + 1, plain).c_str(), nullptr);
    }
    const double value = std::strtod(point_text(n, fraction, plain).c_str(), nullptr);
    return file == LengthUnit::Millimetre && program == LengthUnit::Inch ? value / 25.4 : value;
}

constexpr int DiameterDigits = 4;
// Tools the header never defines are chosen from these.
constexpr int FirstUndefinedTool = 21;
constexpr int LastUndefinedTool = 40;

struct WrittenHole {
    long long x;
    long long y;
    int tool; // 0: none selected
    std::size_t line;
};

struct WrittenTool {
    int number;
    long long diameter; // in 10^-DiameterDigits of the file's unit; 0: none
    std::size_t holes;
};

struct DrillFile {
    std::string header; // up to the end of the header, to go before a body of raw bytes
    std::string text;
    FileForm form;
    bool unit_declared = false;
    std::string unit_from; // "header line 3: INCH,LZ", as the report names it
    std::vector<WrittenHole> holes;
    std::vector<WrittenTool> tools; // as the file first names them
    std::vector<std::size_t> slot_lines;
    std::size_t implied_numbers = 0;
};

enum class StepKind {
    Hole,
    KeepX,
    KeepY,
    HoleWithPoint,
    Select,
    Deselect,
    SelectUndefined,
    Slot,
    Route
};

// Out of 32: mostly holes, a tool selected now and then, rarely T0 or a tool the header never
// defines, so that drilling tool by tool gets through often enough.
constexpr std::pair<StepKind, int> StepShares[] = {
    {StepKind::Hole, 18},           {StepKind::KeepX, 2},  {StepKind::KeepY, 2},
    {StepKind::HoleWithPoint, 2},   {StepKind::Select, 4}, {StepKind::Deselect, 1},
    {StepKind::SelectUndefined, 1}, {StepKind::Slot, 1},   {StepKind::Route, 1},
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
    int tool = 0; // Select: an index into the defined tools; SelectUndefined: a number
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
            hole(step.x, step.y, xy(step.x, step.y, step.kind == StepKind::HoleWithPoint));
            break;
        case StepKind::KeepX:
            if (at_) {
                hole(at_->first, step.y, "Y" + number(step.y, false));
            } else {
                hole(step.x, step.y, xy(step.x, step.y, false));
            }
            break;
        case StepKind::KeepY:
            if (at_) {
                hole(step.x, at_->second, "X" + number(step.x, false));
            } else {
                hole(step.x, step.y, xy(step.x, step.y, false));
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
            line(xy(step.x, step.y, false) + "G85" + xy(step.x2, step.y2, false));
            file_.slot_lines.push_back(lines_);
            at_ = {step.x2, step.y2};
            break;
        case StepKind::Route:
            line("G00" + xy(step.x, step.y, false));
            file_.slot_lines.push_back(lines_);
            line("M15");
            line("G01" + xy(step.x2, step.y2, false));
            line("M16");
            line("G05");
            at_ = {step.x2, step.y2};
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

    void hole(long long x, long long y, const std::string& text) {
        line(text);
        file_.holes.push_back({x, y, tool_, lines_});
        if (tool_ != 0) {
            ++file_.tools[index_].holes;
        }
        at_ = {x, y};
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
    const std::string text =
        code ? (file.form.unit == LengthUnit::Inch ? "M72" : "M71") : unit_line_text(file.form);
    writer.line(text);
    file.unit_declared = true;
    file.unit_from = std::string(in_header ? "header line " : "line ") +
                     std::to_string(writer.last_line()) + ": " + text;
}

constexpr long long Diameters[] = {3000, 8000, 8000, 10000, 10160, 32000};

// A drill file from the fuzzer's choices; with `holes_wanted`, its body is written again and
// again until it holds that many holes.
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
    const long long largest = ten(provider.ConsumeIntegralInRange(1, width)) - 1;
    // Round numbers too, where the zero rules and whole numbers show.
    const long long spacing = ten(provider.ConsumeIntegralInRange(0, width - 1));
    const auto look = provider.ConsumeIntegral<std::uint8_t>();
    form.look = {(look & 1) != 0, (look & 2) != 0, (look & 4) != 0};
    constexpr std::string_view ends[] = {"\r\n", "\n", "\r", "\r\n"};
    FileWriter writer(file, ends[(look >> 5) & 3], (look & 128) != 0 ? " " : "", (look & 8) != 0);

    writer.line("M48");
    if (form.style.digits == DigitsFrom::Kicad) {
        writer.line(kicad_comment(form));
    } else if (form.style.digits == DigitsFrom::FileFormat) {
        writer.line(";FILE_FORMAT=" + std::to_string(form.integer_digits) + ":" +
                    std::to_string(form.fraction_digits));
    }
    if (unit_at == UnitAt::HeaderLine || unit_at == UnitAt::HeaderCode) {
        declare_unit(writer, file, unit_at == UnitAt::HeaderCode, true);
    }
    std::vector<int> defined;
    const int tools = provider.ConsumeIntegralInRange(0, 6);
    for (int i = 0; i < tools; ++i) {
        const int choice = provider.ConsumeIntegralInRange(0, 20);
        const int number = choice == 0 ? 9999 : choice;
        const auto size = provider.ConsumeIntegralInRange<std::size_t>(0, std::size(Diameters) + 1);
        const long long diameter = size == 0 ? 0
                                   : size <= std::size(Diameters)
                                       ? Diameters[size - 1]
                                       : provider.ConsumeIntegralInRange<long long>(0, 99999);
        if (std::find(defined.begin(), defined.end(), number) == defined.end()) {
            defined.push_back(number);
            writer.define(number, diameter, size != 0, (look & 16) != 0);
        }
    }
    writer.line("%");
    file.header = file.text;
    if (unit_at == UnitAt::BodyCode) {
        declare_unit(writer, file, true, false);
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
    if (!defined.empty() && !provider.ConsumeBool()) {
        writer.select(defined.front());
    }
    do {
        for (const Step& step : steps) {
            if (holes_wanted != 0 && file.holes.size() == holes_wanted) {
                break;
            }
            writer.step(step, defined);
        }
    } while (holes_wanted != 0 && !file.holes.empty() && file.holes.size() < holes_wanted);
    switch (provider.ConsumeIntegralInRange(0, 2)) {
    case 0:
        writer.line("M30");
        break;
    case 1:
        writer.select(0);
        writer.line("M30");
        break;
    default:
        break;
    }
    return file;
}

// How far a run gets; each step adds to what it shows.
enum class Reached { Nothing, Starter, Drill, List, Count, Holes, Finisher };

struct Failure {
    ErrorKind kind;
    std::string place;
    std::string_view reason;  // empty: any
    std::string reason_has{}; // empty: anything
};

// The names of one run: the drill list, the program it gets, or the place of its refusal.
struct Naming {
    std::string_view drill_list;
    std::string_view program;
    std::string_view refused_at; // empty: accepted
};

constexpr Naming Namings[] = {
    {"holes.txt", "holes.ngc", ""},
    {"sub/plan.txt", "sub/plan.ngc", ""},
    // The cut stops at the folder, leaving the program only its extension.
    {"sub/löch", "sub/.ngc", ""},
    // Four characters are cut, not four bytes.
    {"plan.äöü", "plan.ngc", ""},
    {"abc", "", "drill list name"},
    // Three characters in four bytes; the folder does not make the name long enough.
    {"sub/ö.x", "", "drill list name"},
    {"drills", "dr.ngc", ""},
    {"board.ngc", "board.ngc", "board.ngc"},
};

enum class PictureAt { None, Fresh, OverEarlier, Folder, Refused };

struct Inputs {
    std::string list; // the drill list or drill file, as written
    std::string starter;
    std::string drill;
    std::string finisher;
    std::string tool_change_junk; // the lines of ToolChange.cfg before the marker
    Naming naming;
    std::string picture;
    PictureAt picture_at;
    int missing; // 0, 1, 2, 4: that snippet file is absent; 3: the drill list; otherwise none
    int before;  // what stands at the program's name: 0 nothing, 1 a program, 2 a folder
    float factor;
    DrillOrder order;
    bool from_file = false;
    bool tool_by_tool = false;
    bool program_file = true;
    std::string snippet_folder; // empty: the working directory
    std::optional<LengthUnit> starter_unit;
    std::optional<DrillFile> file; // nothing when the drill file is the fuzzer's own bytes
};

// After the lines the fuzzer chose, the line the checks find in each tool change.
constexpr std::string_view ToolChangeMarker =
    "(change {tool} {diameter} {holes} {file_tools})\r\nM6 T{tool}\r\n";

std::string snippet_at(const Inputs& in, std::string_view name) {
    if (in.snippet_folder.empty()) {
        return std::string(name);
    }
    std::string path = in.snippet_folder;
    if (path.back() != '/') {
        path += '/';
    }
    return path + std::string(name);
}

// The folder a missing snippet file was looked for in, as its message must name it.
std::string snippet_folder_shown(const Inputs& in) {
    std::string shown = (fs::current_path() / in.snippet_folder).lexically_normal().string();
    while (shown.size() > 1 && shown.back() == '/') {
        shown.pop_back();
    }
    return shown;
}

// The holes drilled after one tool change.
struct Group {
    double diameter;
    std::string file_tools; // "T3 T7"
    std::size_t count;
};

// What the run must do, step by step.
struct Model {
    std::optional<Failure> failure;
    bool refused = false; // before the run began: it shows nothing
    Reached reached = Reached::Nothing;
    std::vector<ReadHole> holes; // in reading order
    std::size_t lines_read = 0;
    // Drilled tool by tool: the groups in drilling order; each hole names its own.
    bool by_tool = false;
    std::vector<Group> groups;
    std::string slot_comment; // the program's note of the slots left out; empty for none
    // Raw bytes read as a drill file: where the reading ends is not known, and `failure` is
    // the one that must follow a reading that succeeds. The holes are then taken from the run.
    bool reading_known = true;
    bool slots = false; // with holes taken from the run: it reports slots left out
};

// The holes of the drill list in reading order, or the failure of the line at fault.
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
        ReadHole hole{0.0f, 0.0f, n + 1};
        if (auto bad = scan(lines[n], factor, hole)) {
            return Failure{*bad, place, ""};
        }
        model.holes.push_back(hole);
    }
    model.lines_read = lines.size();
    return std::nullopt;
}

std::string line_place(const Inputs& in, std::size_t line) {
    return std::string(in.naming.drill_list) + " line " + std::to_string(line);
}

std::string count_text(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// "line 40", "lines 40, 45 and 52", at most `shown` of them.
std::string line_list(const std::vector<std::size_t>& lines, std::size_t shown) {
    std::string text = lines.size() == 1 ? "line " : "lines ";
    for (std::size_t i = 0; i < lines.size() && i < shown; ++i) {
        if (i > 0) {
            text += i + 1 == lines.size() ? " and " : ", ";
        }
        text += std::to_string(lines[i]);
    }
    if (lines.size() > shown) {
        text += " and " + std::to_string(lines.size() - shown) + " more";
    }
    return text;
}

// The holes the drill file written here must give, in the program's unit and times the sign,
// or the failure of reading it.
std::optional<Failure> file_holes(const Inputs& in, Model& model) {
    const DrillFile& file = *in.file;
    const std::string name(in.naming.drill_list);
    if (!file.unit_declared || file.holes.empty()) {
        return Failure{ErrorKind::InvalidArgument, name, ""};
    }
    if (file.holes.size() > MostHoles) {
        return Failure{ErrorKind::SubscriptOutOfRange, line_place(in, file.holes[MostHoles].line),
                       TooManyHoles};
    }
    const LengthUnit program = *in.starter_unit;
    const int fraction = file.form.fraction_digits;
    for (const WrittenHole& hole : file.holes) {
        const double sign = in.factor;
        const auto x =
            static_cast<float>(length_in(hole.x, fraction, file.form.unit, program) * sign);
        const auto y =
            static_cast<float>(length_in(hole.y, fraction, file.form.unit, program) * sign);
        if (std::isinf(x) || std::isinf(y)) {
            return Failure{ErrorKind::Overflow, line_place(in, hole.line), ""};
        }
        model.holes.push_back({x, y, hole.line});
    }
    if (!file.slot_lines.empty()) {
        model.slot_comment =
            "(" + count_text(file.slot_lines.size(), "slot", "slots") +
            " of the drill file left out, not drilled: " + line_list(file.slot_lines, 20) + ")";
    }
    return std::nullopt;
}

double diameter_in(const DrillFile& file, const WrittenTool& tool, LengthUnit program) {
    return length_in(tool.diameter, DiameterDigits, file.form.unit, program);
}

// The groups of the holes by their tools' diameters, the smallest first, or the failure of the
// first hole without a tool or a diameter.
std::optional<Failure> tool_groups(const Inputs& in, Model& model) {
    const DrillFile& file = *in.file;
    std::map<int, double> diameters;
    for (const WrittenTool& tool : file.tools) {
        diameters[tool.number] = diameter_in(file, tool, *in.starter_unit);
    }
    std::map<double, std::pair<std::vector<std::size_t>, std::vector<int>>> by_diameter;
    for (std::size_t i = 0; i < file.holes.size(); ++i) {
        const WrittenHole& hole = file.holes[i];
        const auto tool = diameters.find(hole.tool);
        if (hole.tool == 0 || tool == diameters.end() || !(tool->second > 0)) {
            return Failure{ErrorKind::InvalidArgument, line_place(in, hole.line), ""};
        }
        auto& [holes, tools] = by_diameter[tool->second];
        holes.push_back(i);
        if (std::find(tools.begin(), tools.end(), hole.tool) == tools.end()) {
            tools.push_back(hole.tool);
        }
    }
    for (auto& [diameter, members] : by_diameter) {
        auto& [holes, tools] = members;
        std::sort(tools.begin(), tools.end());
        std::string names;
        for (const int tool : tools) {
            names += (names.empty() ? "T" : " T") + std::to_string(tool);
        }
        for (const std::size_t i : holes) {
            model.holes[i].group = model.groups.size();
        }
        model.groups.push_back({diameter, names, holes.size()});
    }
    return std::nullopt;
}

// The holes of group `group` in reading order; without groups, every hole.
std::vector<ReadHole> group_holes(const Model& model, std::size_t group) {
    std::vector<ReadHole> holes;
    for (const ReadHole& hole : model.holes) {
        if (hole.group == group) {
            holes.push_back(hole);
        }
    }
    return holes;
}

// Each group is ordered on its own, so the first hole beyond the key's limit is found in the
// first group that has one.
std::optional<Failure> hole_too_far(const Inputs& in, const Model& model) {
    for (std::size_t group = 0; group < std::max<std::size_t>(model.groups.size(), 1); ++group) {
        for (const ReadHole& hole : group_holes(model, group)) {
            if (key_of(hole.x, hole.y) > LargestKey) {
                return Failure{ErrorKind::SubscriptOutOfRange, line_place(in, hole.line), ""};
            }
        }
    }
    return std::nullopt;
}

// What fails once the holes are known.
void after_holes(const Inputs& in, Model& model) {
    if (in.missing == 2) {
        model.failure = Failure{ErrorKind::FileNotFound, std::string(FinisherName), "",
                                snippet_folder_shown(in)};
        model.reached = Reached::Holes;
    } else if (in.picture_at == PictureAt::Folder) {
        model.failure = Failure{ErrorKind::AccessDenied, in.picture, ""};
        model.reached = Reached::Finisher;
    } else {
        model.reached = Reached::Finisher;
    }
}

// The failure the run must end in, in the order of its steps, and how far it gets.
Model expected_run(const Inputs& in) {
    Model model;
    model.by_tool = in.from_file && in.tool_by_tool;
    auto fail = [&model](ErrorKind kind, std::string_view place, Reached reached,
                         std::string reason_has = {}) {
        model.failure = Failure{kind, std::string(place), "", std::move(reason_has)};
        model.reached = reached;
        return model;
    };
    const bool name_refused = in.program_file && !in.naming.refused_at.empty();
    if (name_refused || in.picture_at == PictureAt::Refused) {
        model.refused = true;
        return fail(ErrorKind::InvalidArgument, name_refused ? in.naming.refused_at : in.picture,
                    Reached::Nothing);
    }
    if (in.missing == 0) {
        return fail(ErrorKind::FileNotFound, StarterName, Reached::Nothing,
                    snippet_folder_shown(in));
    }
    if (in.from_file && !in.starter_unit) {
        return fail(ErrorKind::InvalidArgument, StarterName, Reached::Nothing);
    }
    if (in.program_file && in.before == 2) {
        return fail(ErrorKind::AccessDenied, in.naming.program, Reached::Nothing);
    }
    if (in.missing == 1) {
        return fail(ErrorKind::FileNotFound, DrillName, Reached::Starter, snippet_folder_shown(in));
    }
    if (model.by_tool && in.missing == 4) {
        return fail(ErrorKind::FileNotFound, ToolChangeName, Reached::Drill,
                    snippet_folder_shown(in));
    }
    if (in.missing == 3) {
        return fail(ErrorKind::FileNotFound, in.naming.drill_list, Reached::Drill);
    }
    if (in.from_file && !in.file) {
        model.lines_read = split_lines(in.list).size();
        model.reading_known = false;
        after_holes(in, model);
        return model;
    }
    if (in.from_file) {
        // The Received pane shows the whole file, wherever the reading stops.
        model.lines_read = split_lines(in.list).size();
        if (auto bad = file_holes(in, model)) {
            model.failure = std::move(bad);
            model.reached = Reached::List;
            return model;
        }
    } else {
        if (auto bad = read_holes(in, in.factor, model)) {
            model.failure = std::move(bad);
            model.reached = Reached::List;
            return model;
        }
        if (model.holes.empty()) {
            return fail(ErrorKind::SubscriptOutOfRange, in.naming.drill_list, Reached::Count);
        }
    }
    if (model.by_tool) {
        if (auto bad = tool_groups(in, model)) {
            model.failure = std::move(bad);
            model.reached = Reached::Count;
            return model;
        }
    }
    if (auto bad = hole_too_far(in, model)) {
        model.failure = std::move(bad);
        model.reached = Reached::Count;
        return model;
    }
    after_holes(in, model);
    return model;
}

// The serpentine order: by key, equal keys in reverse reading order, a new column wherever X
// exceeds every X before it, every second column backwards.
std::vector<ReadHole> serpentine(const std::vector<ReadHole>& holes) {
    std::vector<ReadHole> sorted = holes;
    std::sort(sorted.begin(), sorted.end(), [](const ReadHole& a, const ReadHole& b) {
        const double ka = key_of(a.x, a.y);
        const double kb = key_of(b.x, b.y);
        return ka < kb || (ka == kb && a.line > b.line);
    });
    std::vector<ReadHole> order = sorted;
    std::size_t begin = 0;
    float highest = sorted.front().x;
    bool forward = true;
    for (std::size_t i = 1; i <= sorted.size(); ++i) {
        if (i < sorted.size() && !(sorted[i].x > highest)) {
            continue;
        }
        if (!forward) {
            for (std::size_t j = begin; j < i; ++j) {
                order[j] = sorted[begin + i - 1 - j];
            }
        }
        if (i < sorted.size()) {
            highest = sorted[i].x;
            forward = !forward;
            begin = i;
        }
    }
    return order;
}

// The float as the controller must read it back: rounded to seven significant digits.
float seven_digits(float value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.6e", static_cast<double>(value));
    return std::strtof(text, nullptr);
}

// Plain decimal: no exponent, no ",", no "-0", no trailing fraction zeros, at most seven
// significant digits.
bool plain_number(std::string_view text) {
    std::string_view body = text;
    if (!body.empty() && body.front() == '-') {
        body.remove_prefix(1);
        if (body == "0") {
            return false;
        }
    }
    if (body.empty() || body.find_first_not_of("0123456789.") != std::string_view::npos) {
        return false;
    }
    const auto point = body.find('.');
    if (point != std::string_view::npos) {
        if (point == 0 || point + 1 == body.size() || body.back() == '0' ||
            body.find('.', point + 1) != std::string_view::npos) {
            return false;
        }
    }
    if (body.size() > 1 && body[0] == '0' && body[1] != '.') {
        return false;
    }
    std::string digits;
    for (const char c : body) {
        if (c != '.') {
            digits += c;
        }
    }
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        return body == "0";
    }
    const auto last = digits.find_last_not_of('0');
    return last - first + 1 <= 7;
}

float value_of(const std::string& text) {
    return std::strtof(text.c_str(), nullptr);
}

bool shows(const std::string& text, float value) {
    return plain_number(text) && value_of(text) == seven_digits(value);
}

// The two numbers of a coordinate line "X<x> Y<y>", as written.
struct Shown {
    std::string x;
    std::string y;
};

// Walks through a program, or through the Generated pane (the program without its comments),
// checking each part in its place.
class Program {
  public:
    Program(const std::string& bytes, bool with_comments)
        : bytes_(bytes), with_comments_(with_comments) {}

    void expect(std::string_view text) {
        REQUIRE(bytes_.compare(at_, text.size(), text) == 0);
        at_ += text.size();
    }
    void expect_comment(std::string_view comment) {
        if (with_comments_) {
            comments_.emplace_back(at_, comment.size() + 2);
            expect(comment);
            expect("\r\n");
        }
    }
    std::string next_line() {
        const auto end = bytes_.find("\r\n", at_);
        REQUIRE(end != std::string::npos);
        std::string line = bytes_.substr(at_, end - at_);
        at_ = end + 2;
        return line;
    }
    Shown expect_coordinates() {
        const std::string line = next_line();
        REQUIRE(line.find_first_of("eE,") == std::string::npos);
        REQUIRE(line.size() > 1 && line.front() == 'X');
        const auto gap = line.find(" Y");
        REQUIRE(gap != std::string::npos);
        Shown shown{line.substr(1, gap - 1), line.substr(gap + 2)};
        REQUIRE(plain_number(shown.x) && plain_number(shown.y));
        return shown;
    }
    bool at_end() const { return at_ == bytes_.size(); }
    std::string without_comments() const {
        std::string rest = bytes_;
        for (auto it = comments_.rbegin(); it != comments_.rend(); ++it) {
            rest.erase(it->first, it->second);
        }
        return rest;
    }

  private:
    const std::string& bytes_;
    bool with_comments_;
    std::size_t at_ = 0;
    std::vector<std::pair<std::size_t, std::size_t>> comments_;
};

// The holes part as written: the lower and the upper corner of the frame, the holes drilled,
// and where each group's holes end among them.
struct HolesPart {
    Shown low;
    Shown high;
    std::vector<Shown> holes;
    std::vector<std::size_t> group_ends;
};

// The lines of ToolChange.cfg for group `number` (from 1): the fuzzer's lines as they stand,
// then the marker with the group's number, diameter, count and tools filled in.
void expect_tool_change(Program& program, const Inputs& in, std::size_t number,
                        const Group& group) {
    program.expect(content_of(in.tool_change_junk));
    const std::string marker = program.next_line();
    const std::string head = "(change " + std::to_string(number) + " ";
    REQUIRE(marker.rfind(head, 0) == 0 && marker.back() == ')');
    const std::string rest = marker.substr(head.size(), marker.size() - head.size() - 1);
    const auto gap = rest.find(' ');
    REQUIRE(gap != std::string::npos);
    REQUIRE(shows(rest.substr(0, gap), static_cast<float>(group.diameter)));
    REQUIRE(rest.substr(gap + 1) == std::to_string(group.count) + " " + group.file_tools);
    program.expect("M6 T" + std::to_string(number) + "\r\n");
}

// The note of the slots left out, the frame round the holes read, each corner with its pause,
// the first hole drilled as the start point, and a block for every hole read, each group's
// after its tool change.
HolesPart expect_holes(Program& program, const Model& model, const Inputs& in) {
    if (!model.slot_comment.empty()) {
        program.expect(model.slot_comment + "\r\n");
    } else if (model.slots) {
        const std::string note = program.next_line();
        REQUIRE(note.front() == '(' && note.back() == ')' &&
                note.find(" of the drill file left out, not drilled: ") != std::string::npos);
    }
    const std::vector<ReadHole>& read = model.holes;
    float min_x = read.front().x, max_x = min_x, min_y = read.front().y, max_y = min_y;
    for (const ReadHole& hole : read) {
        min_x = std::min(min_x, hole.x);
        max_x = std::max(max_x, hole.x);
        min_y = std::min(min_y, hole.y);
        max_y = std::max(max_y, hole.y);
    }
    const std::pair<float, float> corners[] = {
        {min_x, min_y}, {max_x, min_y}, {max_x, max_y}, {min_x, max_y}};
    constexpr std::string_view names[] = {"(X-Min Y-Min)", "(X-Max Y-Min)", "(X-Max Y-Max)",
                                          "(X-Min Y-Max)"};
    HolesPart part;
    for (int i = 0; i < 4; ++i) {
        program.expect_comment(names[i]);
        const Shown corner = program.expect_coordinates();
        REQUIRE(shows(corner.x, corners[i].first) && shows(corner.y, corners[i].second));
        program.expect("M0\r\n");
        if (i == 0) {
            part.low = corner;
        } else if (i == 2) {
            part.high = corner;
        }
    }
    program.expect_comment("(Startpoint)");
    const Shown start = program.expect_coordinates();
    program.expect("M0\r\n\r\n");
    const std::string drill_block = content_of(in.drill);
    const std::size_t groups = std::max<std::size_t>(model.groups.size(), 1);
    for (std::size_t group = 0; group < groups; ++group) {
        std::size_t count = read.size();
        if (!model.groups.empty()) {
            expect_tool_change(program, in, group + 1, model.groups[group]);
            count = model.groups[group].count;
        }
        for (std::size_t i = 0; i < count; ++i) {
            program.expect("(Drill " + std::to_string(part.holes.size() + 1) + ")\r\n");
            part.holes.push_back(program.expect_coordinates());
            program.expect(drill_block);
            program.expect("\r\n");
        }
        part.group_ends.push_back(part.holes.size());
    }
    REQUIRE(part.holes.size() == read.size());
    REQUIRE(start.x == part.holes.front().x && start.y == part.holes.front().y);
    return part;
}

// The holes as written: the serpentine of the holes read, or for the shortest path the holes
// read in some order.
void check_written_order(const std::vector<Shown>& written, const std::vector<ReadHole>& read,
                         DrillOrder order) {
    REQUIRE(written.size() == read.size());
    if (order == DrillOrder::Serpentine) {
        const std::vector<ReadHole> wanted = serpentine(read);
        for (std::size_t i = 0; i < read.size(); ++i) {
            REQUIRE(shows(written[i].x, wanted[i].x) && shows(written[i].y, wanted[i].y));
        }
        return;
    }
    std::vector<std::pair<float, float>> wanted, drilled;
    for (std::size_t i = 0; i < read.size(); ++i) {
        wanted.emplace_back(seven_digits(read[i].x), seven_digits(read[i].y));
        drilled.emplace_back(value_of(written[i].x), value_of(written[i].y));
    }
    std::sort(wanted.begin(), wanted.end());
    std::sort(drilled.begin(), drilled.end());
    REQUIRE(wanted == drilled);
}

// The drilled holes to the bit: exactly the serpentine, or for the shortest path the holes read
// in some order, with the holes of one place one after the other.
void check_order(const std::vector<drillpath::Hole>& drilled, const std::vector<ReadHole>& read,
                 DrillOrder order) {
    const auto count = read.size();
    REQUIRE(drilled.size() == count);
    if (order == DrillOrder::Serpentine) {
        const std::vector<ReadHole> wanted = serpentine(read);
        for (std::size_t i = 0; i < count; ++i) {
            REQUIRE(drilled[i].x == wanted[i].x && drilled[i].y == wanted[i].y);
        }
        return;
    }
    auto bits = [](float x, float y) {
        return std::pair(std::bit_cast<std::uint32_t>(x), std::bit_cast<std::uint32_t>(y));
    };
    std::vector<std::pair<std::uint32_t, std::uint32_t>> wanted, visited;
    for (std::size_t i = 0; i < count; ++i) {
        wanted.push_back(bits(read[i].x, read[i].y));
        visited.push_back(bits(drilled[i].x, drilled[i].y));
    }
    std::sort(wanted.begin(), wanted.end());
    std::sort(visited.begin(), visited.end());
    REQUIRE(wanted == visited);

    std::vector<std::size_t> by_place(count);
    for (std::size_t i = 0; i < count; ++i) {
        by_place[i] = i;
    }
    auto place_less = [&drilled](std::size_t a, std::size_t b) {
        return drilled[a].x < drilled[b].x ||
               (drilled[a].x == drilled[b].x && drilled[a].y < drilled[b].y);
    };
    std::stable_sort(by_place.begin(), by_place.end(), place_less);
    for (std::size_t begin = 0; begin < count;) {
        std::size_t end = begin + 1;
        while (end < count && !place_less(by_place[begin], by_place[end])) {
            ++end;
        }
        // Sorted stably, a group visited in one go holds consecutive slots.
        REQUIRE(by_place[end - 1] - by_place[begin] == end - 1 - begin);
        begin = end;
    }
}

// "travel 531.710 straight, 526.700 by the longer axis", its numbers close to `length` and
// `time_length`.
bool tells_travel(const std::string& text, double length, double time_length) {
    auto figure = [](std::string_view digits, double value) {
        const auto point = digits.find('.');
        if (point == std::string_view::npos || point == 0 || digits.size() - point != 4 ||
            digits.find_first_not_of("0123456789.") != std::string_view::npos) {
            return false;
        }
        const double read = std::strtod(std::string(digits).c_str(), nullptr);
        return std::fabs(read - value) <= 0.0005 + 1e-12 * value;
    };
    const std::string_view head = "travel ";
    const std::string_view middle = " straight, ";
    const std::string_view tail = " by the longer axis";
    const std::string_view all = text;
    const auto gap = all.find(middle);
    if (all.rfind(head, 0) != 0 || gap == std::string_view::npos || all.size() < tail.size() ||
        all.substr(all.size() - tail.size()) != tail) {
        return false;
    }
    const auto second = gap + middle.size();
    return figure(all.substr(head.size(), gap - head.size()), length) &&
           figure(all.substr(second, all.size() - tail.size() - second), time_length);
}

// The same place: 0 and -0 are one.
bool same(const drillpath::Hole& a, float x, float y) {
    return a.x == x && a.y == y;
}

void check_path(const DrillPath& path, const HolesPart& written) {
    const float min_x = value_of(written.low.x);
    const float min_y = value_of(written.low.y);
    const float max_x = value_of(written.high.x);
    const float max_y = value_of(written.high.y);
    REQUIRE(seven_digits(path.min_x) == min_x && seven_digits(path.max_x) == max_x);
    REQUIRE(seven_digits(path.min_y) == min_y && seven_digits(path.max_y) == max_y);
    REQUIRE(same(path.frame[0], path.min_x, path.min_y));
    REQUIRE(same(path.frame[1], path.max_x, path.min_y));
    REQUIRE(same(path.frame[2], path.max_x, path.max_y));
    REQUIRE(same(path.frame[3], path.min_x, path.max_y));
    REQUIRE(same(path.start, path.holes.front().x, path.holes.front().y));
    for (const drillpath::Hole& hole : path.holes) {
        REQUIRE(path.min_x <= hole.x && hole.x <= path.max_x);
        REQUIRE(path.min_y <= hole.y && hole.y <= path.max_y);
    }

    std::vector<drillpath::Hole> stops(path.frame.begin(), path.frame.end());
    stops.push_back(path.start);
    stops.insert(stops.end(), path.holes.begin(), path.holes.end());
    double length = 0;
    double time_length = 0;
    for (std::size_t i = 1; i < stops.size(); ++i) {
        const double dx = std::fabs(static_cast<double>(stops[i].x) - stops[i - 1].x);
        const double dy = std::fabs(static_cast<double>(stops[i].y) - stops[i - 1].y);
        length += std::hypot(dx, dy);
        time_length += std::max(dx, dy);
    }
    REQUIRE(std::isfinite(path.length) && std::isfinite(path.time_length));
    REQUIRE(std::fabs(path.length - length) <= 1e-9 * length);
    REQUIRE(std::fabs(path.time_length - time_length) <= 1e-9 * time_length);

    const std::size_t count = path.holes.size();
    const std::string holes = std::to_string(count) + (count == 1 ? " hole" : " holes") + ", X " +
                              written.low.x + " to " + written.high.x + ", Y " + written.low.y +
                              " to " + written.high.y;
    REQUIRE(holes_summary(path) == holes);
    REQUIRE(tells_travel(travel_summary(path), length, time_length));

    std::string svg = path_svg(path);
    const std::string_view end = "</svg>\n";
    REQUIRE(svg.rfind("<svg ", 0) == 0);
    REQUIRE(svg.size() >= end.size() && svg.compare(svg.size() - end.size(), end.size(), end) == 0);
    REQUIRE(svg.find(">" + holes + "</tspan>") != std::string::npos);
    REQUIRE(svg.find(">" + travel_summary(path) + "</tspan>") != std::string::npos);
    for (char& c : svg) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    REQUIRE(svg.find("nan") == std::string::npos && svg.find("inf") == std::string::npos);
}

// What the panes and fields show after a run that got as far as `model` says. Returns the
// holes part of the Generated pane where the run got that far.
std::optional<HolesPart> check_shown(const RunShown& shown, const Inputs& in, const Model& model) {
    const Reached reached = model.reached;
    REQUIRE(shown.header == (reached >= Reached::Starter ? content_of(in.starter) : ""));
    REQUIRE(shown.drill == (reached >= Reached::Drill ? content_of(in.drill) : ""));
    REQUIRE(shown.footer == (reached >= Reached::Finisher ? content_of(in.finisher) : ""));
    REQUIRE(shown.received.has_value() == (reached >= Reached::List));
    if (shown.received) {
        REQUIRE(*shown.received == with_crlf(split_lines(in.list), model.lines_read));
    }
    REQUIRE(shown.drills ==
            (reached >= Reached::Count ? std::to_string(model.holes.size()) : std::string()));

    Program generated(shown.generated, false);
    std::optional<HolesPart> part;
    if (reached >= Reached::Starter) {
        generated.expect(content_of(in.starter));
        generated.expect("\r\n");
    }
    if (reached >= Reached::Holes) {
        part = expect_holes(generated, model, in);
        REQUIRE(shown.xmin == part->low.x && shown.ymin == part->low.y);
        REQUIRE(shown.xmax == part->high.x && shown.ymax == part->high.y);
    } else {
        REQUIRE(shown.xmin.empty() && shown.xmax.empty());
        REQUIRE(shown.ymin.empty() && shown.ymax.empty());
    }
    if (reached >= Reached::Finisher) {
        generated.expect(content_of(in.finisher));
    }
    REQUIRE(generated.at_end());
    return part;
}

// The holes of each group in their place: drilled as the order says, each exactly once; the
// path's holes too where there is a path.
void check_groups_drilled(const DrillPath* path, const HolesPart& part, const Model& model,
                          DrillOrder order) {
    std::size_t begin = 0;
    for (std::size_t group = 0; group < part.group_ends.size(); ++group) {
        const std::size_t end = part.group_ends[group];
        const std::vector<ReadHole> read = group_holes(model, group);
        const auto from = static_cast<std::ptrdiff_t>(begin);
        const auto to = static_cast<std::ptrdiff_t>(end);
        if (path) {
            check_order({path->holes.begin() + from, path->holes.begin() + to}, read, order);
        }
        check_written_order({part.holes.begin() + from, part.holes.begin() + to}, read, order);
        begin = end;
    }
}

// The path's groups as the model has them, rising in diameter.
void check_path_groups(const DrillPath& path, const Inputs& in, const Model& model) {
    if (!model.by_tool) {
        REQUIRE(path.groups.empty());
        return;
    }
    REQUIRE(path.unit == (*in.starter_unit == LengthUnit::Inch ? "in" : "mm"));
    REQUIRE(path.groups.size() == model.groups.size());
    for (std::size_t i = 0; i < path.groups.size(); ++i) {
        const PathGroup& group = path.groups[i];
        REQUIRE(group.count == model.groups[i].count && group.count > 0);
        REQUIRE(group.file_tools == model.groups[i].file_tools);
        REQUIRE(group.diameter == model.groups[i].diameter && group.diameter > 0);
        REQUIRE(i == 0 || group.diameter > path.groups[i - 1].diameter);
    }
}

bool starts_with(const std::string& text, std::string_view head) {
    return text.rfind(head, 0) == 0;
}

bool ends_with(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// `line` is `head`, a number that shows `value`, then `tail`.
bool tells_figure(const std::string& line, const std::string& head, float value,
                  const std::string& tail) {
    return starts_with(line, head) && ends_with(line, tail) &&
           line.size() > head.size() + tail.size() &&
           shows(line.substr(head.size(), line.size() - head.size() - tail.size()), value);
}

// The model's own words for the units, not the product's.
std::string model_unit_name(LengthUnit unit) {
    return unit == LengthUnit::Inch ? "inches" : "millimetres";
}

std::string model_unit_symbol(LengthUnit unit) {
    return unit == LengthUnit::Inch ? "in" : "mm";
}

// What the run says it understood: the unit and where it was declared, the number form, every
// tool with its size and holes, the slots left out, and each tool change; then the run time.
void check_report(const std::vector<std::string>& lines, const Inputs& in, const Model& model) {
    REQUIRE(!lines.empty() && starts_with(lines.back(), "run time about "));
    const std::vector<std::string> report(lines.begin(), lines.end() - 1);
    if (!in.from_file) {
        REQUIRE(report.empty());
        return;
    }
    const LengthUnit program = *in.starter_unit;
    REQUIRE(report.size() >= 2 + model.groups.size());
    REQUIRE(starts_with(report[0], "read as an Excellon drill file in "));
    REQUIRE(ends_with(report[0], "; the program runs in " + model_unit_name(program)));
    const std::size_t changes = report.size() - model.groups.size();
    for (std::size_t i = 0; i < model.groups.size(); ++i) {
        const Group& group = model.groups[i];
        REQUIRE(tells_figure(report[changes + i], "tool change " + std::to_string(i + 1) + ": ",
                             static_cast<float>(group.diameter),
                             " " + model_unit_symbol(program) + " (" + group.file_tools + "), " +
                                 count_text(group.count, "hole", "holes")));
    }
    if (!in.file) {
        return;
    }
    const DrillFile& file = *in.file;
    REQUIRE(report[0] == "read as an Excellon drill file in " + model_unit_name(file.form.unit) +
                             " (" + file.unit_from + "); the program runs in " +
                             model_unit_name(program));
    if (file.implied_numbers == 0) {
        REQUIRE(starts_with(report[1], "numbers: decimal points; from "));
    } else {
        REQUIRE(starts_with(report[1], "numbers: implied digits " +
                                           std::to_string(file.form.integer_digits) + ":" +
                                           std::to_string(file.form.fraction_digits) + ", "));
    }
    std::size_t at = 2;
    for (const WrittenTool& tool : file.tools) {
        REQUIRE(at < changes);
        const std::string head = "tool T" + std::to_string(tool.number) + ": ";
        const std::string holes = ", " + count_text(tool.holes, "hole", "holes");
        if (tool.diameter > 0) {
            const auto diameter = static_cast<float>(diameter_in(file, tool, program));
            REQUIRE(
                tells_figure(report[at], head, diameter, " " + model_unit_symbol(program) + holes));
        } else {
            REQUIRE(report[at] == head + "no diameter given" + holes);
        }
        ++at;
    }
    if (!file.slot_lines.empty()) {
        REQUIRE(at < changes);
        REQUIRE(report[at++] == count_text(file.slot_lines.size(), "slot", "slots") +
                                    " left out, not drilled: " + line_list(file.slot_lines, 1000));
    }
    REQUIRE(at == changes);
}

// Returns the program the run wrote or handed back.
std::string check_written(const Inputs& in, const Model& model, const RunResult& result,
                          const Files& before) {
    const Files after = snapshot();
    Files expected = before;
    std::string bytes;
    if (in.program_file) {
        const std::string program_name(in.naming.program);
        REQUIRE(result.program_name == program_name);
        const auto written = after.find(program_name);
        REQUIRE(written != after.end() && written->second);
        expected[program_name] = written->second;
        // Written, so not handed back as well.
        REQUIRE(result.program.empty());
        bytes = *written->second;
    } else {
        // Nothing beside the drill list: the program comes back only.
        REQUIRE(result.program_name.empty());
        bytes = result.program;
    }
    if (!in.picture.empty()) {
        expected[fs::path(in.picture).lexically_normal().string()] = path_svg(result.path);
    }
    REQUIRE(after == expected);

    Program program(bytes, true);
    program.expect(content_of(in.starter));
    program.expect("\r\n");
    const HolesPart part = expect_holes(program, model, in);
    program.expect(content_of(in.finisher));
    REQUIRE(program.at_end());
    REQUIRE(result.shown.generated == program.without_comments());

    check_path_groups(result.path, in, model);
    if (model.reading_known) {
        check_groups_drilled(&result.path, part, model, in.order);
    }
    REQUIRE(part.holes.size() == result.path.holes.size());
    for (std::size_t i = 0; i < part.holes.size(); ++i) {
        REQUIRE(shows(part.holes[i].x, result.path.holes[i].x));
        REQUIRE(shows(part.holes[i].y, result.path.holes[i].y));
    }
    check_path(result.path, part);
    check_shown(result.shown, in, model);
    check_report(result.report, in, model);
    return bytes;
}

void check_message(const RunFailure& error) {
    REQUIRE(!error.reason().empty());
    REQUIRE(std::string(error.what()) ==
            error.place() + ": " + std::string(kind_text(error.kind())) + ": " + error.reason());
}

void check_failed(const Inputs& in, const Model& model, const RunFailure& error,
                  const Files& before) {
    const Failure& expected = *model.failure;
    REQUIRE(error.kind() == expected.kind);
    REQUIRE(error.place() == expected.place);
    REQUIRE(expected.reason.empty() || error.reason() == expected.reason);
    REQUIRE(error.reason().find(expected.reason_has) != std::string::npos);
    check_message(error);
    REQUIRE(snapshot() == before);
    REQUIRE(error.shown().has_value() == !model.refused);
    if (error.shown()) {
        if (const auto part = check_shown(*error.shown(), in, model)) {
            check_groups_drilled(nullptr, *part, model, in.order);
        }
    }
}

// A drill file of raw bytes that the run gave up on: at a line of it or the file as a whole,
// with nothing drawn yet; or where the model says a reading that succeeded must fail.
void check_raw_failed(const Inputs& in, const Model& model, const RunFailure& error,
                      const Files& before) {
    check_message(error);
    REQUIRE(snapshot() == before);
    REQUIRE(error.shown());
    const RunShown& shown = *error.shown();
    REQUIRE(shown.header == content_of(in.starter) && shown.drill == content_of(in.drill));
    REQUIRE(shown.received && *shown.received == with_crlf(split_lines(in.list), model.lines_read));
    const std::string starter = content_of(in.starter) + "\r\n";
    REQUIRE(starts_with(shown.generated, starter));
    const std::string name(in.naming.drill_list);
    const std::string at_line = name + " line ";
    if (error.place() == name || starts_with(error.place(), at_line)) {
        if (error.place() != name) {
            const std::string number = error.place().substr(at_line.size());
            REQUIRE(!number.empty() && number.find_first_not_of("0123456789") == std::string::npos);
            const auto line = std::strtoull(number.c_str(), nullptr, 10);
            REQUIRE(line >= 1 && line <= model.lines_read);
        }
        REQUIRE(error.kind() == ErrorKind::InvalidArgument ||
                error.kind() == ErrorKind::TypeMismatch || error.kind() == ErrorKind::Overflow ||
                error.kind() == ErrorKind::SubscriptOutOfRange);
        REQUIRE(shown.generated == starter && shown.footer.empty() && shown.xmin.empty());
        REQUIRE(shown.drills.find_first_not_of("0123456789") == std::string::npos);
        return;
    }
    REQUIRE(model.failure);
    REQUIRE(error.kind() == model.failure->kind && error.place() == model.failure->place);
    REQUIRE(!shown.drills.empty() && !shown.xmin.empty());
    REQUIRE(shown.footer == (model.reached >= Reached::Finisher ? content_of(in.finisher) : ""));
}

// A drill file of raw bytes that the run read: the model takes its holes and groups from the
// run, to check the program and the panes against them.
Model taken_from(const Model& model, const RunResult& result) {
    Model taken = model;
    taken.reached = Reached::Finisher;
    for (const drillpath::Hole& hole : result.path.holes) {
        taken.holes.push_back({hole.x, hole.y, 0});
    }
    for (const PathGroup& group : result.path.groups) {
        taken.groups.push_back({group.diameter, group.file_tools, group.count});
    }
    taken.slots = std::any_of(result.report.begin(), result.report.end(), [](const auto& line) {
        return line.find(" left out, not drilled: ") != std::string::npos;
    });
    return taken;
}

// What a run left: its program and picture, or its message.
struct Outcome {
    std::string left;
    std::optional<std::string> program;
};

Outcome run_once(const Inputs& in) {
    const Model model = expected_run(in);
    const Files before = snapshot();
    RunRequest request;
    request.drill_list = in.naming.drill_list;
    request.from_file = in.from_file;
    request.factor = in.factor;
    request.order = in.order;
    request.tool_by_tool = in.tool_by_tool;
    request.picture = in.picture;
    request.snippet_folder = in.snippet_folder;
    request.program_file = in.program_file;
    std::optional<RunResult> result;
    std::optional<RunFailure> failure;
    try {
        result = run_conversion(request);
    } catch (const RunFailure& error) {
        failure = error;
    } catch (...) {
        broken(__FILE__, __LINE__, "a run ended in something other than a RunFailure");
    }
    if (failure) {
        if (verbose) {
            std::fprintf(stderr, "run failed: %s\n", failure->what());
        }
        if (model.reading_known) {
            REQUIRE(model.failure);
            check_failed(in, model, *failure, before);
        } else {
            check_raw_failed(in, model, *failure, before);
        }
        return {failure->what(), std::nullopt};
    }
    if (verbose) {
        std::fprintf(stderr, "run drilled %zu holes in %zu groups, program %s\n",
                     result->path.holes.size(), result->path.groups.size(),
                     in.program_file ? result->program_name.c_str() : "handed back");
    }
    REQUIRE(!model.failure);
    const std::string program = check_written(
        in, model.reading_known ? model : taken_from(model, *result), *result, before);
    return {program + (in.picture.empty() ? "" : file_bytes(in.picture)), program};
}

float factor_of(std::string_view unit, std::string_view multiplier, const std::string& sign) {
    try {
        const float factor = compose_factor(unit, multiplier, sign);
        REQUIRE(std::isfinite(factor));
        return factor;
    } catch (const ConversionError& error) {
        REQUIRE(error.kind() == ErrorKind::TypeMismatch || error.kind() == ErrorKind::Overflow);
        REQUIRE(error.place() == "sign" || error.place() == "scale factor");
        REQUIRE(std::string_view(error.what()).find(kind_text(error.kind())) != std::string::npos);
    }
    return compose_factor(unit, multiplier, DefaultSign);
}

// From the file, the sign alone is the factor.
float sign_of(const std::string& sign) {
    try {
        const Scaling scaling = compose_scaling(UnitTexts[0], FromTheFile, sign);
        REQUIRE(scaling.from_file && std::isfinite(scaling.factor));
        return scaling.factor;
    } catch (const ConversionError& error) {
        REQUIRE(error.kind() == ErrorKind::TypeMismatch || error.kind() == ErrorKind::Overflow);
        REQUIRE(error.place() == "sign" || error.place() == "scale factor");
    }
    return -1.0f;
}

// The list with its own hole lines repeated after it up to `holes` hole lines, so that runs meet
// the limit on holes; left shorter where that would take more than a few megabytes.
std::string filled(std::string list, std::size_t holes) {
    std::vector<std::string> hole_lines;
    for (auto& line : split_lines(list)) {
        if (!line.empty() && line.front() == 'X') {
            hole_lines.push_back(std::move(line));
        }
    }
    if (hole_lines.empty() || hole_lines.size() >= holes) {
        return list;
    }
    if (list.back() != '\r' && list.back() != '\n') {
        list += "\r\n";
    }
    for (std::size_t n = hole_lines.size(); n < holes && list.size() < (4u << 20); ++n) {
        list += hole_lines[n % hole_lines.size()];
        list += "\r\n";
    }
    return list;
}

// Starters and the unit they select: the last G21 or G20 outside comments.
struct StarterUnit {
    std::string_view lines;
    std::optional<LengthUnit> unit;
};

constexpr StarterUnit StarterUnits[] = {
    {"G21\r\n", LengthUnit::Millimetre},
    {"G20\r\n", LengthUnit::Inch},
    {"g21 g90\r\n", LengthUnit::Millimetre},
    {"G20\r\nG21\r\n", LengthUnit::Millimetre},
    {"G21 (not G20)\r\n", LengthUnit::Millimetre},
    {"(G21) G20\r\n", LengthUnit::Inch},
    {"G021\r\n", LengthUnit::Millimetre},
    {"G20.0\r\n", LengthUnit::Inch},
    {"G90 ; G20\r\n", std::nullopt},
    {"(G21)\r\n", std::nullopt},
    {"G210\r\n", std::nullopt},
    {"' G21\r\n", std::nullopt},
    {"G90\r\n", std::nullopt},
    {"", std::nullopt},
};

// The fuzzer's bytes, kept from selecting a unit of their own.
std::string without_g_words(std::string text) {
    std::erase_if(text, [](char c) { return c == 'G' || c == 'g'; });
    return text;
}

std::string snippet_folder_for(int choice) {
    switch (choice) {
    case 1:
        return "snips";
    case 2:
        return "snips/";
    case 3:
        return ".";
    case 4:
        // Beside the drill list, when the list is in sub/.
        return "sub";
    case 5:
        return (folder / "snippet folder").string();
    default:
        return "";
    }
}

// The same file by another spelling.
std::string dotted(const std::string& path) {
    if (path.front() != '/') {
        return "./" + path;
    }
    std::string spelt = path;
    spelt.insert(spelt.rfind('/') + 1, "./");
    return spelt;
}

// A picture at the program's name: refused where the run writes the program, else a file like
// any other.
PictureAt at_program(const Inputs& in, const std::string& program) {
    if (in.program_file || program == in.naming.drill_list) {
        return PictureAt::Refused;
    }
    return in.before == 2   ? PictureAt::Folder
           : in.before == 1 ? PictureAt::OverEarlier
                            : PictureAt::Fresh;
}

// The picture path a choice stands for, and what stands there before the run.
std::pair<std::string, PictureAt> picture_for(int choice, const Inputs& in) {
    const std::string list(in.naming.drill_list);
    const std::string program = in.naming.program.empty() ? list : std::string(in.naming.program);
    switch (choice) {
    case 1:
        return {std::string(PictureName), PictureAt::Fresh};
    case 2:
        return {std::string(PictureName), PictureAt::OverEarlier};
    case 3:
        return {std::string(PictureName), PictureAt::Folder};
    case 4:
        return {list, PictureAt::Refused};
    case 5:
        return {"./" + list, PictureAt::Refused};
    case 6:
        return {program, at_program(in, program)};
    case 7:
        return {"./" + program, at_program(in, program)};
    case 8:
        return {snippet_at(in, StarterName), PictureAt::Refused};
    case 9:
        return {dotted(snippet_at(in, DrillName)), PictureAt::Refused};
    case 10:
        return {snippet_at(in, FinisherName), PictureAt::Refused};
    case 11:
        // Refused although a legacy list never reads it.
        return {snippet_at(in, ToolChangeName), PictureAt::Refused};
    default:
        return {"", PictureAt::None};
    }
}

void prepare(const Inputs& in) {
    empty_folder();
    const fs::path list(in.naming.drill_list);
    if (list.has_parent_path()) {
        // The program goes beside the list, also when the list itself is missing.
        fs::create_directories(list.parent_path());
    }
    if (in.missing != 3) {
        write_file(list.string(), in.list);
    }
    if (!in.snippet_folder.empty()) {
        fs::create_directories(in.snippet_folder);
    }
    const std::string tool_change = in.tool_change_junk + std::string(ToolChangeMarker);
    const std::tuple<int, std::string_view, const std::string*> snippets[] = {
        {0, StarterName, &in.starter},
        {1, DrillName, &in.drill},
        {2, FinisherName, &in.finisher},
        {4, ToolChangeName, &tool_change}};
    for (const auto& [missing, name, text] : snippets) {
        if (in.missing != missing) {
            write_file(snippet_at(in, name), *text);
        }
    }
    const std::string program(in.naming.program);
    if (in.before == 1) {
        write_file(program, Previous);
    } else if (in.before == 2) {
        write_file(program + "/inside", Previous);
    }
    if (in.picture_at == PictureAt::OverEarlier) {
        write_file(in.picture, PreviousPicture);
    } else if (in.picture_at == PictureAt::Folder) {
        write_file(in.picture + "/inside", PreviousPicture);
    }
}

// Paths given to libFuzzer, made absolute: the first run enters the work folder, and libFuzzer
// still reads the corpus and writes findings after that.
std::vector<std::string> absolute_arguments(int argc, char** argv) {
    const std::string_view path_flags[] = {
        "-artifact_prefix=",    "-exact_artifact_path=", "-dict=", "-features_dir=", "-stop_file=",
        "-merge_control_file=", "-minimize_crash_dir="};
    auto absolute = [](std::string_view path) {
        std::string text = fs::absolute(std::string(path)).string();
        if (!path.empty() && path.back() == '/' && text.back() != '/') {
            text += '/';
        }
        return text;
    };
    std::vector<std::string> out{argv[0]};
    bool prefix = false;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument.front() != '-') {
            argument = absolute(argument);
        }
        for (const auto flag : path_flags) {
            if (argument.rfind(flag, 0) == 0 && argument.size() > flag.size()) {
                argument = std::string(flag) + absolute(argument.substr(flag.size()));
            }
        }
        prefix = prefix || argument.rfind("-artifact_prefix=", 0) == 0;
        out.push_back(std::move(argument));
    }
    if (!prefix) {
        out.push_back("-artifact_prefix=" + fs::current_path().string() + "/");
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<std::string> arguments = absolute_arguments(*argc, *argv);
    static std::vector<char*> pointers;
    for (auto& argument : arguments) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    *argc = static_cast<int>(arguments.size());
    *argv = pointers.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    enter_folder();
    FuzzedDataProvider provider(data, size);
    // The first choices come from the end of the input, the texts from its start; the choices
    // added later come after the texts, so that earlier inputs keep their meaning.
    const auto unit = UnitTexts[provider.ConsumeIntegralInRange<std::size_t>(0, 2)];
    const auto multiplier = MultiplierTexts[provider.ConsumeIntegralInRange<std::size_t>(0, 6)];
    Inputs in;
    in.naming = Namings[provider.ConsumeIntegralInRange<std::size_t>(0, 7)];
    in.before = provider.ConsumeIntegralInRange(0, 2);
    in.missing = provider.ConsumeIntegralInRange(0, 15);
    const bool twice = provider.ConsumeBool();
    in.order = provider.ConsumeIntegralInRange(0, 3) == 3 ? DrillOrder::ShortestPath
                                                          : DrillOrder::Serpentine;
    const int picture = provider.ConsumeIntegralInRange(0, 11);
    const int fill = provider.ConsumeIntegralInRange(0, 63);
    in.list = provider.ConsumeRandomLengthString(4096);
    in.starter = provider.ConsumeRandomLengthString(256);
    in.drill = provider.ConsumeRandomLengthString(256);
    in.finisher = provider.ConsumeRandomLengthString(256);
    const std::string sign = provider.ConsumeRandomLengthString(24);

    const int reading = provider.ConsumeIntegralInRange(0, 3);
    in.from_file = reading >= 2;
    in.tool_by_tool = reading % 2 == 1;
    in.program_file = !provider.ConsumeBool();
    in.snippet_folder = snippet_folder_for(provider.ConsumeIntegralInRange(0, 5));
    const bool picture_beside = provider.ConsumeBool();
    in.tool_change_junk = provider.ConsumeRandomLengthString(32);
    std::erase(in.tool_change_junk, '{');
    if (!in.tool_change_junk.empty()) {
        in.tool_change_junk += "\r\n";
    }
    const std::size_t holes_wanted =
        fill >= 62 ? MostHoles + static_cast<std::size_t>(fill - 62) : 0;
    if (in.from_file) {
        const StarterUnit& starter = StarterUnits[provider.ConsumeIntegralInRange<std::size_t>(
            0, std::size(StarterUnits) - 1)];
        in.starter = std::string(starter.lines) + without_g_words(std::move(in.starter));
        in.starter_unit = starter.unit;
        in.factor = sign_of(sign);
        switch (provider.ConsumeIntegralInRange(0, 7)) {
        case 6:
            // A header it can read before the fuzzer's own bytes.
            in.list = written_file(provider, 0).header + in.list;
            break;
        case 7:
            break;
        default:
            in.file = written_file(provider, holes_wanted);
            in.list = in.file->text;
        }
    } else {
        in.factor = factor_of(unit, multiplier, sign);
        if (holes_wanted != 0) {
            in.list = filled(std::move(in.list), holes_wanted);
        }
    }
    if (!in.naming.refused_at.empty()) {
        // No program: nothing can stand at its name.
        in.before = 0;
    }
    std::tie(in.picture, in.picture_at) = picture_for(picture, in);
    if (picture_beside && !in.snippet_folder.empty() && in.snippet_folder != ".") {
        // A snippet file's name, but not in the folder of snippets.
        in.picture = std::string(StarterName);
        in.picture_at = PictureAt::Fresh;
    }
    // The factor as the front ends show it.
    REQUIRE(shows(float_text(in.factor), in.factor));

    prepare(in);
    const Outcome first = run_once(in);
    if (twice) {
        // A second run on the files the first left gives the same result.
        REQUIRE(run_once(in).left == first.left);
    }
    if (!in.program_file) {
        // The program handed back is the one a run writes beside the drill list.
        Inputs written = in;
        written.program_file = true;
        written.picture.clear();
        written.picture_at = PictureAt::None;
        const Outcome file_run = run_once(written);
        REQUIRE(!first.program || !file_run.program || *file_run.program == *first.program);
    }
    return 0;
}
