#include "conversion_model.h"

#include "exact_length.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <utility>

namespace drillpath::fuzz {

namespace {

namespace fs = std::filesystem;

// The model's own limits, like MostHoles.
constexpr double LargestKey = 999909999.0;
constexpr std::string_view TooManyHoles =
    "a hole beyond the first 9998; at most 9998 can be drilled in one run: split the drill list";

// The longest line LinuxCNC reads, without its line end.
constexpr std::size_t LongestLine = 251;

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

// The first content line of a snippet file longer than LinuxCNC reads: its number, or 0.
std::size_t long_line(std::string_view snippet) {
    const auto lines = split_lines(snippet);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        if (lines[n].size() > LongestLine && lines[n].front() != '\'') {
            return n + 1;
        }
    }
    return 0;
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

// The folder a missing snippet file was looked for in, as its message must name it.
std::string snippet_folder_shown(const Inputs& in) {
    std::string shown = (fs::current_path() / in.snippet_folder).lexically_normal().string();
    while (shown.size() > 1 && shown.back() == '/') {
        shown.pop_back();
    }
    return shown;
}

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
        ReadHole hole{0.0f, 0.0f, n + 1, 0, model.holes.size()};
        if (auto bad = scan(lines[n], factor, hole)) {
            return Failure{*bad, place, ""};
        }
        model.holes.push_back(hole);
    }
    model.lines_read = lines.size();
    return std::nullopt;
}

std::string line_place(const Inputs& in, std::size_t line, std::size_t file = 0) {
    return file_names(in)[file] + " line " + std::to_string(line);
}

std::int64_t tenths_per(LengthUnit program) {
    return program == LengthUnit::Inch ? 254000 : 10000;
}

std::int64_t tenths_of(double length, LengthUnit program) {
    return std::llround(length * static_cast<double>(tenths_per(program)));
}

// Each file's tools and their diameters in the program's unit.
std::map<int, double> diameters_of(const DrillFile& file, LengthUnit program) {
    std::map<int, double> diameters;
    for (const WrittenTool& tool : file.tools) {
        diameters[tool.number] = diameter_in(file, tool, program);
    }
    return diameters;
}

const DrillFile& file_of(const Inputs& in, std::size_t file) {
    return file == 0 ? *in.file : *in.second;
}

// A length in the file's unit is p / q of it in the program's.
struct Ratio {
    long long p;
    long long q;
};

Ratio program_per_file(LengthUnit file, LengthUnit program) {
    return file == program            ? Ratio{1, 1}
           : file == LengthUnit::Inch ? Ratio{254, 10}
                                      : Ratio{10, 254};
}

// The halvings a straight slot's plunges take after both ends: the fewest that leave two
// neighbours at most 0.28 of the drill apart, where the ridge between them, r - √(r² - a²/4),
// is at most 2 % of the drill. The drill is the slot's size less `under` (10^-4 of the program's
// unit) where that leaves some: the smallest bit that may drill it. Exact: the length √S ×
// 10^-f of the file's unit against the drill, D × 10^-4 of it. `most` where more would be more
// plunges than can be drilled.
int halvings(long long dx, long long dy, long long diameter, int fraction, Ratio ratio,
             long long under, int most) {
    using Wide = unsigned __int128;
    const auto square = [](long long n) {
        return static_cast<Wide>(n < 0 ? -n : n) * static_cast<Wide>(n < 0 ? -n : n);
    };
    // Both sides times q × 10^4 of the program's unit: p √S 10^(4-f) against p D - q U.
    long long drill = ratio.p * diameter - ratio.q * under;
    if (drill <= 0) {
        drill = ratio.p * diameter;
    }
    Wide length = (square(dx) + square(dy)) * square(ratio.p);
    for (int i = 0; i < 12 - 2 * fraction; ++i) {
        length *= 10;
    }
    int k = 0;
    while (k < most && length > square(28 * drill * (1ll << k))) {
        ++k;
    }
    return k;
}

// Where a straight slot is drilled, in the program's unit before the sign: both ends, exactly
// there, then level by level halfway between each two neighbours, from the start on.
std::vector<std::pair<double, double>> plunges_along(std::pair<double, double> a,
                                                     std::pair<double, double> b, int levels) {
    if (a == b) {
        return {a};
    }
    std::vector<std::pair<double, double>> order{a, b};
    std::vector<std::pair<double, double>> along{a, b};
    for (int level = 0; level < levels; ++level) {
        std::vector<std::pair<double, double>> finer{along.front()};
        for (std::size_t i = 1; i < along.size(); ++i) {
            const std::pair<double, double> halfway{(along[i - 1].first + along[i].first) * 0.5,
                                                    (along[i - 1].second + along[i].second) * 0.5};
            order.push_back(halfway);
            finer.push_back(halfway);
            finer.push_back(along[i]);
        }
        along = std::move(finer);
    }
    return order;
}

