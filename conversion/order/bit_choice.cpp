#include "order/bit_choice.h"

#include "common/comment_text.h"
#include "common/conversion_error.h"
#include "common/number_text.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace drillpath {

namespace {

constexpr double MostTolerance = 10;

// "+0.10", "-0.07", "±0.00": how much a bit is larger than a hole, in the program's unit.
std::string difference_text(std::int64_t tenth_microns, LengthUnit unit) {
    const char* sign = tenth_microns > 0 ? "+" : tenth_microns < 0 ? "-" : "±";
    const std::string length = bit_length_text(std::llabs(tenth_microns), unit);
    return sign + length.substr(0, length.find(' '));
}

std::string reach_text(const BitTolerance& tolerance, LengthUnit unit) {
    return bit_length_text(to_tenth_microns(tolerance.under, unit), unit) + " smaller to " +
           bit_length_text(to_tenth_microns(tolerance.over, unit), unit) + " larger";
}

// A size no drill reaches, with the nearest drills on either side.
struct Unreached {
    const ToolGroup* size;
    std::int64_t tenth_microns;
    const Bit* smaller;
    const Bit* larger;
};

std::string unreached_text(const Unreached& u, LengthUnit unit, bool several_files) {
    std::string text = bit_length_text(u.tenth_microns, unit) + " (" +
                       file_tools_text(u.size->file_tools, several_files) + ", " +
                       count_of(u.size->holes.size(), "hole", "holes") + "; ";
    if (!u.smaller && !u.larger) {
        return text + "no drill)";
    }
    text += "nearest ";
    for (const Bit* near : {u.smaller, u.larger}) {
        if (near) {
            text += (near == u.larger && u.smaller ? ", " : "") + bit_name(*near) + " " +
                    difference_text(near->size - u.tenth_microns, unit);
        }
    }
    return text + ")";
}

} // namespace

std::string bit_name(const Bit& bit) {
    return bit.number != 0 ? "T" + std::to_string(bit.number) + " " + bit.written : bit.written;
}

const Bit* mill_for(const std::vector<Bit>& bits, std::int64_t width) {
    const Bit* chosen = nullptr;
    for (const Bit& bit : bits) {
        if (bit.mill && bit.size <= width && (!chosen || bit.size > chosen->size)) {
            chosen = &bit;
        }
    }
    return chosen;
}

BitTolerance default_bit_tolerance(LengthUnit unit) {
    return {rules_of(unit).bit_under, rules_of(unit).bit_over};
}

BitTolerance bit_tolerance_from_text(std::string_view text, const std::string& place) {
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos) {
        throw ConversionError(ErrorKind::TypeMismatch, place,
                              quoted_excerpt(text) +
                                  ": two numbers with a comma between them, how much smaller and "
                                  "how much larger a bit may be: 0.05,0.15");
    }
    const BitTolerance tolerance{number_from_text(text.substr(0, comma), place),
                                 number_from_text(text.substr(comma + 1), place)};
    for (const double limit : {tolerance.under, tolerance.over}) {
        if (!(limit >= 0 && limit <= MostTolerance)) {
            throw ConversionError(ErrorKind::InvalidArgument, place,
                                  quoted_excerpt(text) +
                                      ": each limit runs from 0 to 10 in the program's unit");
        }
    }
    return tolerance;
}

std::string bit_length_text(std::int64_t tenth_microns, LengthUnit unit) {
    const UnitRules& rules = rules_of(unit);
    std::string text = fixed_text(from_tenth_microns(tenth_microns, unit), rules.bit_decimals);
    const std::size_t shortest = text.find('.') + 1 + rules.bit_least_decimals;
    while (text.size() > shortest && text.back() == '0') {
        text.pop_back();
    }
    return text + " " + std::string(unit_symbol(unit));
}

