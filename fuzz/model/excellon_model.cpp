#include "excellon_model.h"

#include "common/text_lines.h"
#include "invariant.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace drillpath::fuzz {

namespace {

// What any reading of a file of `lines` lines holds: holes, each on a line of the file with a
// tool defined or none, tools of distinct numbers, slot lines in order.
void check_reading(const ExcellonReading& reading, std::size_t lines) {
    const ExcellonReport& report = reading.report;
    REQUIRE(!reading.holes.empty());
    REQUIRE(!report.unit_from.empty() && !report.number_form.empty() && !report.form_from.empty());
    std::set<int> numbers;
    std::size_t with_tool = 0;
    for (const DrillTool& tool : report.tools) {
        REQUIRE(tool.number >= 1 && tool.number <= 9999 && numbers.insert(tool.number).second);
        REQUIRE(tool.line >= 1 && tool.line <= lines && std::isfinite(tool.diameter));
        with_tool += tool.holes;
    }
    std::size_t previous = 0;
    for (const DrillHole& hole : reading.holes) {
        // A repeat code places several holes from one line.
        REQUIRE(hole.line >= 1 && hole.line >= previous && hole.line <= lines);
        REQUIRE(std::isfinite(hole.x) && std::isfinite(hole.y));
        REQUIRE(hole.tool == 0 || numbers.count(hole.tool));
        with_tool -= hole.tool != 0 ? 1 : 0;
        previous = hole.line;
    }
    REQUIRE(with_tool == 0);
    for (std::size_t i = 0; i < report.slot_lines.size(); ++i) {
        REQUIRE(report.slot_lines[i] >= 1 && report.slot_lines[i] <= lines);
        REQUIRE(i == 0 || report.slot_lines[i] >= report.slot_lines[i - 1]);
    }
}

bool near(double inch, double mm) {
    return std::abs(inch * 25.4 - mm) <= 1e-12 * std::max(1.0, std::abs(mm));
}

// Where reading in one unit may fail and in the other not: the product with 25.4 can take a
// number beyond the range, and two spellings of a diameter may round to one value in one unit
// only.
bool unit_dependent(const ConversionError& error) {
    return error.kind() == ErrorKind::Overflow ||
           error.reason().find("defined again") != std::string::npos;
}

// The holes and tools of a reading in inches are those of one in millimetres, 25.4 times apart.
void check_same_reading(const ExcellonReading& mm, const ExcellonReading& in) {
    REQUIRE(mm.holes.size() == in.holes.size());
    for (std::size_t i = 0; i < mm.holes.size(); ++i) {
        const DrillHole& a = mm.holes[i];
        const DrillHole& b = in.holes[i];
        REQUIRE(a.line == b.line && a.tool == b.tool);
        REQUIRE(near(b.x, a.x) && near(b.y, a.y));
    }
    const auto& tools = mm.report.tools;
    REQUIRE(tools.size() == in.report.tools.size());
    for (std::size_t i = 0; i < tools.size(); ++i) {
        const DrillTool& b = in.report.tools[i];
        REQUIRE(tools[i].number == b.number && tools[i].line == b.line);
        REQUIRE(tools[i].holes == b.holes && near(b.diameter, tools[i].diameter));
    }
    REQUIRE(mm.report.slot_lines == in.report.slot_lines);
    REQUIRE(mm.report.unit_from == in.report.unit_from);
    REQUIRE(mm.report.number_form == in.report.number_form);
}

} // namespace

std::size_t line_count(std::string_view text) {
    TextLines lines(text);
    while (lines.next()) {
    }
    return lines.number();
}

void check_both_units(const ExcellonOutcome& mm, const ExcellonOutcome& in, std::size_t lines) {
    if (mm.reading) {
        check_reading(*mm.reading, lines);
    }
    if (in.reading) {
        check_reading(*in.reading, lines);
    }
    if (mm.reading && in.reading) {
        check_same_reading(*mm.reading, *in.reading);
    } else if (mm.error && in.error) {
        REQUIRE(unit_dependent(*mm.error) || unit_dependent(*in.error) ||
                std::string_view(mm.error->what()) == in.error->what());
    } else {
        REQUIRE(unit_dependent(mm.error ? *mm.error : *in.error));
    }
}

} // namespace drillpath::fuzz
