// A whole conversion on a fuzzer-chosen drill list, snippet files, sign, names and picture,
// checked against what the run must do rather than for survival alone.
#include "conversion_error.h"
#include "conversion_run.h"
#include "drill_path.h"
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

// The model's own names and limits, not the core's constants.
constexpr std::string_view StarterName = "Starter.cfg";
constexpr std::string_view DrillName = "Drill.cfg";
constexpr std::string_view FinisherName = "Finisher.cfg";
constexpr std::string_view ToolChangeName = "ToolChange.cfg";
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

// How far a run gets; each step adds to what it shows.
enum class Reached { Nothing, Starter, Drill, List, Count, Holes, Finisher };

struct Failure {
    ErrorKind kind;
    std::string place;
    std::string_view reason; // empty: any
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
    std::string list;
    std::string starter;
    std::string drill;
    std::string finisher;
    Naming naming;
    std::string picture;
    PictureAt picture_at;
    int missing; // 0, 1, 2: that snippet file is absent; 3: the drill list; otherwise none
    int before;  // what stands at the program's name: 0 nothing, 1 a program, 2 a folder
};

// What the run must do, step by step.
struct Model {
    std::optional<Failure> failure;
    bool refused = false; // before the run began: it shows nothing
    Reached reached = Reached::Nothing;
    std::vector<ReadHole> holes; // in reading order
    std::size_t lines_read = 0;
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

// The failure the run must end in, in the order of its steps, and how far it gets.
Model expected_run(const Inputs& in, float factor) {
    Model model;
    auto fail = [&model](ErrorKind kind, std::string_view place, Reached reached) {
        model.failure = Failure{kind, std::string(place), ""};
        model.reached = reached;
        return model;
    };
    if (!in.naming.refused_at.empty() || in.picture_at == PictureAt::Refused) {
        model.refused = true;
        return fail(ErrorKind::InvalidArgument,
                    in.naming.refused_at.empty() ? in.picture : in.naming.refused_at,
                    Reached::Nothing);
    }
    if (in.missing == 0) {
        return fail(ErrorKind::FileNotFound, StarterName, Reached::Nothing);
    }
    if (in.before == 2) {
        return fail(ErrorKind::AccessDenied, in.naming.program, Reached::Nothing);
    }
    if (in.missing == 1) {
        return fail(ErrorKind::FileNotFound, DrillName, Reached::Starter);
    }
    if (in.missing == 3) {
        return fail(ErrorKind::FileNotFound, in.naming.drill_list, Reached::Drill);
    }
    if (auto bad = read_holes(in, factor, model)) {
        model.failure = std::move(bad);
        model.reached = Reached::List;
        return model;
    }
    if (model.holes.empty()) {
        return fail(ErrorKind::SubscriptOutOfRange, in.naming.drill_list, Reached::Count);
    }
    for (const ReadHole& hole : model.holes) {
        if (key_of(hole.x, hole.y) > LargestKey) {
            const std::string place =
                std::string(in.naming.drill_list) + " line " + std::to_string(hole.line);
            return fail(ErrorKind::SubscriptOutOfRange, place, Reached::Count);
        }
    }
    if (in.missing == 2) {
        return fail(ErrorKind::FileNotFound, FinisherName, Reached::Holes);
    }
    if (in.picture_at == PictureAt::Folder) {
        return fail(ErrorKind::AccessDenied, PictureName, Reached::Finisher);
    }
    model.reached = Reached::Finisher;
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
    Shown expect_coordinates() {
        const auto end = bytes_.find("\r\n", at_);
        REQUIRE(end != std::string::npos);
        const std::string line = bytes_.substr(at_, end - at_);
        at_ = end + 2;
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

// The holes part as written: the lower and the upper corner of the frame, the holes drilled.
struct HolesPart {
    Shown low;
    Shown high;
    std::vector<Shown> holes;
};

// The frame round the holes read, each corner with its pause, the first hole drilled as the
// start point, and a block for every hole read.
HolesPart expect_holes(Program& program, const std::vector<ReadHole>& read,
                       const std::string& drill_block) {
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
    for (std::size_t i = 1; i <= read.size(); ++i) {
        program.expect("(Drill " + std::to_string(i) + ")\r\n");
        part.holes.push_back(program.expect_coordinates());
        program.expect(drill_block);
        program.expect("\r\n");
    }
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
        part = expect_holes(generated, model.holes, content_of(in.drill));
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

void check_written(const Inputs& in, const Model& model, const RunResult& result,
                   const Files& before, DrillOrder order) {
    const std::string program_name(in.naming.program);
    REQUIRE(result.program_name == program_name);
    const Files after = snapshot();
    const auto written = after.find(program_name);
    REQUIRE(written != after.end() && written->second);
    Files expected = before;
    expected[program_name] = written->second;
    if (!in.picture.empty()) {
        expected[in.picture] = path_svg(result.path);
    }
    REQUIRE(after == expected);

    const std::string& bytes = *written->second;
    Program program(bytes, true);
    program.expect(content_of(in.starter));
    program.expect("\r\n");
    const HolesPart part = expect_holes(program, model.holes, content_of(in.drill));
    program.expect(content_of(in.finisher));
    REQUIRE(program.at_end());
    REQUIRE(result.program == bytes);
    REQUIRE(result.shown.generated == program.without_comments());

    check_order(result.path.holes, model.holes, order);
    check_written_order(part.holes, model.holes, order);
    for (std::size_t i = 0; i < part.holes.size(); ++i) {
        REQUIRE(shows(part.holes[i].x, result.path.holes[i].x));
        REQUIRE(shows(part.holes[i].y, result.path.holes[i].y));
    }
    check_path(result.path, part);
    check_shown(result.shown, in, model);
}

void check_failed(const Inputs& in, const Model& model, const RunFailure& error,
                  const Files& before, DrillOrder order) {
    const Failure& expected = *model.failure;
    REQUIRE(error.kind() == expected.kind);
    REQUIRE(error.place() == expected.place);
    REQUIRE(!error.reason().empty());
    REQUIRE(expected.reason.empty() || error.reason() == expected.reason);
    REQUIRE(std::string(error.what()) ==
            error.place() + ": " + std::string(kind_text(error.kind())) + ": " + error.reason());
    REQUIRE(snapshot() == before);
    REQUIRE(error.shown().has_value() == !model.refused);
    if (error.shown()) {
        if (const auto part = check_shown(*error.shown(), in, model)) {
            check_written_order(part->holes, model.holes, order);
        }
    }
}

// One run; returns what it wrote, or its message after a failure.
std::string run_once(const Inputs& in, float factor, DrillOrder order) {
    const Model model = expected_run(in, factor);
    const Files before = snapshot();
    RunRequest request;
    request.drill_list = in.naming.drill_list;
    request.factor = factor;
    request.order = order;
    request.picture = in.picture;
    std::optional<RunResult> result;
    std::optional<RunFailure> failure;
    try {
        result = run_conversion(request);
    } catch (const RunFailure& error) {
        failure = error;
    } catch (...) {
        broken("a run ended in something other than a RunFailure", __LINE__);
    }
    if (failure) {
        if (verbose) {
            std::fprintf(stderr, "run failed: %s\n", failure->what());
        }
        REQUIRE(model.failure);
        check_failed(in, model, *failure, before, order);
        return failure->what();
    }
    if (verbose) {
        std::fprintf(stderr, "run wrote %zu holes to %s\n", result->path.holes.size(),
                     result->program_name.c_str());
    }
    REQUIRE(!model.failure);
    check_written(in, model, *result, before, order);
    return file_bytes(result->program_name) + (in.picture.empty() ? "" : file_bytes(in.picture));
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

// The picture path a choice stands for, and what stands there before the run.
std::pair<std::string, PictureAt> picture_for(int choice, const Naming& naming) {
    const std::string list(naming.drill_list);
    const std::string program = naming.program.empty() ? list : std::string(naming.program);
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
        return {program, PictureAt::Refused};
    case 7:
        return {"./" + program, PictureAt::Refused};
    case 8:
        return {std::string(StarterName), PictureAt::Refused};
    case 9:
        return {"./" + std::string(DrillName), PictureAt::Refused};
    case 10:
        return {std::string(FinisherName), PictureAt::Refused};
    case 11:
        // Refused although a legacy list never reads it.
        return {std::string(ToolChangeName), PictureAt::Refused};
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
    const std::string_view names[] = {StarterName, DrillName, FinisherName};
    const std::string* texts[] = {&in.starter, &in.drill, &in.finisher};
    for (int i = 0; i < 3; ++i) {
        if (in.missing != i) {
            write_file(std::string(names[i]), *texts[i]);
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
    // Choices come from the end of the input, texts from its start.
    const auto unit = UnitTexts[provider.ConsumeIntegralInRange<std::size_t>(0, 2)];
    const auto multiplier = MultiplierTexts[provider.ConsumeIntegralInRange<std::size_t>(0, 6)];
    Inputs in;
    in.naming = Namings[provider.ConsumeIntegralInRange<std::size_t>(0, 7)];
    in.before = provider.ConsumeIntegralInRange(0, 2);
    in.missing = provider.ConsumeIntegralInRange(0, 15);
    const bool twice = provider.ConsumeBool();
    const auto order = provider.ConsumeIntegralInRange(0, 3) == 3 ? DrillOrder::ShortestPath
                                                                  : DrillOrder::Serpentine;
    std::tie(in.picture, in.picture_at) =
        picture_for(provider.ConsumeIntegralInRange(0, 11), in.naming);
    const int fill = provider.ConsumeIntegralInRange(0, 63);
    in.list = provider.ConsumeRandomLengthString(4096);
    in.starter = provider.ConsumeRandomLengthString(256);
    in.drill = provider.ConsumeRandomLengthString(256);
    in.finisher = provider.ConsumeRandomLengthString(256);
    const std::string sign = provider.ConsumeRandomLengthString(24);

    if (fill >= 62) {
        in.list = filled(std::move(in.list), MostHoles + static_cast<std::size_t>(fill - 62));
    }
    if (!in.naming.refused_at.empty()) {
        // No program: nothing can stand at its name.
        in.before = 0;
    }

    const float factor = factor_of(unit, multiplier, sign);
    // The factor as the front ends show it.
    REQUIRE(shows(float_text(factor), factor));

    prepare(in);
    const std::string first = run_once(in, factor, order);
    if (twice) {
        // A second run on the files the first left gives the same result.
        const std::string second = run_once(in, factor, order);
        REQUIRE(second == first);
    }
    return 0;
}
