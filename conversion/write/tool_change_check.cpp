#include "write/tool_change_check.h"

#include "common/conversion_error.h"
#include "common/text_lines.h"
#include "write/gcode_words.h"
#include "write/touch_line.h"

#include <algorithm>
#include <cctype>

namespace drillpath {

namespace {

bool is_field_character(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

// The first "{name}" of a line that is none of the fields, or nothing.
std::string_view unknown_field(std::string_view line) {
    for (std::size_t open = line.find('{'); open != std::string_view::npos;
         open = line.find('{', open + 1)) {
        std::size_t end = open + 1;
        while (end < line.size() && is_field_character(line[end])) {
            ++end;
        }
        if (end == open + 1 || end == line.size() || line[end] != '}') {
            continue;
        }
        const std::string_view field = line.substr(open, end + 1 - open);
        if (std::find(std::begin(ToolChangeFields), std::end(ToolChangeFields), field) ==
            std::end(ToolChangeFields)) {
            return field;
        }
    }
    return {};
}

} // namespace

std::string numbers_for_fields(std::string_view line) {
    std::string text;
    for (std::size_t pos = 0; pos < line.size();) {
        const auto field =
            std::find_if(std::begin(ToolChangeFields), std::end(ToolChangeFields),
                         [&](std::string_view f) { return line.compare(pos, f.size(), f) == 0; });
        if (field == std::end(ToolChangeFields)) {
            text += line[pos++];
        } else {
            text += '1';
            pos += field->size();
        }
    }
    return text;
}

namespace {

std::string known_fields() {
    std::string text;
    const std::size_t count = std::size(ToolChangeFields);
    for (std::size_t i = 0; i < count; ++i) {
        text += i == 0 ? "" : i + 1 == count ? " and " : ", ";
        text += ToolChangeFields[i];
    }
    return text;
}

} // namespace

std::string check_tool_change(std::string_view text, const std::string& name, std::size_t changes) {
    bool stops = false;
    bool changes_tool = false;
    TextLines lines(text);
    while (const auto line = lines.next()) {
        if ((!line->empty() && line->front() == '\'') || is_touch_line(*line)) {
            continue;
        }
        if (const std::string_view field = unknown_field(*line); !field.empty()) {
            throw ConversionError(ErrorKind::InvalidArgument, line_place(name, lines.number()),
                                  std::string(field) +
                                      " is nothing a tool change fills in; it knows " +
                                      known_fields());
        }
        const GcodeLine words = gcode_words(numbers_for_fields(*line));
        // A stop on a block-delete line is skipped where the operator's switch is on.
        if (words.block_delete) {
            continue;
        }
        for (const GcodeWord& word : words.words) {
            if (word.letter == 'M' && word.value) {
                stops = stops || *word.value == 0 || *word.value == 60;
                changes_tool = changes_tool || *word.value == 6;
            }
        }
    }
    if (changes < 2 || stops) {
        return {};
    }
    if (!changes_tool) {
        throw ConversionError(
            ErrorKind::InvalidArgument, name,
            "no line stops for the tool change (M0 or M60, or M6 with a manual tool change; M1 "
            "stops only where optional stops are on), so all " +
                std::to_string(changes) +
                " drill sizes would be drilled with the first drill: add M0 after the message "
                "that names the drill");
    }
    return "the stop for each tool change relies on the machine's manual tool change: "
           "ToolChange.cfg stops at M6 only, not at M0 or M60";
}

} // namespace drillpath