// A place read or drilled, to go into the program: its coordinates in the program's unit
// times the sign, where seven digits keep them within half the last digit written (`x_step`,
// `y_step`; 0 for a plunge) or 0.1 µm.
struct Place {
    double x;
    double y;
    double x_step;
    double y_step;
    std::size_t line;
    int tool;
    bool plunge;
};

// The holes the drill file written here (the first or the second) must give, in the program's
// unit and times the sign, then drilling slots each slot's plunges; or the failure of reading
// it.
std::optional<Failure> file_holes(const Inputs& in, std::size_t index, Model& model) {
    const DrillFile& file = file_of(in, index);
    const std::string name = file_names(in)[index];
    const bool drilled = in.slot_mode == SlotMode::Drill;
    // A stated format is the first file's: a later file that needs one declares no unit.
    if (!file.unit_declared || (index > 0 && !file.stated.empty()) ||
        (file.holes.empty() && !(drilled && !file.slots.empty()))) {
        return Failure{ErrorKind::InvalidArgument, name, ""};
    }
    // The reader counts the holes of a repeat code as it reads; the others once read.
    if (file.holes.size() > MostHoles && (file.holes[MostHoles].repeated || !drilled)) {
        return Failure{ErrorKind::SubscriptOutOfRange,
                       line_place(in, file.holes[MostHoles].line, index), TooManyHoles};
    }
    const LengthUnit program = *in.starter_unit;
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
    if (drilled) {
        std::map<int, long long> diameters;
        for (const WrittenTool& tool : file.tools) {
            diameters[tool.number] = tool.diameter;
        }
        // With Bits.cfg a bit 0.05 mm (0.002 in) smaller than a slot may drill it.
        const long long under =
            model.by_tool && in.bits ? (program == LengthUnit::Inch ? 20 : 500) : 0;
        const Ratio ratio = program_per_file(file.form.unit, program);
        // Every slot is looked at before any is drilled.
        std::vector<int> levels;
        constexpr int Most = 15; // 2^14 + 1 plunges are more than can be drilled
        for (const WrittenSlot& slot : file.slots) {
            const auto drill = diameters.find(slot.tool);
            if (!slot.straight() || drill == diameters.end() || drill->second <= 0) {
                return Failure{ErrorKind::InvalidArgument, line_place(in, slot.line, index), ""};
            }
            const WrittenMove end =
                slot.moves.empty() ? WrittenMove{{}, slot.x, slot.y} : slot.moves.front();
            levels.push_back(halvings(end.x - slot.x, end.y - slot.y, drill->second, fraction,
                                      ratio, under, Most));
        }
        std::size_t count = places.size();
        for (std::size_t i = 0; i < file.slots.size() && count <= MostHoles; ++i) {
            const WrittenSlot& slot = file.slots[i];
            const bool point = slot.moves.empty() ||
                               (slot.moves.front().x == slot.x && slot.moves.front().y == slot.y);
            count += point ? 1 : (std::size_t{1} << levels[i]) + 1;
            if (count > MostHoles) {
                const std::size_t line =
                    places.size() > MostHoles ? places[MostHoles].line : slot.line;
                return Failure{ErrorKind::SubscriptOutOfRange, line_place(in, line, index),
                               TooManyHoles};
            }
        }
        if (count > MostHoles) {
            return Failure{ErrorKind::SubscriptOutOfRange,
                           line_place(in, places[MostHoles].line, index), TooManyHoles};
        }
        for (std::size_t i = 0; i < file.slots.size(); ++i) {
            const WrittenSlot& slot = file.slots[i];
            const WrittenMove end =
                slot.moves.empty() ? WrittenMove{{}, slot.x, slot.y} : slot.moves.front();
            for (const auto& [x, y] : plunges_along({length(slot.x), length(slot.y)},
                                                    {length(end.x), length(end.y)}, levels[i])) {
                places.push_back({x, y, 0, 0, slot.line, slot.tool, true});
            }
        }
    }
    const double floor = program == LengthUnit::Inch ? 1e-4 / 25.4 : 1e-4;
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
    model.holes_of_file.push_back(places.size());
    if (!file.slot_lines.empty()) {
        std::string comment = drilled ? "(" + count_text(file.slot_lines.size(), "slot", "slots") +
                                            std::string(SlotsDrilled) + ": " +
                                            line_list(file.slot_lines, 20) + ")"
                                      : "(" + count_text(file.slot_lines.size(), "slot", "slots") +
                                            " of the drill file left out, not drilled: " +
                                            line_list(file.slot_lines, 20) + ")";
        if (in.second) {
            comment = "(file " + std::to_string(index + 1) + ")\r\n" + comment;
        }
        model.slot_comment += (model.slot_comment.empty() ? "" : "\r\n") + comment;
    }
    return std::nullopt;
}

