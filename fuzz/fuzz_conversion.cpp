// A whole conversion on fuzzer-chosen drill list, snippet files and sign, checked against what
// the program must hold rather than for survival alone.
#include "conversion_error.h"
#include "drill_path.h"
#include "main_module.h"
#include "number_text.h"
#include "scale_factor.h"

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
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace drillpath;

[[noreturn]] void broken(const char* what, int line) {
    std::fprintf(stderr, "fuzz_conversion.cpp:%d: invariant broken: %s\n", line, what);
    __builtin_trap();
}

#define REQUIRE(condition)                                                                         \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            broken(#condition, __LINE__);                                                          \
        }                                                                                          \
    } while (false)

constexpr std::string_view StarterFile = "Starter.cfg";
constexpr std::string_view DrillFile = "Drill.cfg";
constexpr std::string_view FinisherFile = "Finisher.cfg";
constexpr std::string_view Previous = "(a program from an earlier run)\r\nX1 Y2\r\nM2\r\n";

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

void write_file(std::string_view name, std::string_view bytes) {
    std::ofstream out{std::string(name), std::ios::binary | std::ios::trunc};
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    REQUIRE(out.good());
}

std::optional<std::string> read_file(const std::string& name) {
    std::error_code error;
    if (!fs::is_regular_file(name, error)) {
        return std::nullopt;
    }
    std::ifstream in(name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool hidden_entry_left() {
    for (const auto& entry : fs::directory_iterator(".")) {
        if (entry.path().filename().string().front() == '.') {
            return true;
        }
    }
    return false;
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

std::string with_crlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line;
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
    return with_crlf(kept);
}

struct Failure {
    ErrorKind kind;
    std::string place;
};

struct ReadHole {
    float x;
    float y;
    std::size_t line;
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

// The holes of the drill list in reading order, or the failure the list must end in.
std::optional<Failure> read_holes(const std::string& name, std::string_view list, float factor,
                                  std::vector<ReadHole>& holes) {
    const auto lines = split_lines(list);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string place = name + " line " + std::to_string(n + 1);
        if (lines[n].empty() || lines[n].front() != 'X') {
            continue;
        }
        if (holes.size() + 1 >= TableSlots) {
            return Failure{ErrorKind::SubscriptOutOfRange, place};
        }
        ReadHole hole{0.0f, 0.0f, n + 1};
        if (auto bad = scan(lines[n], factor, hole)) {
            return Failure{*bad, place};
        }
        holes.push_back(hole);
    }
    if (holes.empty() || holes.size() > static_cast<std::size_t>(MaxHoles)) {
        return Failure{ErrorKind::SubscriptOutOfRange, name};
    }
    for (const ReadHole& hole : holes) {
        if (key_of(hole.x, hole.y) > MaxKey) {
            return Failure{ErrorKind::SubscriptOutOfRange,
                           name + " line " + std::to_string(hole.line)};
        }
    }
    return std::nullopt;
}

// The drilling order by the plain quadratic insertion: each hole goes before the first entry
// whose key is not smaller, so equal keys end in reverse reading order.
std::vector<ReadHole> serpentine(const std::vector<ReadHole>& holes) {
    std::vector<ReadHole> sorted;
    for (const ReadHole& hole : holes) {
        std::size_t at = 0;
        while (at < sorted.size() && key_of(sorted[at].x, sorted[at].y) < key_of(hole.x, hole.y)) {
            ++at;
        }
        sorted.insert(sorted.begin() + static_cast<std::ptrdiff_t>(at), hole);
    }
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

bool shows(std::string_view text, float value) {
    return plain_number(text) &&
           std::strtof(std::string(text).c_str(), nullptr) == seven_digits(value);
}

// Walks through the produced program, checking each part in its place.
class Program {
  public:
    explicit Program(const std::string& bytes) : bytes_(bytes) {}

    void expect(std::string_view text) {
        REQUIRE(bytes_.compare(at_, text.size(), text) == 0);
        at_ += text.size();
    }
    void expect_comment(std::string_view comment) {
        comments_.emplace_back(at_, comment.size() + 2);
        expect(comment);
        expect("\r\n");
    }
    // A coordinate line "X<x> Y<y>", its two numbers returned as written.
    std::pair<std::string, std::string> expect_coordinates(float x, float y) {
        const auto end = bytes_.find("\r\n", at_);
        REQUIRE(end != std::string::npos);
        const std::string line = bytes_.substr(at_, end - at_);
        at_ = end + 2;
        REQUIRE(line.find_first_of("eE,") == std::string::npos);
        REQUIRE(line.size() > 1 && line.front() == 'X');
        const auto gap = line.find(" Y");
        REQUIRE(gap != std::string::npos);
        std::pair<std::string, std::string> numbers{line.substr(1, gap - 1), line.substr(gap + 2)};
        REQUIRE(shows(numbers.first, x));
        REQUIRE(shows(numbers.second, y));
        return numbers;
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
    std::size_t at_ = 0;
    std::vector<std::pair<std::size_t, std::size_t>> comments_;
};

struct Inputs {
    std::string list;
    std::string starter;
    std::string drill;
    std::string finisher;
    std::string input_name;
    std::string output_name;
    int missing; // 0, 1, 2: that snippet file is absent; otherwise all are there
    int before;  // what stands at the output name: 0 nothing, 1 a program, 2 a folder
};

void prepare(const Inputs& in) {
    empty_folder();
    write_file(in.input_name, in.list);
    const std::string_view names[] = {StarterFile, DrillFile, FinisherFile};
    const std::string* texts[] = {&in.starter, &in.drill, &in.finisher};
    for (int i = 0; i < 3; ++i) {
        if (in.missing != i) {
            write_file(names[i], *texts[i]);
        }
    }
    if (in.before == 1) {
        write_file(in.output_name, Previous);
    } else if (in.before == 2) {
        fs::create_directory(in.output_name);
        write_file(in.output_name + "/inside", Previous);
    }
}

// The failure the run must end in, in the order of its stages; nullopt when it must succeed.
std::optional<Failure> expected_failure(const Inputs& in, float factor,
                                        std::vector<ReadHole>& holes) {
    if (in.input_name == in.output_name) {
        return Failure{ErrorKind::InvalidArgument, in.input_name};
    }
    if (in.missing == 0) {
        return Failure{ErrorKind::FileNotFound, std::string(StarterFile)};
    }
    if (in.before == 2) {
        return Failure{ErrorKind::AccessDenied, in.output_name};
    }
    if (in.missing == 1) {
        return Failure{ErrorKind::FileNotFound, std::string(DrillFile)};
    }
    if (auto bad = read_holes(in.input_name, in.list, factor, holes)) {
        return bad;
    }
    if (in.missing == 2) {
        return Failure{ErrorKind::FileNotFound, std::string(FinisherFile)};
    }
    return std::nullopt;
}

void check_failed_run(const Inputs& in, const ConversionError& error, const Failure& expected) {
    REQUIRE(error.kind() == expected.kind);
    REQUIRE(error.place() == expected.place);
    REQUIRE(std::string_view(error.what()).find(kind_text(error.kind())) != std::string::npos);
    REQUIRE(!error.reason().empty());
    if (in.input_name == in.output_name) {
        REQUIRE(read_file(in.input_name) == in.list);
        return;
    }
    const auto output = read_file(in.output_name);
    if (in.before == 1) {
        REQUIRE(output == Previous);
    } else if (in.before == 2) {
        REQUIRE(read_file(in.output_name + "/inside") == Previous);
    } else {
        REQUIRE(!output);
    }
}

// The drilled holes: exactly the serpentine, or for the shortest path the holes read in some
// order, with the holes of one place one after the other.
void check_order(const MainModule& module, const std::vector<ReadHole>& read, bool shortest) {
    const auto count = read.size();
    REQUIRE(module.HoleCount == static_cast<int>(count));
    if (!shortest) {
        const std::vector<ReadHole> order = serpentine(read);
        for (std::size_t i = 0; i < count; ++i) {
            REQUIRE(module.HoleX[i] == order[i].x);
            REQUIRE(module.HoleY[i] == order[i].y);
        }
        return;
    }
    auto bits = [](float x, float y) {
        return std::pair(std::bit_cast<std::uint32_t>(x), std::bit_cast<std::uint32_t>(y));
    };
    std::vector<std::pair<std::uint32_t, std::uint32_t>> wanted, drilled;
    for (std::size_t i = 0; i < count; ++i) {
        wanted.push_back(bits(read[i].x, read[i].y));
        drilled.push_back(bits(module.HoleX[i], module.HoleY[i]));
    }
    std::sort(wanted.begin(), wanted.end());
    std::sort(drilled.begin(), drilled.end());
    REQUIRE(wanted == drilled);

    std::vector<std::size_t> by_place(count);
    for (std::size_t i = 0; i < count; ++i) {
        by_place[i] = i;
    }
    auto place_less = [&module](std::size_t a, std::size_t b) {
        return module.HoleX[a] < module.HoleX[b] ||
               (module.HoleX[a] == module.HoleX[b] && module.HoleY[a] < module.HoleY[b]);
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

// The same place: 0 and -0 are one.
bool same(const drillpath::Hole& a, float x, float y) {
    return a.x == x && a.y == y;
}

void check_path(const MainModule& module, float min_x, float max_x, float min_y, float max_y) {
    REQUIRE(module.LastPath);
    const DrillPath& path = *module.LastPath;
    const auto count = static_cast<std::size_t>(module.HoleCount);
    REQUIRE(path.holes.size() == count);
    for (std::size_t i = 0; i < count; ++i) {
        REQUIRE(same(path.holes[i], module.HoleX[i], module.HoleY[i]));
    }
    REQUIRE(same(path.frame[0], min_x, min_y));
    REQUIRE(same(path.frame[1], max_x, min_y));
    REQUIRE(same(path.frame[2], max_x, max_y));
    REQUIRE(same(path.frame[3], min_x, max_y));
    REQUIRE(same(path.start, module.HoleX[0], module.HoleY[0]));
    REQUIRE(path.min_x == min_x && path.max_x == max_x);
    REQUIRE(path.min_y == min_y && path.max_y == max_y);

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

    std::string svg = path_svg(path);
    const std::string_view end = "</svg>\n";
    REQUIRE(svg.rfind("<svg ", 0) == 0);
    REQUIRE(svg.size() >= end.size() && svg.compare(svg.size() - end.size(), end.size(), end) == 0);
    for (char& c : svg) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    REQUIRE(svg.find("nan") == std::string::npos && svg.find("inf") == std::string::npos);
}

void check_program(const Inputs& in, const MainModule& module, const std::vector<ReadHole>& read,
                   bool shortest) {
    const auto output = read_file(in.output_name);
    REQUIRE(output);
    check_order(module, read, shortest);
    const auto count = read.size();
    float min_x = module.HoleX[0], max_x = min_x, min_y = module.HoleY[0], max_y = min_y;
    for (std::size_t i = 0; i < count; ++i) {
        min_x = std::min(min_x, module.HoleX[i]);
        max_x = std::max(max_x, module.HoleX[i]);
        min_y = std::min(min_y, module.HoleY[i]);
        max_y = std::max(max_y, module.HoleY[i]);
    }
    check_path(module, min_x, max_x, min_y, max_y);

    const std::string drill_block = content_of(in.drill);
    Program program(*output);
    program.expect(content_of(in.starter));
    program.expect("\r\n");
    program.expect_comment("(X-Min Y-Min)");
    const auto [min_x_text, min_y_text] = program.expect_coordinates(min_x, min_y);
    program.expect("M0\r\n");
    program.expect_comment("(X-Max Y-Min)");
    const auto max_x_text = program.expect_coordinates(max_x, min_y).first;
    program.expect("M0\r\n");
    program.expect_comment("(X-Max Y-Max)");
    const auto max_y_text = program.expect_coordinates(max_x, max_y).second;
    program.expect("M0\r\n");
    program.expect_comment("(X-Min Y-Max)");
    program.expect_coordinates(min_x, max_y);
    program.expect("M0\r\n");
    program.expect_comment("(Startpoint)");
    program.expect_coordinates(module.HoleX[0], module.HoleY[0]);
    program.expect("M0\r\n\r\n");
    for (std::size_t i = 1; i <= count; ++i) {
        program.expect("(Drill " + std::to_string(i) + ")\r\n");
        program.expect_coordinates(module.HoleX[i - 1], module.HoleY[i - 1]);
        program.expect(drill_block);
        program.expect("\r\n");
    }
    program.expect(content_of(in.finisher));
    REQUIRE(program.at_end());

    const Texts& texts = module.texts;
    REQUIRE(texts.read(Text::Generated) == program.without_comments());
    REQUIRE(texts.read(Text::Header) == content_of(in.starter));
    REQUIRE(texts.read(Text::Drill) == drill_block);
    REQUIRE(texts.read(Text::Footer) == content_of(in.finisher));
    REQUIRE(texts.read(Text::Received) == with_crlf(split_lines(in.list)));
    REQUIRE(texts.read(Text::Drills) == std::to_string(count));
    REQUIRE(texts.read(Text::Xmin) == min_x_text);
    REQUIRE(texts.read(Text::Ymin) == min_y_text);
    REQUIRE(texts.read(Text::Xmax) == max_x_text);
    REQUIRE(texts.read(Text::Ymax) == max_y_text);
}

// One run of a module; returns the program written, or empty after a failure.
std::string run_once(MainModule& module, const Inputs& in, float factor) {
    const bool shortest = module.Order == DrillOrder::ShortestPath;
    std::vector<ReadHole> holes;
    const auto failure = expected_failure(in, factor, holes);
    module.texts.set(Text::InputFile, in.input_name);
    try {
        module.Run_Command();
    } catch (const ConversionError& error) {
        if (verbose) {
            std::fprintf(stderr, "run failed: %s\n", error.what());
        }
        REQUIRE(failure);
        check_failed_run(in, error, *failure);
        REQUIRE(!module.LastPath);
        REQUIRE(!hidden_entry_left());
        return {};
    } catch (...) {
        broken("a run ended in something other than a ConversionError", __LINE__);
    }
    if (verbose) {
        std::fprintf(stderr, "run wrote %d holes\n", static_cast<int>(module.HoleCount));
    }
    REQUIRE(!failure);
    check_program(in, module, holes, shortest);
    REQUIRE(!hidden_entry_left());
    REQUIRE(read_file(in.input_name) == in.list);
    return *read_file(in.output_name);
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
    return compose_factor(unit, multiplier, "-1");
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
    // Choices come from the end of the input, texts from its start.
    const auto unit = UnitTexts[provider.ConsumeIntegralInRange<std::size_t>(0, 2)];
    const auto multiplier = MultiplierTexts[provider.ConsumeIntegralInRange<std::size_t>(0, 6)];
    const int name = provider.ConsumeIntegralInRange(0, 7);
    Inputs in;
    in.before = provider.ConsumeIntegralInRange(0, 2);
    in.missing = provider.ConsumeIntegralInRange(0, 15);
    const bool twice = provider.ConsumeBool();
    const bool shortest = provider.ConsumeIntegralInRange(0, 3) == 3;
    in.list = provider.ConsumeRandomLengthString(4096);
    in.starter = provider.ConsumeRandomLengthString(256);
    in.drill = provider.ConsumeRandomLengthString(256);
    in.finisher = provider.ConsumeRandomLengthString(256);
    const std::string sign = provider.ConsumeRandomLengthString(24);

    if (name == 6) {
        in.input_name = "drills";
        in.output_name = "dr.ngc";
    } else if (name == 7) {
        in.input_name = "board.ngc";
        in.output_name = "board.ngc";
        in.before = 0;
    } else {
        in.input_name = "holes.txt";
        in.output_name = "holes.ngc";
    }

    const float factor = factor_of(unit, multiplier, sign);
    auto module = std::make_unique<MainModule>();
    module->Init_Defaults();
    module->set_factor(factor);
    module->Order = shortest ? DrillOrder::ShortestPath : DrillOrder::Serpentine;
    REQUIRE(shows(module->texts.read(Text::Factors), factor));

    prepare(in);
    const std::string first = run_once(*module, in, factor);
    if (twice) {
        // A second run on the same files gives the same result, whatever the first left behind.
        if (!first.empty()) {
            in.before = 1;
        }
        const std::string second = run_once(*module, in, factor);
        REQUIRE(second == first);
    }
    return 0;
}
