#include "read/drill_list_reader.h"

#include "common/number_text.h"
#include "common/text_lines.h"
#include "read/file_kind.h"
#include "read/hole_line.h"
#include "read/scale_factor.h"

#include <algorithm>

namespace drillpath {

ConversionError too_many_holes(std::string place) {
    return ConversionError(ErrorKind::SubscriptOutOfRange, std::move(place),
                           "a hole beyond the first " + std::to_string(MaxHoles) + "; at most " +
                               std::to_string(MaxHoles) +
                               " can be drilled in one run: split the drill list");
}

std::string received_text(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 16);
    TextLines lines(bytes);
    while (const auto line = lines.next()) {
        text.append(*line);
        text.append("\r\n");
    }
    return text;
}

DrillList read_drill_list(std::string_view bytes, float factor, const std::string& name) {
    DrillList list;
    list.received.reserve(bytes.size() + bytes.size() / 16);
    // At most one hole a line, and never more than one too many.
    const auto lines_in = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
    list.holes.reserve(std::min<std::size_t>(lines_in + 1, MaxHoles + 1));
    TextLines lines(bytes);
    while (const auto line = lines.next()) {
        list.received.append(*line);
        list.received.append("\r\n");
        if (line->empty() || line->front() != 'X') {
            continue;
        }
        const auto place = [&] { return line_place(name, lines.number()); };
        if (list.holes.size() == MaxHoles) {
            list.failure = too_many_holes(place());
            return list;
        }
        try {
            list.holes.push_back(
                {scan_hole_line(*line, factor), static_cast<std::uint32_t>(lines.number())});
        } catch (const ConversionError& bad) {
            list.failure =
                ConversionError(bad.kind(), place(), quoted_excerpt(*line) + ": " + bad.reason());
            return list;
        }
    }
    return list;
}

void refuse_unlikely_board(const std::vector<ListedHole>& holes, std::string_view bytes,
                           const std::string& name, std::optional<LengthUnit> unit) {
    if (holes.empty()) {
        return;
    }
    const Extents box = extents_of(holes, [](const ListedHole& hole) { return hole.at; });
    const double span = std::max(static_cast<double>(box.max_x) - box.min_x,
                                 static_cast<double>(box.max_y) - box.min_y);
    const double most =
        MostBoardMillimetres / rules_of(unit.value_or(LengthUnit::Millimetre)).millimetres;
    if (!(span > most) || !shows_excellon_signs(bytes)) {
        return;
    }
    const std::string in_unit = unit ? " " + std::string(unit_symbol(*unit)) : std::string();
    throw ConversionError(ErrorKind::InvalidArgument, name,
                          "read as a legacy list, its holes span " + fixed_text(span, 1) + in_unit +
                              ", more than a board's 1 m, and it shows signs of an "
                              "Excellon file: choose the multiplier \"" +
                              std::string(FromTheFile) + "\" or state its format (--file-format)");
}

} // namespace drillpath