// The holes of the second file that the first holds too, left out: the same size in tenths of
// a micrometre, at most 1 µm apart, each hole of the first standing for one of the second: the
// nearest, of two as near the one read first.
void merge_same_holes(const Inputs& in, Model& model) {
    const LengthUnit program = *in.starter_unit;
    const std::vector<std::map<int, double>> diameters = {diameters_of(*in.file, program),
                                                          diameters_of(*in.second, program)};
    const std::size_t first = model.holes_of_file.front();
    // Each hole's size: its tool's diameter in tenths of a micrometre; 0 for none.
    std::vector<std::int64_t> sizes;
    for (const ReadHole& hole : model.holes) {
        const auto tool = diameters[hole.file].find(hole.tool);
        sizes.push_back(tool == diameters[hole.file].end() ? 0 : tenths_of(tool->second, program));
    }
    std::vector<bool> taken(first, false);
    std::vector<ReadHole> kept(model.holes.begin(),
                               model.holes.begin() + static_cast<std::ptrdiff_t>(first));
    std::vector<std::size_t> left_out;
    for (std::size_t i = first; i < model.holes.size(); ++i) {
        const ReadHole& hole = model.holes[i];
        std::size_t same = first;
        double nearest = 100;
        for (std::size_t k = 0; k < first; ++k) {
            // Places far beyond a whole number type's range still compare, as doubles.
            const auto per = static_cast<double>(tenths_per(program));
            const double dx = std::nearbyint(kept[k].x * per) - std::nearbyint(hole.x * per);
            const double dy = std::nearbyint(kept[k].y * per) - std::nearbyint(hole.y * per);
            if (std::fabs(dx) > 10 || std::fabs(dy) > 10) {
                continue;
            }
            const double distance = dx * dx + dy * dy;
            if (!taken[k] && sizes[k] == sizes[i] &&
                (distance < nearest || (distance == nearest && same == first))) {
                same = k;
                nearest = distance;
            }
        }
        if (same < first) {
            taken[same] = true;
            left_out.push_back(hole.line);
        } else {
            kept.push_back(hole);
        }
    }
    if (!left_out.empty()) {
        const std::string holes = count_text(left_out.size(), "hole", "holes");
        model.merge_report =
            holes + " of file 2 (" + std::string(SecondName) + ", " + line_list(left_out, 50) +
            ") " + (left_out.size() == 1 ? "is a hole" : "are holes") + " of file 1 (" +
            std::string(in.naming.drill_list) + ") too, of the same size within 1 µm: drilled once";
        model.merge_comment = "(" + holes + " of file 2 drilled once, as file 1 holds them too: " +
                              line_list(left_out, 20) + ")";
    }
    for (std::size_t i = 0; i < kept.size(); ++i) {
        kept[i].rank = i;
    }
    model.holes = std::move(kept);
}

// The model's own reach of a bit: 0.05 mm smaller to 0.15 mm larger, or 0.002 in and 0.006 in,
// in tenths of a micrometre.
std::pair<std::int64_t, std::int64_t> reach_of(LengthUnit program) {
    return program == LengthUnit::Inch ? std::pair<std::int64_t, std::int64_t>{508, 1524}
                                       : std::pair<std::int64_t, std::int64_t>{500, 1500};
}

// The drill for a size: the nearest in reach, a tie to the larger; nothing where none reaches.
const WrittenBit* drill_for(std::int64_t size, const std::vector<WrittenBit>& bits,
                            LengthUnit program) {
    const auto [under, over] = reach_of(program);
    const WrittenBit* best = nullptr;
    for (const WrittenBit& bit : bits) {
        const std::int64_t off = bit.size - size;
        if (bit.mill || off < -under || off > over) {
            continue;
        }
        const std::int64_t best_off = best ? best->size - size : 0;
        if (!best || std::llabs(off) < std::llabs(best_off) ||
            (std::llabs(off) == std::llabs(best_off) && off > best_off)) {
            best = &bit;
        }
    }
    return best;
}

