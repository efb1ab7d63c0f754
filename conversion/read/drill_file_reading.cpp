#include "read/drill_file_reading.h"

#include "common/comment_text.h"
#include "common/conversion_error.h"
#include "common/number_text.h"
#include "common/plain_text.h"
#include "common/text_lines.h"
#include "common/words.h"
#include "cut/drilled_slot.h"
#include "cut/tool_path.h"
#include "read/drill_list_reader.h"
#include "read/excellon_format.h"
#include "read/excellon_reader.h"
#include "read/file_kind.h"
#include "read/reading_report.h"
#include "read/scale_factor.h"

#include <map>
#include <unordered_map>

namespace drillpath {

namespace {

// The line by which an M48 header names its unit, as the reader reads its lines: a quick look,
// so that a legacy list costs no second reading.
std::optional<std::string_view> header_unit_line(std::string_view bytes) {
    TextLines lines(bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes);
    bool in_header = false;
    while (const auto raw = lines.next()) {
        const std::string_view line = trimmed(*raw);
        if (line == "M48" || line.starts_with("M48 ") || line.starts_with("% M48")) {
            const std::string_view rest = trimmed(line.substr(line.find("M48") + 3));
            if (line != "M48" && excellon::names_unit(rest)) {
                return rest;
            }
            in_header = true;
        } else if (in_header && (line == "%" || line == "M95")) {
            return std::nullopt;
        } else if (in_header && excellon::names_unit(line)) {
            return line;
        } else if (!line.empty() && (line.front() == 'X' || line.front() == 'Y')) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

bool header_names_unit(std::string_view bytes) {
    return header_unit_line(bytes).has_value();
}

// Whether a unit line declares the zero rule beside the unit ("INCH,LZ"; M72 alone does not).
bool declares_zero_rule(std::string_view line) {
    try {
        const auto declared = excellon::unit_line(line.substr(0, line.find_first_of(Blanks)));
        return declared && declared->zeros;
    } catch (const ConversionError&) {
        return false;
    }
}

void check_written(double read, float value, double step, LengthUnit program, char letter,
                   const std::string& place) {
    if (written_differs(read, value, step, rules_of(program).kept_difference)) {
        throw ConversionError(ErrorKind::Overflow, place,
                              std::string(1, letter) + " " + fixed_text(read, 6) + " " +
                                  std::string(unit_symbol(program)) +
                                  " cannot be written as read: seven significant digits make "
                                  "it " +
                                  float_text(value));
    }
}

// The diameter of a slot's tool; a slot with none cannot be made.
double slot_width(const DrillSlot& slot, const std::map<int, double>& diameters,
                  const std::string& name) {
    const auto tool = diameters.find(slot.tool);
    const double diameter = tool == diameters.end() ? 0.0 : tool->second;
    if (!(diameter > 0)) {
        throw ConversionError(ErrorKind::InvalidArgument, line_place(name, slot.line),
                              "a slot with no tool of a known diameter: its width is unknown");
    }
    return diameter;
}

std::map<int, double> tool_diameters(const ExcellonReading& reading) {
    std::map<int, double> diameters;
    for (const DrillTool& tool : reading.report.tools) {
        diameters[tool.number] = tool.diameter;
    }
    return diameters;
}

// What the file says of the copper of each tool's holes; a hole with no tool has the file's.
std::unordered_map<int, Plating> tool_platings(const ExcellonReading& reading) {
    std::unordered_map<int, Plating> platings{{0, reading.report.plating}};
    for (const DrillTool& tool : reading.report.tools) {
        platings[tool.number] = tool.plating;
    }
    return platings;
}

// Each straight slot's plunges as holes after the file's own, in their order: the slot's drill
// loaded on both sides at every plunge but the two ends.
void drill_slots(ExcellonReading& reading, const std::map<int, double>& diameters,
                 const std::string& name, double under) {
    for (const DrillSlot& slot : reading.slots) {
        const auto& moves = slot.path.moves;
        if (moves.size() > 1 || (moves.size() == 1 && moves.front().kind != MoveKind::Line)) {
            throw ConversionError(ErrorKind::InvalidArgument, line_place(name, slot.line),
                                  "a route of more than one straight line: only a straight slot "
                                  "is drilled; a curved one can be milled (--slots mill) or "
                                  "left out (--slots leave)");
        }
        const double diameter = slot_width(slot, diameters, name);
        // A smaller bit leaves a higher ridge between two plunges.
        const double drill = diameter > under ? diameter - under : diameter;
        const Point end = moves.empty() ? slot.path.start : moves.front().to;
        // Beyond MaxHoles the reading is refused, naming this slot's line.
        const std::size_t room =
            reading.holes.size() <= MaxHoles ? MaxHoles - reading.holes.size() : 0;
        for (const Point at : slot_plunges(slot.path.start, end, drill, room)) {
            reading.holes.push_back({at.x, at.y, slot.tool, slot.line, 0, 0});
        }
    }
}

// The slots to be milled, each times the sign: a sign of -1 turns the board a half turn.
std::vector<DrillSlot> milled_slots(const ExcellonReading& reading,
                                    const std::map<int, double>& diameters, const std::string& name,
                                    float sign) {
    std::vector<DrillSlot> slots;
    slots.reserve(reading.slots.size());
    for (const DrillSlot& slot : reading.slots) {
        slot_width(slot, diameters, name);
        slots.push_back({transformed(slot.path, {sign, 0, 0, sign, 0, 0}), slot.tool, slot.line});
    }
    return slots;
}

} // namespace

ReadHoles read_own_format(std::string_view bytes, const std::string& name, LengthUnit program,
                          float sign, const excellon::StatedFormat& stated, SlotMode slot_mode,
                          double slot_drill_under) {
    return holes_of_reading(
        read_excellon(bytes, name, program, stated, true), name,
        {program, sign, slot_mode, slot_drill_under},
        [program](const ExcellonReport& report) { return report_lines(report, program); });
}

ReadHoles holes_of_reading(ExcellonReading reading, const std::string& name,
                           const HoleMaking& making, const ReadingWords& words) {
    const LengthUnit program = making.program;
    const float sign = making.sign;
    const SlotMode slot_mode = making.slot_mode;
    const std::map<int, double> diameters = tool_diameters(reading);
    if (slot_mode == SlotMode::Drill) {
        drill_slots(reading, diameters, name, making.slot_drill_under);
    }
    if (reading.holes.size() > MaxHoles) {
        throw too_many_holes(line_place(name, reading.holes[MaxHoles].line));
    }
    const auto platings = tool_platings(reading);
    ReadHoles read;
    read.holes.reserve(reading.holes.size());
    for (const DrillHole& hole : reading.holes) {
        const auto x = to_single(hole.x * sign);
        const auto y = to_single(hole.y * sign);
        if (!x || !y) {
            throw ConversionError(ErrorKind::Overflow, line_place(name, hole.line),
                                  "a coordinate that the sign takes beyond the range of numbers");
        }
        check_written(hole.x * sign, *x, hole.x_step, program, 'X', line_place(name, hole.line));
        check_written(hole.y * sign, *y, hole.y_step, program, 'Y', line_place(name, hole.line));
        read.holes.push_back({{*x, *y},
                              static_cast<std::uint32_t>(hole.line),
                              hole.tool,
                              0,
                              platings.at(hole.tool)});
    }
    read.diameters = diameters;
    // The slots drilled or milled are not left out: the report says how they are made.
    std::vector<std::size_t> made;
    if (slot_mode != SlotMode::Leave) {
        made = std::move(reading.report.slot_lines);
        reading.report.slot_lines.clear();
    }
    if (slot_mode == SlotMode::Mill) {
        read.slots = milled_slots(reading, diameters, name, sign);
    }
    read.report = words(reading.report);
    read.comments = slot_comments(reading.report);
    read.left_slot_lines = std::move(reading.report.slot_lines);
    if (!made.empty()) {
        const bool drilled = slot_mode == SlotMode::Drill;
        const std::string how =
            count_of(made.size(), "slot", "slots") +
            (drilled ? " drilled along the centre line, both ends first, then always halfway "
                       "between two plunges"
                     : " milled");
        read.report.push_back(how + ": " + line_list(made, 1000) +
                              (drilled ? "; milling them is kinder to the drill" : ""));
        read.comments.push_back(comment_line(how + ": " + line_list(made, 20)));
    }
    if (slot_mode == SlotMode::Drill) {
        read.drilled_slot_lines = std::move(made);
    }
    return read;
}

FormatDeclaration format_declaration(std::string_view bytes, const std::string& name,
                                     LengthUnit program) {
    if (drill_file_kind(bytes) == DrillFileKind::GerberDrill) {
        // Its number format and unit are Gerber's own: the reader refuses a file without them.
        return {true, std::nullopt};
    }
    const auto unit_line = header_unit_line(bytes);
    if (!unit_line) {
        return {};
    }
    try {
        // A file of routes alone declares its format as cleanly as one of holes.
        const ExcellonReport report = read_excellon(bytes, name, program, {}, true).report;
        return {report.unit_in_header && report.form_declared && report.assumptions.empty(),
                std::nullopt};
    } catch (const ConversionError& error) {
        if (declares_zero_rule(*unit_line) && error.place().starts_with(name + " line ")) {
            return {false, error};
        }
        return {};
    }
}

bool declares_format_cleanly(std::string_view bytes, const std::string& name, LengthUnit program) {
    return format_declaration(bytes, name, program).clean;
}

namespace {

// What a file's header declares its unit by ("INCH in the header"), where it reads cleanly so.
std::optional<std::string> declared_unit(std::string_view bytes, const std::string& name,
                                         std::optional<LengthUnit> program) {
    if (!header_names_unit(bytes)) {
        return std::nullopt;
    }
    try {
        const ExcellonReading reading =
            read_excellon(bytes, name, program.value_or(LengthUnit::Millimetre));
        if (!reading.report.unit_in_header) {
            return std::nullopt;
        }
        return reading.report.unit_from;
    } catch (const ConversionError&) {
        return std::nullopt;
    }
}

} // namespace

std::string format_hint(std::string_view bytes, const std::string& name,
                        std::optional<LengthUnit> program) {
    const auto unit = declared_unit(bytes, name, program);
    if (!unit) {
        return {};
    }
    return name + " declares its own format (" + *unit + "): the multiplier \"" +
           std::string(FromTheFile) + "\" reads it by that";
}

ConversionError with_format_advice(const ConversionError& error, std::string_view bytes,
                                   const std::string& name, std::optional<LengthUnit> program) {
    constexpr std::string_view smaller = "choose a smaller multiplier";
    if (!error.reason().ends_with(smaller)) {
        return error;
    }
    const auto unit = declared_unit(bytes, name, program);
    if (!unit) {
        return error;
    }
    const std::string_view reason = error.reason();
    return ConversionError(error.kind(), error.place(),
                           std::string(reason.substr(0, reason.size() - smaller.size())) +
                               "the file declares its own format (" + *unit +
                               "): choose the multiplier \"" + std::string(FromTheFile) + "\"");
}

} // namespace drillpath
