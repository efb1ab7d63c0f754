#include "read/excellon_tools.h"

#include "read/excellon_codes.h"

#include <optional>
#include <string>

namespace drillpath::excellon {

namespace {

constexpr int MaxToolNumber = 9999;

// The index of tool `number` in the report, listed now if it is new.
std::size_t tool_index(ReaderState& reader, int number) {
    auto& tools = reader.out.report.tools;
    const auto [known, added] = reader.tools.indices.try_emplace(number, tools.size());
    if (added) {
        tools.push_back(DrillTool{number, 0, reader.line.number, 0});
    }
    return known->second;
}

[[noreturn]] void redefined(const ReaderState& reader, const DrillTool& tool) {
    fail(reader, ErrorKind::InvalidArgument,
         "tool " + std::to_string(tool.number) +
             " is defined again with another diameter (first on line " + std::to_string(tool.line) +
             ")");
}

double diameter(const ReaderState& reader, std::string_view text, LengthUnit unit) {
    try {
        return read_decimal_length(text, 'C', unit, reader.source.program);
    } catch (const ConversionError& bad) {
        fail(reader, bad.kind(), bad.reason());
    }
}

void define(ReaderState& reader, std::size_t index, std::string_view size) {
    DrillTool& tool = reader.out.report.tools[index];
    auto& pending_diameters = reader.tools.pending_diameters;
    const auto pending = pending_diameters.find(index);
    if (!reader.unit.unit) {
        // Resolved by the unit declared next: the header may name its unit after the tools.
        diameter(reader, size, LengthUnit::Millimetre);
        if (pending != pending_diameters.end() && pending->second != size) {
            redefined(reader, tool);
        }
        pending_diameters[index] = size;
        return;
    }
    const double value = diameter(reader, size, *reader.unit.unit);
    if (tool.diameter != 0 && tool.diameter != value) {
        redefined(reader, tool);
    }
    tool.diameter = value;
}

// KiCad writes a tool's aperture attribute on the line before its definition.
void take_aperture(ReaderState& reader, DrillTool& tool) {
    if (reader.tools.aperture_line != 0 && reader.tools.aperture_line + 1 == reader.line.number) {
        tool.plating = reader.tools.aperture;
    }
}

} // namespace

void tool_line(ReaderState& reader, const Words& found, bool selects) {
    const auto number = code_number(found.front().text);
    if (!number || *number > MaxToolNumber) {
        fail(reader, ErrorKind::TypeMismatch,
             "a tool number that is no whole number from 0 to " + std::to_string(MaxToolNumber));
    }
    std::optional<std::string_view> size;
    for (std::size_t i = 1; i < found.count; ++i) {
        const Word& word = found.word[i];
        if (std::string_view("BCFHSZ").find(word.letter) == std::string_view::npos) {
            not_understood(reader);
        }
        if (word.letter == 'C') {
            size = word.text;
        }
    }
    if (*number == 0) {
        if (size) {
            fail(reader, ErrorKind::TypeMismatch, "T0 selects no tool and cannot have a diameter");
        }
        reader.tools.selected = 0;
        reader.tools.index = 0;
        return;
    }
    const std::size_t index = tool_index(reader, *number);
    if (size) {
        define(reader, index, *size);
        take_aperture(reader, reader.out.report.tools[index]);
    }
    if (selects) {
        reader.tools.selected = *number;
        reader.tools.index = index;
    }
}

void commented_tool(ReaderState& reader, const CommentTool& tool) {
    if (tool.number == 0 || tool.number > MaxToolNumber) {
        return;
    }
    if (tool.plating != Plating::Unknown) {
        reader.tools.comment_platings.try_emplace(tool.number, tool.plating);
    }
    try {
        double size = read_decimal_length(tool.size, 'T', tool.unit, reader.source.program);
        reader.tools.comment_sizes.try_emplace(tool.number, tool.mils ? size / 1000 : size);
    } catch (const ConversionError&) {
        // A comment that gives no size in a form the reader knows gives none.
    }
}

void attributed_plating(ReaderState& reader, const PlatingComment& plating) {
    if (plating.of_file) {
        reader.out.report.plating = plating.plating;
    } else {
        reader.tools.aperture = plating.plating;
        reader.tools.aperture_line = reader.line.number;
    }
}

void define_pending(ReaderState& reader, LengthUnit unit) {
    for (const auto& [index, text] : reader.tools.pending_diameters) {
        reader.out.report.tools[index].diameter = diameter(reader, text, unit);
    }
    reader.tools.pending_diameters.clear();
}

} // namespace drillpath::excellon
