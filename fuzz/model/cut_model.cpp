#include "cut_model.h"

#include "exact_length.h"
#include "invariant.h"
#include "order_model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <utility>

namespace drillpath::fuzz {

namespace {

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

// Where a straight slot ends: its plunge for a slot without moves.
WrittenMove slot_end(const WrittenSlot& slot) {
    return slot.moves.empty() ? WrittenMove{{}, slot.x, slot.y} : slot.moves.front();
}

// The halvings of each slot of drill file `index`, every slot looked at before any is drilled;
// or the failure of the first that cannot be drilled.
std::optional<Failure> slot_levels(const Inputs& in, std::size_t index, bool by_tool,
                                   std::vector<int>& levels) {
    const DrillFile& file = file_of(in, index);
    const LengthUnit program = *in.starter_unit;
    std::map<int, long long> diameters;
    for (const WrittenTool& tool : file.tools) {
        diameters[tool.number] = tool.diameter;
    }
    // With Bits.cfg a bit 0.05 mm (0.002 in) smaller than a slot may drill it.
    const long long under = by_tool && in.bits ? (program == LengthUnit::Inch ? 20 : 500) : 0;
    const Ratio ratio = program_per_file(file.form.unit, program);
    constexpr int Most = 15; // 2^14 + 1 plunges are more than can be drilled
    for (const WrittenSlot& slot : file.slots) {
        const auto drill = diameters.find(slot.tool);
        if (!slot.straight() || drill == diameters.end() || drill->second <= 0) {
            return Failure{ErrorKind::InvalidArgument, line_place(in, slot.line, index), ""};
        }
        const WrittenMove end = slot_end(slot);
        levels.push_back(halvings(end.x - slot.x, end.y - slot.y, drill->second,
                                  file.form.fraction_digits, ratio, under, Most));
    }
    return std::nullopt;
}

// The holes and the plunges after them, counted as the reader counts them: the failure of the
// first beyond the limit.
std::optional<Failure> too_many_plunges(const Inputs& in, std::size_t index,
                                        const std::vector<Place>& places,
                                        const std::vector<int>& levels) {
    const DrillFile& file = file_of(in, index);
    std::size_t count = places.size();
    for (std::size_t i = 0; i < file.slots.size() && count <= MostHoles; ++i) {
        const WrittenSlot& slot = file.slots[i];
        const bool point = slot.moves.empty() ||
                           (slot.moves.front().x == slot.x && slot.moves.front().y == slot.y);
        count += point ? 1 : (std::size_t{1} << levels[i]) + 1;
        if (count > MostHoles) {
            const std::size_t line = places.size() > MostHoles ? places[MostHoles].line : slot.line;
            return Failure{ErrorKind::SubscriptOutOfRange, line_place(in, line, index),
                           TooManyHoles};
        }
    }
    if (count > MostHoles) {
        return Failure{ErrorKind::SubscriptOutOfRange,
                       line_place(in, places[MostHoles].line, index), TooManyHoles};
    }
    return std::nullopt;
}

// The words of a move line "G2 X1 Y2 I3 J4" after its code, each a plain number.
std::map<char, std::string> move_words(const std::string& line) {
    std::map<char, std::string> words;
    std::istringstream in(line.substr(3));
    std::string word;
    while (in >> word) {
        REQUIRE(word.size() > 1 && !words.contains(word.front()));
        words[word.front()] = word.substr(1);
        REQUIRE(plain_number(word.substr(1)));
    }
    return words;
}

// The largest mill no wider than `width`, or none.
const WrittenBit* mill_for(std::int64_t width, const std::vector<WrittenBit>& bits) {
    const WrittenBit* mill = nullptr;
    for (const WrittenBit& bit : bits) {
        if (bit.mill && bit.size <= width && (!mill || bit.size > mill->size)) {
            mill = &bit;
        }
    }
    return mill;
}

// The slots one mill cuts: their file tools as they come, and how many there are.
struct MillUse {
    const WrittenBit* mill = nullptr;
    std::vector<FileToolKey> tools;
    std::size_t cuts = 0;
};

// By the mill's size.
using MillUses = std::map<std::int64_t, MillUse>;

// The mill of each slot to be milled, or the failure of the first that no mill is narrow enough
// for, or whose mill is so small that it would round the slot more than 50 times: passes at
// most 0.8 mill apart out to (width - mill) / 2, more than 50 where the width is over 81 mills.
std::optional<Failure> mill_uses(const Inputs& in, const Model& model, MillUses& uses) {
    for (const MilledSlot& slot : model.milled) {
        const std::int64_t width = tenths_of(slot.width, *in.starter_unit);
        const WrittenBit* mill = mill_for(width, *in.bits);
        if (!mill || width > 81 * mill->size) {
            return Failure{ErrorKind::InvalidArgument, line_place(in, slot.line, slot.file), ""};
        }
        MillUse& use = uses[mill->size];
        use.mill = mill;
        const FileToolKey key{slot.file, slot.tool};
        if (std::find(use.tools.begin(), use.tools.end(), key) == use.tools.end()) {
            use.tools.push_back(key);
        }
        ++use.cuts;
    }
    return std::nullopt;
}

} // namespace

std::optional<Failure> drilled_slots(const Inputs& in, std::size_t index, bool by_tool,
                                     std::vector<Place>& places) {
    std::vector<int> levels;
    if (auto bad = slot_levels(in, index, by_tool, levels)) {
        return bad;
    }
    if (auto bad = too_many_plunges(in, index, places, levels)) {
        return bad;
    }
    const DrillFile& file = file_of(in, index);
    const auto length = [&](long long n) {
        return length_in(n, file.form.fraction_digits, file.form.unit, *in.starter_unit);
    };
    for (std::size_t i = 0; i < file.slots.size(); ++i) {
        const WrittenSlot& slot = file.slots[i];
        const WrittenMove end = slot_end(slot);
        for (const auto& [x, y] : plunges_along({length(slot.x), length(slot.y)},
                                                {length(end.x), length(end.y)}, levels[i])) {
            places.push_back({x, y, 0, 0, slot.line, slot.tool, true});
        }
    }
    return std::nullopt;
}

std::optional<Failure> milled_slots(const Inputs& in, std::size_t index, Model& model) {
    const DrillFile& file = file_of(in, index);
    for (const WrittenSlot& slot : file.slots) {
        const auto tool = std::find_if(file.tools.begin(), file.tools.end(),
                                       [&](const WrittenTool& t) { return t.number == slot.tool; });
        if (tool == file.tools.end() || tool->diameter <= 0) {
            return Failure{ErrorKind::InvalidArgument, line_place(in, slot.line, index), ""};
        }
        model.milled.push_back(
            {index, slot.line, slot.tool, diameter_in(file, *tool, *in.starter_unit)});
    }
    return std::nullopt;
}

std::optional<Failure> mill_groups(const Inputs& in, Model& model) {
    MillUses uses;
    if (auto bad = mill_uses(in, model, uses)) {
        return bad;
    }
    const LengthUnit program = *in.starter_unit;
    const bool two_files = in.second.has_value();
    std::vector<Group> groups;
    std::vector<std::size_t> moved(model.groups.size());
    auto mill = uses.begin();
    const auto per = static_cast<double>(tenths_per(program));
    for (std::size_t g = 0; g <= model.groups.size(); ++g) {
        // A mill goes before the first drill wider than it; of one size the drill first.
        while (mill != uses.end() && (g == model.groups.size() ||
                                      mill->first < tenths_of(model.groups[g].diameter, program))) {
            const auto& [size, use] = *mill;
            groups.push_back({static_cast<double>(size) / per, tool_names(use.tools, two_files),
                              use.cuts, use.mill->number, true});
            ++mill;
        }
        if (g < model.groups.size()) {
            moved[g] = groups.size();
            groups.push_back(model.groups[g]);
        }
    }
    for (ReadHole& hole : model.holes) {
        hole.group = moved[hole.group];
    }
    model.groups = std::move(groups);
    return std::nullopt;
}

void expect_cut(Program& program, const Shown& plunge, LengthUnit unit,
                std::vector<Shown>& reached) {
    program.expect(content_of(MillBefore));
    const double tolerance = unit == LengthUnit::Inch ? 0.001 / 25.4 : 0.001;
    double at_x = value_of(plunge.x);
    double at_y = value_of(plunge.y);
    while (program.next_starts_with("G1 ") || program.next_starts_with("G2 ") ||
           program.next_starts_with("G3 ")) {
        const std::string line = program.next_line();
        const auto words = move_words(line);
        REQUIRE(words.contains('X') && words.contains('Y'));
        const double x = std::strtod(words.at('X').c_str(), nullptr);
        const double y = std::strtod(words.at('Y').c_str(), nullptr);
        if (line[1] == '1') {
            REQUIRE(words.size() == 2);
        } else {
            REQUIRE(words.size() == 4 && words.contains('I') && words.contains('J'));
            const double centre_x = at_x + std::strtod(words.at('I').c_str(), nullptr);
            const double centre_y = at_y + std::strtod(words.at('J').c_str(), nullptr);
            const double from = std::hypot(at_x - centre_x, at_y - centre_y);
            const double to = std::hypot(x - centre_x, y - centre_y);
            REQUIRE(std::fabs(from - to) <= tolerance * (1 + 1e-9));
        }
        reached.push_back({words.at('X'), words.at('Y')});
        at_x = x;
        at_y = y;
    }
    program.expect(content_of(MillAfter));
    program.expect("\r\n");
}

} // namespace drillpath::fuzz
