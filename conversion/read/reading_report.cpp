#include "read/reading_report.h"

#include "common/comment_text.h"
#include "common/number_text.h"

namespace drillpath {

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

std::vector<std::string> report_lines(const ExcellonReport& report, LengthUnit program) {
    std::vector<std::string> lines;
    lines.push_back("read as an Excellon drill file in " + std::string(unit_name(report.unit)) +
                    " (" + report.unit_from + "); the program runs in " +
                    std::string(unit_name(program)));
    if (report.unit_sections.size() > 1) {
        std::string sections = "units section by section:";
        for (const auto& [unit, from] : report.unit_sections) {
            sections += (sections.back() == ':' ? " " : ", then ") + std::string(unit_name(unit)) +
                        " (" + from + ")";
        }
        lines.push_back(sections);
    }
    lines.push_back("numbers: " + report.number_form + "; from " + report.form_from);
    if (!report.header_end.empty()) {
        lines.push_back(report.header_end);
    }
    for (const std::string& assumed : report.assumptions) {
        lines.push_back("assumed: " + assumed);
    }
    const auto tools = tool_lines(report, program);
    lines.insert(lines.end(), tools.begin(), tools.end());
    return lines;
}

std::vector<std::string> tool_lines(const ExcellonReport& report, LengthUnit program) {
    std::vector<std::string> lines;
    for (const DrillTool& tool : report.tools) {
        std::string line = "tool T" + std::to_string(tool.number) + ": ";
        line += tool.diameter > 0 ? float_text(static_cast<float>(tool.diameter)) + " " +
                                        std::string(unit_symbol(program))
                                  : "no diameter given";
        line += ", " + count_of(tool.holes, "hole", "holes");
        if (tool.slots > 0) {
            line += ", " + count_of(tool.slots, "slot", "slots");
        }
        lines.push_back(line);
    }
    if (!report.slot_lines.empty()) {
        lines.push_back(count_of(report.slot_lines.size(), "slot", "slots") +
                        " left out, not drilled: " + line_list(report.slot_lines, 1000));
    }
    return lines;
}

std::vector<std::string> slot_comments(const ExcellonReport& report) {
    if (report.slot_lines.empty()) {
        return {};
    }
    // A controller reads lines of a few hundred characters at most.
    return {comment_line(
        count_of(report.slot_lines.size(), "slot", "slots") +
        " of the drill file left out, not drilled: " + line_list(report.slot_lines, 20))};
}

} // namespace drillpath