// A file's tool: the file (0 or 1) and its number.
using FileToolKey = std::pair<std::size_t, int>;

std::string tool_name(const FileToolKey& tool, bool two_files) {
    return (two_files ? std::to_string(tool.first + 1) + ":T" : std::string("T")) +
           std::to_string(tool.second);
}

std::string tool_names(std::vector<FileToolKey> tools, bool two_files) {
    std::sort(tools.begin(), tools.end());
    std::string names;
    for (const FileToolKey& tool : tools) {
        names += (names.empty() ? "" : " ") + tool_name(tool, two_files);
    }
    return names;
}

// The groups of the holes by their tools' diameters, the smallest first, or the failure of the
// first hole without a tool or a diameter; with Bits.cfg, by the drill each size takes, or the
// failure of the sizes none reaches.
std::optional<Failure> tool_groups(const Inputs& in, Model& model) {
    const LengthUnit program = *in.starter_unit;
    const bool two_files = in.second.has_value();
    std::vector<std::map<int, double>> diameters = {diameters_of(*in.file, program)};
    if (two_files) {
        diameters.push_back(diameters_of(*in.second, program));
    }
    std::map<double, std::pair<std::vector<std::size_t>, std::vector<FileToolKey>>> by_diameter;
    for (std::size_t i = 0; i < model.holes.size(); ++i) {
        const ReadHole& read = model.holes[i];
        const int number = read.tool;
        const auto tool = diameters[read.file].find(number);
        if (number == 0 || tool == diameters[read.file].end() || !(tool->second > 0)) {
            return Failure{ErrorKind::InvalidArgument, line_place(in, read.line, read.file), ""};
        }
        auto& [holes, tools] = by_diameter[tool->second];
        holes.push_back(i);
        const FileToolKey key{read.file, number};
        if (std::find(tools.begin(), tools.end(), key) == tools.end()) {
            tools.push_back(key);
        }
    }
    if (!in.bits) {
        for (auto& [diameter, members] : by_diameter) {
            const auto& [holes, tools] = members;
            for (const std::size_t i : holes) {
                model.holes[i].group = model.groups.size();
            }
            model.groups.push_back({diameter, tool_names(tools, two_files), holes.size()});
        }
        return std::nullopt;
    }
    model.with_bits = true;
    // By the drill's size: the sizes it takes, in rising order.
    std::map<std::int64_t, std::pair<const WrittenBit*, std::vector<double>>> by_bit;
    bool unreached = false;
    for (const auto& [diameter, members] : by_diameter) {
        const std::int64_t size = tenths_of(diameter, program);
        const WrittenBit* bit = drill_for(size, *in.bits, program);
        if (!bit) {
            unreached = true;
            continue;
        }
        auto& [drill, sizes] = by_bit[bit->size];
        drill = bit;
        sizes.push_back(diameter);
        std::vector<FileToolKey> tools = members.second;
        std::sort(tools.begin(), tools.end());
        const std::string name =
            (bit->number != 0 ? "T" + std::to_string(bit->number) + " " : "") + bit->written;
        for (const FileToolKey& tool : tools) {
            model.bit_uses.push_back({tool_name(tool, two_files), name});
        }
    }
    if (unreached) {
        return Failure{ErrorKind::InvalidArgument, std::string(BitsName), "", "no drill from"};
    }
    std::size_t rank = 0;
    for (const auto& [size, chosen] : by_bit) {
        const auto& [bit, sizes] = chosen;
        std::vector<FileToolKey> tools;
        std::size_t count = 0;
        for (const double diameter : sizes) {
            const auto& [holes, size_tools] = by_diameter[diameter];
            tools.insert(tools.end(), size_tools.begin(), size_tools.end());
            for (const std::size_t i : holes) {
                model.holes[i].group = model.groups.size();
                model.holes[i].rank = rank++;
            }
            count += holes.size();
        }
        model.groups.push_back(
            {static_cast<double>(size) / static_cast<double>(tenths_per(program)),
             tool_names(tools, two_files), count, bit->number});
    }
    return std::nullopt;
}

// Two drills of one diameter in Bits.cfg: the later line is refused.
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

