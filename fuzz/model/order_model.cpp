#include "order_model.h"

#include "invariant.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>

namespace drillpath::fuzz {

namespace {

// The model's own limit, like MostHoles.
constexpr double LargestKey = 999909999.0;

double key_of(float x, float y) {
    return static_cast<double>(x) * 100000.0 + y;
}

// Each hole's size: its tool's diameter in tenths of a micrometre; 0 for none.
std::vector<std::int64_t> hole_sizes(const Inputs& in, const Model& model) {
    const LengthUnit program = *in.starter_unit;
    const std::vector<std::map<int, double>> diameters = {diameters_of(*in.file, program),
                                                          diameters_of(*in.second, program)};
    std::vector<std::int64_t> sizes;
    for (const ReadHole& hole : model.holes) {
        const auto tool = diameters[hole.file].find(hole.tool);
        sizes.push_back(tool == diameters[hole.file].end() ? 0 : tenths_of(tool->second, program));
    }
    return sizes;
}

// The hole among the first `first` that stands for hole `i`: the nearest not yet taken of its
// size, of two as near the one read first; `first` where there is none.
std::size_t same_hole(const Model& model, std::size_t first, std::size_t i,
                      const std::vector<std::int64_t>& sizes, const std::vector<bool>& taken,
                      LengthUnit program) {
    const ReadHole& hole = model.holes[i];
    std::size_t same = first;
    double nearest = 100;
    for (std::size_t k = 0; k < first; ++k) {
        // Places far beyond a whole number type's range still compare, as doubles.
        const auto per = static_cast<double>(tenths_per(program));
        const double dx = std::nearbyint(model.holes[k].x * per) - std::nearbyint(hole.x * per);
        const double dy = std::nearbyint(model.holes[k].y * per) - std::nearbyint(hole.y * per);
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
    return same;
}

// What the report and the program say of the holes of file 2 drilled once.
void tell_merged(const Inputs& in, const std::vector<std::size_t>& left_out, Model& model) {
    const std::string holes = count_text(left_out.size(), "hole", "holes");
    model.merge_report =
        holes + " of file 2 (" + std::string(SecondName) + ", " + line_list(left_out, 50) + ") " +
        (left_out.size() == 1 ? "is a hole" : "are holes") + " of file 1 (" +
        std::string(in.naming.drill_list) + ") too, of the same size within 1 µm: drilled once";
    model.merge_comment = "(" + holes + " of file 2 drilled once, as file 1 holds them too: " +
                          line_list(left_out, 20) + ")";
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

std::string tool_name(const FileToolKey& tool, bool two_files) {
    return (two_files ? std::to_string(tool.first + 1) + ":T" : std::string("T")) +
           std::to_string(tool.second);
}

// The holes and the file tools of each diameter, the smallest first.
using ByDiameter = std::map<double, std::pair<std::vector<std::size_t>, std::vector<FileToolKey>>>;

// The holes by their tools' diameters, or the failure of the first without a tool or a diameter.
std::optional<Failure> holes_by_diameter(const Inputs& in, const Model& model,
                                         ByDiameter& by_diameter) {
    const LengthUnit program = *in.starter_unit;
    std::vector<std::map<int, double>> diameters = {diameters_of(*in.file, program)};
    if (in.second) {
        diameters.push_back(diameters_of(*in.second, program));
    }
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
    return std::nullopt;
}

// A group for each diameter.
void groups_by_diameter(const ByDiameter& by_diameter, bool two_files, Model& model) {
    for (auto& [diameter, members] : by_diameter) {
        const auto& [holes, tools] = members;
        for (const std::size_t i : holes) {
            model.holes[i].group = model.groups.size();
        }
        model.groups.push_back({diameter, tool_names(tools, two_files), holes.size()});
    }
}

// By the drill's size: the drill and the sizes it takes, in rising order.
using ByBit = std::map<std::int64_t, std::pair<const WrittenBit*, std::vector<double>>>;

// The drill each size takes, and each file tool's bit; or the failure of the sizes none reaches.
std::optional<Failure> bits_by_size(const Inputs& in, const ByDiameter& by_diameter, ByBit& by_bit,
                                    Model& model) {
    const LengthUnit program = *in.starter_unit;
    const bool two_files = in.second.has_value();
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
    return std::nullopt;
}

// A group for each drill, its sizes' holes ranked in rising size, then reading order.
void groups_by_bit(const Inputs& in, const ByBit& by_bit, ByDiameter& by_diameter, Model& model) {
    const LengthUnit program = *in.starter_unit;
    const bool two_files = in.second.has_value();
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
}

// The holes of group `group` in the order they are handed to the drilling order (reading order
// but for bits that drill several sizes); without groups, every hole.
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

// The serpentine order: by key, equal keys in reverse reading order, a new column wherever X
// exceeds every X before it, every second column backwards.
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

} // namespace

std::string tool_names(std::vector<FileToolKey> tools, bool two_files) {
    std::sort(tools.begin(), tools.end());
    std::string names;
    for (const FileToolKey& tool : tools) {
        names += (names.empty() ? "" : " ") + tool_name(tool, two_files);
    }
    return names;
}

void merge_same_holes(const Inputs& in, Model& model) {
    const LengthUnit program = *in.starter_unit;
    const std::size_t first = model.holes_of_file.front();
    const std::vector<std::int64_t> sizes = hole_sizes(in, model);
    std::vector<bool> taken(first, false);
    std::vector<ReadHole> kept(model.holes.begin(),
                               model.holes.begin() + static_cast<std::ptrdiff_t>(first));
    std::vector<std::size_t> left_out;
    for (std::size_t i = first; i < model.holes.size(); ++i) {
        const ReadHole& hole = model.holes[i];
        const std::size_t same = same_hole(model, first, i, sizes, taken, program);
        if (same < first) {
            taken[same] = true;
            left_out.push_back(hole.line);
        } else {
            kept.push_back(hole);
        }
    }
    if (!left_out.empty()) {
        tell_merged(in, left_out, model);
    }
    for (std::size_t i = 0; i < kept.size(); ++i) {
        kept[i].rank = i;
    }
    model.holes = std::move(kept);
}

std::optional<Failure> tool_groups(const Inputs& in, Model& model) {
    ByDiameter by_diameter;
    if (auto bad = holes_by_diameter(in, model, by_diameter)) {
        return bad;
    }
    if (!in.bits) {
        groups_by_diameter(by_diameter, in.second.has_value(), model);
        return std::nullopt;
    }
    model.with_bits = true;
    ByBit by_bit;
    if (auto bad = bits_by_size(in, by_diameter, by_bit, model)) {
        return bad;
    }
    groups_by_bit(in, by_bit, by_diameter, model);
    return std::nullopt;
}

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

void check_groups_drilled(const DrillPath* path, const HolesPart& part, const Model& model,
                          DrillOrder order) {
    std::size_t begin = 0;
    for (std::size_t group = 0; group < part.group_ends.size(); ++group) {
        const std::size_t end = part.group_ends[group];
        if (!model.groups.empty() && model.groups[group].mill) {
            begin = end;
            continue;
        }
        std::vector<ReadHole> own;
        std::vector<ReadHole> plunges;
        for (const ReadHole& hole : group_holes(model, group)) {
            (hole.plunge ? plunges : own).push_back(hole);
        }
        REQUIRE(end - begin == own.size() + plunges.size());
        const auto from = static_cast<std::ptrdiff_t>(begin);
        const auto middle = static_cast<std::ptrdiff_t>(begin + own.size());
        if (!own.empty()) {
            if (path) {
                check_order({path->holes.begin() + from, path->holes.begin() + middle}, own, order);
            }
            check_written_order({part.holes.begin() + from, part.holes.begin() + middle}, own,
                                order);
        }
        for (std::size_t i = 0; i < plunges.size(); ++i) {
            const std::size_t at = begin + own.size() + i;
            if (path) {
                REQUIRE(same(path->holes[at], plunges[i].x, plunges[i].y));
            }
            REQUIRE(shows(part.holes[at].x, plunges[i].x) && shows(part.holes[at].y, plunges[i].y));
        }
        begin = end;
    }
}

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
        REQUIRE(group.tool == model.groups[i].tool);
        REQUIRE(group.diameter == model.groups[i].diameter && group.diameter > 0);
        REQUIRE(group.mill == model.groups[i].mill);
        // Rising in size; a mill after the drill of its own size.
        REQUIRE(i == 0 || group.diameter > path.groups[i - 1].diameter ||
                (group.diameter == path.groups[i - 1].diameter && group.mill &&
                 !path.groups[i - 1].mill));
    }
}

std::size_t check_merge_and_bits_report(const std::vector<std::string>& report, std::size_t at,
                                        const Model& model, std::size_t changes) {
    if (!model.merge_report.empty()) {
        REQUIRE(at < changes);
        REQUIRE(report[at++] == model.merge_report);
    }
    if (model.with_bits) {
        REQUIRE(at < changes);
        REQUIRE(report[at++].starts_with("bits from Bits.cfg: each size drilled with the nearest "
                                         "from "));
        for (const BitUse& use : model.bit_uses) {
            REQUIRE(at < changes);
            const std::string& line = report[at++];
            REQUIRE(line.starts_with(use.file_tool + " "));
            REQUIRE(line.find(" → bit " + use.bit + " (") != std::string::npos);
        }
    }
    return at;
}

} // namespace drillpath::fuzz