BitChoice drill_with_bits(const std::vector<ToolGroup>& sizes, const std::vector<Bit>& bits,
                          BitTolerance tolerance, LengthUnit unit, bool several_files,
                          const std::string& bits_name, LargeHoles large) {
    std::vector<const Bit*> drills;
    for (const Bit& bit : bits) {
        if (!bit.mill) {
            drills.push_back(&bit);
        }
    }
    std::sort(drills.begin(), drills.end(),
              [](const Bit* a, const Bit* b) { return a->size < b->size; });
    const std::int64_t under = to_tenth_microns(tolerance.under, unit);
    const std::int64_t over = to_tenth_microns(tolerance.over, unit);

    BitChoice choice;
    choice.report.push_back("bits from " + bits_name + ": each size drilled with the nearest " +
                            "from " + reach_text(tolerance, unit) + ", a tie to the larger");
    choice.comments.push_back(comment_line("bits from " + bits_name +
                                           ", each size drilled with the nearest from " +
                                           reach_text(tolerance, unit)));
    std::map<std::int64_t, ToolGroup> by_bit;
    std::vector<Unreached> unreached;
    for (const ToolGroup& size : sizes) {
        const std::int64_t wanted = to_tenth_microns(size.diameter, unit);
        const auto above =
            std::lower_bound(drills.begin(), drills.end(), wanted,
                             [](const Bit* b, std::int64_t s) { return b->size < s; });
        const Bit* larger = above == drills.end() ? nullptr : *above;
        const Bit* smaller = above == drills.begin() ? nullptr : *(above - 1);
        const Bit* bit = larger && larger->size - wanted <= over ? larger : nullptr;
        if (smaller && wanted - smaller->size <= under &&
            (!bit || wanted - smaller->size < bit->size - wanted)) {
            bit = smaller;
        }
        if (!bit) {
            const Bit* mill = large == LargeHoles::Mill ? mill_for(bits, wanted) : nullptr;
            if (!mill) {
                unreached.push_back({&size, wanted, smaller, larger});
                continue;
            }
            choice.milled.push_back({size, *mill});
            for (const FileTool& tool : size.file_tools) {
                const std::string used =
                    file_tool_name(tool, several_files) + " " + bit_length_text(wanted, unit) +
                    ", " + count_of(tool.holes, "hole", "holes") +
                    ", no drill in reach → milled with " + bit_name(*mill) + " mill";
                choice.report.push_back(used);
                choice.comments.push_back(comment_line(used));
            }
            continue;
        }
        ToolGroup& group = by_bit[bit->size];
        group.diameter = from_tenth_microns(bit->size, unit);
        group.tool = bit->number;
        group.file_tools.insert(group.file_tools.end(), size.file_tools.begin(),
                                size.file_tools.end());
        group.holes.insert(group.holes.end(), size.holes.begin(), size.holes.end());
        const std::string difference = difference_text(bit->size - wanted, unit);
        for (const FileTool& tool : size.file_tools) {
            const std::string used =
                file_tool_name(tool, several_files) + " " + bit_length_text(wanted, unit) + ", " +
                count_of(tool.holes, "hole", "holes") + " → bit " + bit_name(*bit);
            choice.report.push_back(used + " (" + difference + ")");
            choice.comments.push_back(comment_line(used + ", " + difference));
        }
    }
    if (!unreached.empty()) {
        std::string reason = count_of(unreached.size(), "drill size has", "drill sizes have") +
                             " no drill from " + reach_text(tolerance, unit) + ": ";
        for (std::size_t i = 0; i < unreached.size(); ++i) {
            reason += (i == 0 ? "" : "; ") + unreached_text(unreached[i], unit, several_files);
        }
        const std::string bits_or_mills = large == LargeHoles::Mill ? "drills or mills" : "bits";
        const bool millable =
            large != LargeHoles::Mill &&
            std::any_of(unreached.begin(), unreached.end(), [&bits](const Unreached& u) {
                return mill_for(bits, u.tenth_microns) != nullptr;
            });
        throw ConversionError(ErrorKind::InvalidArgument, bits_name,
                              reason + "; add " + bits_or_mills + " to " + bits_name +
                                  " or widen the bit tolerance" +
                                  (millable ? "; or mill those a mill of " + bits_name +
                                                  " fits: --large-holes mill (Mill large holes)"
                                            : ""));
    }
    for (auto& [size, group] : by_bit) {
        std::sort(group.file_tools.begin(), group.file_tools.end(),
                  [](const FileTool& a, const FileTool& b) {
                      return std::pair(a.file, a.number) < std::pair(b.file, b.number);
                  });
        choice.groups.push_back(std::move(group));
    }
    return choice;
}

} // namespace drillpath