// Each group is ordered on its own, so the first hole beyond the key's limit is found in the
// first group that has one.
std::optional<Failure> hole_too_far(const Inputs& in, const Model& model) {
    for (std::size_t group = 0; group < std::max<std::size_t>(model.groups.size(), 1); ++group) {
        for (const ReadHole& hole : group_holes(model, group)) {
            // A slot's plunges keep their order: no key sorts them.
            if (!hole.plunge && key_of(hole.x, hole.y) > LargestKey) {
                return Failure{ErrorKind::SubscriptOutOfRange, line_place(in, hole.line, hole.file),
                               ""};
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
    } else if (const std::size_t line = long_line(in.finisher)) {
        model.failure = Failure{ErrorKind::InvalidArgument,
                                std::string(FinisherName) + " line " + std::to_string(line), ""};
        model.reached = Reached::Holes;
    } else if (in.picture_at == PictureAt::Folder) {
        model.failure = Failure{ErrorKind::AccessDenied, in.picture, ""};
        model.reached = Reached::Finisher;
    } else {
        model.reached = Reached::Finisher;
    }
}

} // namespace

std::vector<std::string> file_names(const Inputs& in) {
    std::vector<std::string> names = {std::string(in.naming.drill_list)};
    if (in.second) {
        names.emplace_back(SecondName);
    }
    return names;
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

std::string count_text(std::size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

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

double diameter_in(const DrillFile& file, const WrittenTool& tool, LengthUnit program) {
    return length_in(tool.diameter, DiameterDigits, file.form.unit, program);
}

std::vector<ReadHole> group_holes(const Model& model, std::size_t group) {
    std::vector<ReadHole> holes;
    for (const ReadHole& hole : model.holes) {
        if (hole.group == group) {
            holes.push_back(hole);
        }
    }
    std::sort(holes.begin(), holes.end(),
              [](const ReadHole& a, const ReadHole& b) { return a.rank < b.rank; });
    return holes;
}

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
    const auto too_long = [](std::string_view name, std::size_t line) {
        return std::string(name) + " line " + std::to_string(line);
    };
    if (const std::size_t line = long_line(in.starter)) {
        return fail(ErrorKind::InvalidArgument, too_long(StarterName, line), Reached::Nothing);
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
    if (const std::size_t line = long_line(in.drill)) {
        return fail(ErrorKind::InvalidArgument, too_long(DrillName, line), Reached::Starter);
    }
    if (model.by_tool && in.missing == 4) {
        return fail(ErrorKind::FileNotFound, ToolChangeName, Reached::Drill,
                    snippet_folder_shown(in));
    }
    if (in.missing == 3) {
        return fail(ErrorKind::FileNotFound, in.naming.drill_list, Reached::Drill);
    }
    if (!in.from_file && in.slot_mode != SlotMode::Leave) {
        // A legacy list has no slots to drill.
        return fail(ErrorKind::InvalidArgument, in.naming.drill_list, Reached::Drill);
    }
    // Bits.cfg is read once the drill list is.
    if (model.by_tool && in.bits) {
        if (auto bad = bits_refused(in)) {
            model.failure = std::move(bad);
            model.reached = Reached::Drill;
            return model;
        }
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
        if (auto bad = file_holes(in, 0, model)) {
            model.failure = std::move(bad);
            model.reached = Reached::List;
            return model;
        }
        if (in.second) {
            const auto lines = split_lines(in.second->text);
            model.received_more = with_crlf(lines, lines.size());
            if (auto bad = file_holes(in, 1, model)) {
                model.failure = std::move(bad);
                model.reached = Reached::List;
                return model;
            }
            merge_same_holes(in, model);
            if (model.holes.size() > MostHoles) {
                const ReadHole& beyond = model.holes[MostHoles];
                return fail(ErrorKind::SubscriptOutOfRange,
                            line_place(in, beyond.line, beyond.file), Reached::List);
            }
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
    if (model.groups.size() >= 2 && in.stop == ToolChangeStop::None) {
        return fail(ErrorKind::InvalidArgument, ToolChangeName, Reached::Count,
                    "no line stops for the tool change");
    }
    after_holes(in, model);
    return model;
}

std::vector<ReadHole> serpentine(const std::vector<ReadHole>& holes) {
    std::vector<ReadHole> sorted = holes;
    std::sort(sorted.begin(), sorted.end(), [](const ReadHole& a, const ReadHole& b) {
        const double ka = key_of(a.x, a.y);
        const double kb = key_of(b.x, b.y);
        return ka < kb || (ka == kb && a.rank > b.rank);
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

float seven_digits(float value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.6e", static_cast<double>(value));
    return std::strtof(text, nullptr);
}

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

std::string unit_words(LengthUnit unit) {
    return unit == LengthUnit::Inch ? "inches" : "millimetres";
}

std::string unit_abbreviation(LengthUnit unit) {
    return unit == LengthUnit::Inch ? "in" : "mm";
}

} // namespace drillpath::fuzz
