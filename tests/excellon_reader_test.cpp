#include "common/conversion_error.h"
#include "failure_of.h"
#include "read/drill_file_reading.h"
#include "read/excellon_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace drillpath {

void PrintTo(const DrillHole& hole, std::ostream* os) {
    *os << "(" << hole.x << ", " << hole.y << ") T" << hole.tool << " line " << hole.line;
}

void PrintTo(const DrillTool& tool, std::ostream* os) {
    *os << "T" << tool.number << " C" << tool.diameter << " line " << tool.line << ", "
        << tool.holes << " holes, " << tool.slots << " slots";
}

namespace {

using testing::failure_of;

constexpr LengthUnit Mm = LengthUnit::Millimetre;
constexpr LengthUnit In = LengthUnit::Inch;

std::string file_of(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

ExcellonReading read(const std::vector<std::string>& lines, LengthUnit program = Mm) {
    return read_excellon(file_of(lines), "board.drl", program);
}

// Every way a file states how its numbers are written, with the exact places they give.
struct FormCase {
    const char* name;
    std::vector<std::string> lines;
    LengthUnit program;
    std::vector<std::pair<double, double>> places;
    std::string number_form;
    std::string form_from;
};

void PrintTo(const FormCase& c, std::ostream* os) {
    *os << c.name;
}

class NumberForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(NumberForms, GiveTheExactPlacesAndSayWhereTheFormCameFrom) {
    const ExcellonReading reading = read(GetParam().lines, GetParam().program);
    std::vector<std::pair<double, double>> places;
    for (const auto& hole : reading.holes) {
        places.emplace_back(hole.x, hole.y);
    }
    EXPECT_EQ(places, GetParam().places);
    EXPECT_EQ(reading.report.number_form, GetParam().number_form);
    EXPECT_EQ(reading.report.form_from, GetParam().form_from);
}

const std::string KicadKeep = "; FORMAT={3:3/ absolute / metric / keep zeros}";
const std::string KicadLeading = "; FORMAT={3:3/ absolute / metric / suppress leading zeros}";
const std::string KicadTrailing = "; FORMAT={2:4/ absolute / inch / suppress trailing zeros}";
const std::string KicadDecimal = "; FORMAT={-:-/ absolute / metric / decimal}";

INSTANTIATE_TEST_SUITE_P(
    Files, NumberForms,
    ::testing::Values(
        FormCase{"decimal_points",
                 {"M48", "METRIC", "%", "X12.5Y-3.25", "X.5Y7.", "X+1.0Y-0.0"},
                 Mm,
                 {{12.5, -3.25}, {0.5, 7.0}, {1.0, -0.0}},
                 "decimal points",
                 "the numbers' own decimal points"},
        FormCase{"eagle_trailing_zeros_kept",
                 {"M48", "METRIC,TZ,000.000", "%", "X7643Y48548", "X122453Y-13", "X0Y5"},
                 Mm,
                 {{7.643, 48.548}, {122.453, -0.013}, {0.0, 0.005}},
                 "implied digits 3:3, trailing zeros kept (leading suppressed)",
                 "header line 2: METRIC,TZ,000.000"},
        FormCase{"inch_leading_zeros_kept_count_from_the_left",
                 {"M48", "INCH,LZ", "%", "X07475Y-015", "X1Y000001"},
                 In,
                 {{7.475, -1.5}, {10.0, 0.0001}},
                 "implied digits 2:4, leading zeros kept (trailing suppressed)",
                 "header line 2: INCH,LZ; the usual width for inch"},
        FormCase{"inch_trailing_zeros_kept_count_from_the_right",
                 {"M48", "INCH,TZ", "%", "X07475Y-015", "X1Y748000"},
                 In,
                 {{0.7475, -0.0015}, {0.0001, 74.8}},
                 "implied digits 2:4, trailing zeros kept (leading suppressed)",
                 "header line 2: INCH,TZ; the usual width for inch"},
        FormCase{"pattern_sets_the_digits",
                 {"M48", "METRIC,LZ,00.000", "%", "X0123Y12345"},
                 Mm,
                 {{1.23, 12.345}},
                 "implied digits 2:3, leading zeros kept (trailing suppressed)",
                 "header line 2: METRIC,LZ,00.000"},
        FormCase{"no_zero_rule_full_width_inch",
                 {"M48", "INCH", "T1C0.042", "%", "T1", "X007050Y027050", "X-007050Y000000"},
                 In,
                 {{0.705, 2.705}, {-0.705, 0.0}},
                 "implied digits 2:4, full width (no zero rule declared)",
                 "the usual width for inch"},
        FormCase{"no_zero_rule_full_width_metric",
                 {"M48", "METRIC", "%", "X069850Y-001000"},
                 Mm,
                 {{69.85, -1.0}},
                 "implied digits 3:3, full width (no zero rule declared)",
                 "the usual width for metric"},
        FormCase{"kicad_keep_zeros",
                 {"M48", KicadKeep, "METRIC", "%", "X142290Y-081000"},
                 Mm,
                 {{142.29, -81.0}},
                 "implied digits 3:3, all zeros kept (full width)",
                 "comment line 2: " + KicadKeep},
        FormCase{"kicad_suppress_leading_zeros_in_the_comment_alone",
                 {"M48", KicadLeading, "METRIC", "%", "X78300Y-77000", "X5Y-100"},
                 Mm,
                 {{78.3, -77.0}, {0.005, -0.1}},
                 "implied digits 3:3, trailing zeros kept (leading suppressed)",
                 "comment line 2: " + KicadLeading},
        FormCase{"kicad_suppress_trailing_zeros_in_the_comment_alone",
                 {"M48", KicadTrailing, "INCH", "%", "X05602Y-039469", "X1Y-1"},
                 In,
                 {{5.602, -3.9469}, {10.0, -10.0}},
                 "implied digits 2:4, leading zeros kept (trailing suppressed)",
                 "comment line 2: " + KicadTrailing},
        FormCase{"file_format_comment_gives_the_digits",
                 {"M48", ";FILE_FORMAT=2:5", "INCH,LZ", "%", "X012345Y1"},
                 In,
                 {{1.2345, 10.0}},
                 "implied digits 2:5, leading zeros kept (trailing suppressed)",
                 "header line 3: INCH,LZ; comment line 2: ;FILE_FORMAT=2:5"},
        FormCase{"header_wins_over_comment",
                 {"M48", KicadLeading, ";FILE_FORMAT=4:4", "METRIC,LZ,00.000", "%", "X123Y1"},
                 Mm,
                 {{12.3, 10.0}},
                 "implied digits 2:3, leading zeros kept (trailing suppressed)",
                 "header line 4: METRIC,LZ,00.000"},
        FormCase{"header_zero_rule_with_comment_digits",
                 {"M48", KicadLeading, "METRIC,LZ", "%", "X123Y-1"},
                 Mm,
                 {{123.0, -100.0}},
                 "implied digits 3:3, leading zeros kept (trailing suppressed)",
                 "header line 3: METRIC,LZ; comment line 2: " + KicadLeading},
        FormCase{"decimal_point_wins_over_the_declared_form",
                 {"M48", "METRIC,TZ,000.000", "%", "X1.5Y7643"},
                 Mm,
                 {{1.5, 7.643}},
                 "implied digits 3:3, trailing zeros kept (leading suppressed), decimal points "
                 "where written",
                 "header line 2: METRIC,TZ,000.000"},
        FormCase{"kicad_decimal_reads_whole_numbers_as_written",
                 {"M48", KicadDecimal, "METRIC", "%", "X100Y-81.0"},
                 Mm,
                 {{100.0, -81.0}},
                 "decimal points",
                 "comment line 2: " + KicadDecimal},
        FormCase{"inch_to_millimetres_is_the_exact_product",
                 {"M48", "INCH", "%", "X1.2345Y0.5", "X-3.9469Y0.0315"},
                 Mm,
                 {{31.3563, 12.7}, {-100.25126, 0.8001}},
                 "decimal points",
                 "the numbers' own decimal points"},
        FormCase{"implied_inch_digits_to_millimetres",
                 {"M48", "INCH,LZ", "%", "X05602Y-039469"},
                 Mm,
                 {{142.2908, -100.25126}},
                 "implied digits 2:4, leading zeros kept (trailing suppressed)",
                 "header line 2: INCH,LZ; the usual width for inch"},
        FormCase{"millimetres_to_inches",
                 {"M48", "METRIC,TZ", "%", "X25400Y127000", "X12700Y-254"},
                 In,
                 {{1.0, 5.0}, {0.5, -0.01}},
                 "implied digits 3:3, trailing zeros kept (leading suppressed)",
                 "header line 2: METRIC,TZ; the usual width for metric"}),
    [](const auto& info) { return std::string(info.param.name); });

// Tools, modal coordinates and slots: which holes come out, with which tool and line.
struct ShapeCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<DrillHole> holes;
    std::vector<DrillTool> tools;
    std::vector<std::size_t> slot_lines;
};

void PrintTo(const ShapeCase& c, std::ostream* os) {
    *os << c.name;
}

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(Shapes, GiveTheHolesToolsAndSlots) {
    const ExcellonReading reading = read(GetParam().lines);
    EXPECT_EQ(reading.holes, GetParam().holes);
    EXPECT_EQ(reading.report.tools, GetParam().tools);
    EXPECT_EQ(reading.report.slot_lines, GetParam().slot_lines);
}

INSTANTIATE_TEST_SUITE_P(
    Files, Shapes,
    ::testing::Values(
        ShapeCase{
            "tools_in_every_spelling",
            {"M48", "METRIC", "T1C0.800", "T02C1.0", "T3F00S00C1.2", "T101C0.5", "T067C0.3", "%",
             "T01", "X1.0Y1.0", "T2", "X2.0Y2.0", "T3", "X3.0Y3.0", "T101", "X4.0Y4.0", "T67",
             "X5.0Y5.0", "X6.0Y6.0"},
            {{1, 1, 1, 10},
             {2, 2, 2, 12},
             {3, 3, 3, 14},
             {4, 4, 101, 16},
             {5, 5, 67, 18},
             {6, 6, 67, 19}},
            {{1, 0.8, 3, 1}, {2, 1.0, 4, 1}, {3, 1.2, 5, 1}, {101, 0.5, 6, 1}, {67, 0.3, 7, 2}},
            {}},
        ShapeCase{"tools_defined_in_the_body_and_never_defined",
                  {"M48", "METRIC", "%", "X1.0Y1.0", "T4C0.9", "X2.0Y2.0", "T5", "X3.0Y3.0", "T0",
                   "X4.0Y4.0", "T04", "X5.0Y5.0"},
                  {{1, 1, 0, 4}, {2, 2, 4, 6}, {3, 3, 5, 8}, {4, 4, 0, 10}, {5, 5, 4, 12}},
                  {{4, 0.9, 5, 2}, {5, 0, 7, 1}},
                  {}},
        ShapeCase{"modal_x_and_y",
                  {"M48", "METRIC", "%", "T1", "X1.0Y2.0", "Y3.0", "X4.0", "Y-5.0"},
                  {{1, 2, 1, 5}, {1, 3, 1, 6}, {4, 3, 1, 7}, {4, -5, 1, 8}},
                  {{1, 0, 4, 4}},
                  {}},
        ShapeCase{"g85_slot_left_out_and_its_end_kept",
                  {"M48", "METRIC,TZ", "T1C1.5", "%", "T1", "X1000Y1000", "X2000Y2000G85X3000Y2000",
                   "Y5000", "G85X4000", "X6000Y6000"},
                  {{1, 1, 1, 6}, {3, 5, 1, 8}, {6, 6, 1, 10}},
                  {{1, 1.5, 3, 3, 2}},
                  {7, 9}},
        ShapeCase{"routed_slots_left_out",
                  {"M48",
                   "METRIC",
                   "%",
                   "G90",
                   "G05",
                   "T1",
                   "X1.0Y1.0",
                   "G00X2.0Y2.0",
                   "M15",
                   "G01X3.0Y2.0",
                   "G02X4.0Y3.0A1.0",
                   "M16",
                   "M15",
                   "G01X5.0",
                   "M17",
                   "G00X7.0Y7.0",
                   "M15",
                   "X8.0Y8.0",
                   "M16",
                   "G05",
                   "Y9.0",
                   "T0",
                   "M30"},
                  {{1, 1, 1, 7}, {8, 9, 1, 21}},
                  {{1, 0, 6, 2, 3}},
                  {8, 13, 16}},
        ShapeCase{"comments_blanks_and_the_ends_of_a_file",
                  {"; before the header", "M48", "  METRIC  ", "", "; T9C1.0 is a comment", "%",
                   "ICI,OFF", "FMAT,2", "VER,1", "T1", "; X9.0Y9.0 neither", "X1.0Y1.0", "M30", "%",
                   "; after the end", ""},
                  {{1, 1, 1, 12}},
                  {{1, 0, 10, 1}},
                  {}},
        ShapeCase{"body_without_header",
                  {"M71", "T1C0.5", "X1.0Y1.0", "M00"},
                  {{1, 1, 1, 3}},
                  {{1, 0.5, 2, 1}},
                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExcellonLines, EndInCrLfCrOrLfAndCountFromOne) {
    const ExcellonReading reading =
        read_excellon("M48\r\nMETRIC\r%\nT1\r\nX1.0Y1.0\rX2.0Y2.0\nX3.0Y3.0", "board.drl", Mm);
    ASSERT_EQ(reading.holes.size(), 3u);
    EXPECT_EQ(reading.holes[0].line, 5u);
    EXPECT_EQ(reading.holes[1].line, 6u);
    EXPECT_EQ(reading.holes[2].line, 7u);
}

// A header that no % or M95 follows, as PADS writes it, ends at its first tool select or hole.
struct OpenHeaderCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::pair<double, double>> places;
    std::vector<int> tools;
    std::string number_form;
    std::string header_end;
};

void PrintTo(const OpenHeaderCase& c, std::ostream* os) {
    *os << c.name;
}

class OpenHeaders : public ::testing::TestWithParam<OpenHeaderCase> {};

TEST_P(OpenHeaders, EndAtTheFirstToolSelectOrHoleAndDeclareTheFormat) {
    const auto text = file_of(GetParam().lines);
    const ExcellonReading reading = read_excellon(text, "board.drl", In);
    std::vector<std::pair<double, double>> places;
    std::vector<int> tools;
    for (const auto& hole : reading.holes) {
        places.emplace_back(hole.x, hole.y);
        tools.push_back(hole.tool);
    }
    EXPECT_EQ(places, GetParam().places);
    EXPECT_EQ(tools, GetParam().tools);
    EXPECT_EQ(reading.report.unit, In);
    EXPECT_TRUE(reading.report.unit_in_header);
    EXPECT_EQ(reading.report.number_form, GetParam().number_form);
    EXPECT_EQ(reading.report.header_end, GetParam().header_end);
    EXPECT_TRUE(declares_format_cleanly(text, "board.drl", Mm));
}

INSTANTIATE_TEST_SUITE_P(
    Files, OpenHeaders,
    ::testing::Values(
        OpenHeaderCase{"one_line_start_ends_at_a_tool_select",
                       {"% M48 INCH,LZ", "T1C0.035", "T2C0.040", "T1", "X012500Y025000", "T2",
                        "X015000Y030000", "M30"},
                       {{1.25, 2.5}, {1.5, 3.0}},
                       {1, 2},
                       "implied digits 2:4, leading zeros kept (trailing suppressed)",
                       "the header ends at line 4, the first tool select: no % or M95 closes "
                       "it"},
        OpenHeaderCase{"m48_alone_ends_at_a_tool_select",
                       {"M48", "INCH,TZ", "T1C0.035", "T1", "X12500Y25", "M30"},
                       {{1.25, 0.0025}},
                       {1},
                       "implied digits 2:4, trailing zeros kept (leading suppressed)",
                       "the header ends at line 4, the first tool select: no % or M95 closes "
                       "it"},
        OpenHeaderCase{"ends_at_a_hole",
                       {"M48", "INCH,TZ", "T1C0.035", "X12500Y25000", "M30"},
                       {{1.25, 2.5}},
                       {0},
                       "implied digits 2:4, trailing zeros kept (leading suppressed)",
                       "the header ends at line 4, the first hole: no % or M95 closes it"},
        OpenHeaderCase{"a_closed_header_before_it_leaves_it_open",
                       {"M48", "INCH,LZ", "%", "M48", "T1C0.035", "T1", "X012500Y025000", "M30"},
                       {{1.25, 2.5}},
                       {1},
                       "implied digits 2:4, leading zeros kept (trailing suppressed)",
                       "the header ends at line 6, the first tool select: no % or M95 closes "
                       "it"}));

// Where the unit was declared, and what a switch in the body does to what follows.
struct UnitCase {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::pair<double, double>> places;
    std::vector<double> diameters;
    LengthUnit unit;
    std::string unit_from;
    bool unit_in_header;
};

void PrintTo(const UnitCase& c, std::ostream* os) {
    *os << c.name;
}

class Units : public ::testing::TestWithParam<UnitCase> {};

TEST_P(Units, ComeFromTheirDeclaration) {
    const ExcellonReading reading = read(GetParam().lines);
    std::vector<std::pair<double, double>> places;
    for (const auto& hole : reading.holes) {
        places.emplace_back(hole.x, hole.y);
    }
    std::vector<double> diameters;
    for (const auto& tool : reading.report.tools) {
        diameters.push_back(tool.diameter);
    }
    EXPECT_EQ(places, GetParam().places);
    EXPECT_EQ(diameters, GetParam().diameters);
    EXPECT_EQ(reading.report.unit, GetParam().unit);
    EXPECT_EQ(reading.report.unit_from, GetParam().unit_from);
    EXPECT_EQ(reading.report.unit_in_header, GetParam().unit_in_header);
}

INSTANTIATE_TEST_SUITE_P(
    Files, Units,
    ::testing::Values(
        UnitCase{"header",
                 {"M48", "INCH", "T1C0.0315", "%", "X1.0Y0.5"},
                 {{25.4, 12.7}},
                 {0.8001},
                 In,
                 "header line 2: INCH",
                 true},
        UnitCase{"m71_in_header",
                 {"M48", "M71", "%", "X1.0Y0.5"},
                 {{1.0, 0.5}},
                 {},
                 Mm,
                 "header line 2: M71",
                 true},
        UnitCase{"repeated_in_the_body_keeps_the_first_place",
                 {"M48", "METRIC,TZ,000.000", "%", "G90", "M71", "X1000Y500"},
                 {{1.0, 0.5}},
                 {},
                 Mm,
                 "header line 2: METRIC,TZ,000.000",
                 true},
        UnitCase{"switch_in_the_body_applies_to_what_follows",
                 {"M48", "METRIC", "T1C0.8", "%", "X1.0Y1.0", "M72", "T2C0.0315", "X1.0", "Y1.0",
                  "M71", "X2.0Y2.0"},
                 {{1.0, 1.0}, {25.4, 1.0}, {25.4, 25.4}, {2.0, 2.0}},
                 {0.8, 0.8001},
                 Mm,
                 "line 10: M71",
                 true},
        UnitCase{"switch_keeps_declared_digits",
                 {"M48", "METRIC,TZ,000.000", "%", "X1000Y1000", "M72", "X1500"},
                 {{1.0, 1.0}, {38.1, 1.0}},
                 {},
                 In,
                 "line 5: M72",
                 true},
        UnitCase{"switch_from_the_usual_width_with_decimal_points",
                 {"M48", "METRIC,TZ", "%", "X1000Y1000", "M72", "X1.5Y0.5"},
                 {{1.0, 1.0}, {38.1, 12.7}},
                 {},
                 In,
                 "line 5: M72",
                 true},
        UnitCase{"body_only", {"M72", "X1.0Y1.0"}, {{25.4, 25.4}}, {}, In, "line 1: M72", false},
        UnitCase{"tools_before_the_unit_take_the_header_unit",
                 {"M48", "T1C0.0315", "INCH", "%", "X1.0Y1.0"},
                 {{25.4, 25.4}},
                 {0.8001},
                 In,
                 "header line 3: INCH",
                 true}),
    [](const auto& info) { return std::string(info.param.name); });

// Every refusal names its line and says what is wrong, in these exact words.
struct RefusedCase {
    const char* name;
    std::vector<std::string> lines;
    ErrorKind kind;
    std::string place;
    std::string reason;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class Refusals : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(Refusals, NameTheLineAndTheReason) {
    const auto error = failure_of([] { read(GetParam().lines); });
    ASSERT_TRUE(error) << "accepted";
    EXPECT_EQ(error->kind(), GetParam().kind);
    EXPECT_EQ(error->place(), GetParam().place);
    EXPECT_EQ(error->reason(), GetParam().reason);
}

const std::string Again = ": write every hole on a line of its own with its X and Y";
const std::string Unknown = ": a command not understood; it might place holes, so the file is "
                            "not read";
const std::string Incremental = ": incremental coordinates are not read: write the drill file "
                                "with absolute coordinates";

INSTANTIATE_TEST_SUITE_P(
    Files, Refusals,
    ::testing::Values(
        RefusedCase{"short_number_without_zero_rule",
                    {"M48", "METRIC", "%", "X069850Y-001000", "X7643Y048548"},
                    ErrorKind::TypeMismatch,
                    "board.drl line 5",
                    "\"X7643Y048548\": X has 4 digits where the number form 3:3 without "
                    "suppressed zeros asks for 6: the decimal point cannot be placed safely; "
                    "state the zero rule: --file-format TZ (leading zeros left out) or LZ "
                    "(trailing zeros left out)"},
        RefusedCase{"long_number_under_kicad_keep_zeros",
                    {"M48", KicadKeep, "METRIC", "%", "X142290Y-0810000"},
                    ErrorKind::TypeMismatch,
                    "board.drl line 5",
                    "\"X142290Y-0810000\": Y has 7 digits where the number form 3:3 without "
                    "suppressed zeros asks for 6: the decimal point cannot be placed safely"},
        RefusedCase{"long_number_with_zero_rule",
                    {"M48", "METRIC,TZ", "%", "X1234567Y1"},
                    ErrorKind::TypeMismatch,
                    "board.drl line 4",
                    "\"X1234567Y1\": X has 7 digits, more than the 6 of the number form 3:3"},
        RefusedCase{"incremental_ici",
                    {"M48", "ICI,ON", "METRIC", "%", "X1.0Y1.0"},
                    ErrorKind::InvalidArgument,
                    "board.drl line 2",
                    "\"ICI,ON\"" + Incremental},
        RefusedCase{"incremental_g91",
                    {"M48", "METRIC", "%", "G91", "X1.0Y1.0"},
                    ErrorKind::InvalidArgument,
                    "board.drl line 4",
                    "\"G91\"" + Incremental},
        RefusedCase{"incremental_kicad_comment",
                    {"; FORMAT={3:3/ incremental / metric / keep zeros}", "M71", "X1.0Y1.0"},
                    ErrorKind::InvalidArgument,
                    "board.drl line 1",
                    "\"; FORMAT={3:3/ incremental / metric / keep zeros}\"" + Incremental},
        RefusedCase{"offset",
                    {"M48", "METRIC", "%", "G93X1.0Y1.0", "X1.0Y1.0"},
                    ErrorKind::InvalidArgument,
                    "board.drl line 4",
                    "\"G93X1.0Y1.0\": a zero offset (G93) is not read" + Again},
        RefusedCase{"canned_pattern_after_coordinates",
                    {"M48", "METRIC", "%", "X1.0Y1.0G82"},
                    ErrorKind::InvalidArgument,
                    "board.drl line 4",
                    "\"X1.0Y1.0G82\": a canned pattern (G82) is not read" + Again},
        RefusedCase{"pattern",
                    {"M48", "METRIC", "%", "M25", "X1.0Y1.0", "M01", "M02X5.0"},
                    ErrorKind::InvalidArgument,
                    "board.drl line 4",
                    "\"M25\": a pattern (M25) is not read" + Again},
        RefusedCase{"canned_text",
                    {"M48", "METRIC", "%", "X1.0Y1.0", "M97,DRILLPATH"},
                    ErrorKind::InvalidArgument,
                    "board.drl line 5",
                    "\"M97,DRILLPATH\": canned text (M97) is not read" + Again},
        RefusedCase{"unknown_body_command_with_coordinates",
                    {"M48", "METRIC", "%", "X1.0Y1.0", "G99X1.0Y2.0"},
                    ErrorKind::TypeMismatch,
                    "board.drl line 5",
                    "\"G99X1.0Y2.0\"" + Unknown},
        RefusedCase{"unknown_body_line",
                    {"M48", "METRIC", "%", "DETECT,ON", "X1.0Y1.0"},
                    ErrorKind::TypeMismatch,
                    "board.drl line 4",
                    "\"DETECT,ON\"" + Unknown},
        RefusedCase{"coordinates_then_a_tool",
                    {"M48", "METRIC", "%", "X1.0Y1.0T2"},
                    ErrorKind::TypeMismatch,
                    "board.drl line 4",
                    "\"X1.0Y1.0T2\"" + Unknown},
        RefusedCase{"y_before_any_x",
                    {"M48", "METRIC", "%", "T1", "Y5.0", "X1.0Y1.0"},
                    ErrorKind::TypeMismatch,
                    "board.drl line 5",
                    "\"Y5.0\": a Y alone before any X: there is no X to keep"},
        RefusedCase{"x_before_any_y",
                    {"M48", "METRIC", "%", "X5.0"},
                    ErrorKind::TypeMismatch,
                    "board.drl line 4",
                    "\"X5.0\": an X alone before any Y: there is no Y to keep"},
        RefusedCase{"no_unit",
                    {"M48", "T1C0.8", "%", "T1", "X1.0Y1.0"},
                    ErrorKind::InvalidArgument,
                    "board.drl",
                    "no unit declared (METRIC or INCH in the header, or M71 or M72): the tool "
                    "cannot promise where the holes go; state the unit (--file-format INCH or "
                    "METRIC) or choose a multiplier"},
        RefusedCase{"unit_after_the_first_coordinate",
                    {"X1.0Y1.0", "M71", "X2.0Y2.0"},
                    ErrorKind::InvalidArgument,
                    "board.drl line 1",
                    "\"X1.0Y1.0\": a coordinate before the file declares its unit (on line 2): "
                    "where the holes go is not known"},
        RefusedCase{"only_slots",
                    {"M48", "METRIC", "%", "T1", "X1.0Y1.0G85X2.0Y1.0", "G00X3.0Y3.0", "M15",
                     "G01X4.0Y3.0", "M16", "G05", "M30"},
                    ErrorKind::InvalidArgument,
                    "board.drl",
                    "only slots (2, the first on line 5) and no hole: slots are left out, so "
                    "nothing is left to drill"},
        RefusedCase{"no_holes",
                    {"M48", "METRIC", "T1C0.8", "%", "T1", "M30"},
                    ErrorKind::InvalidArgument,
                    "board.drl",
                    "no hole and no slot: nothing to drill"},
        RefusedCase{"hole_in_the_header",
                    {"M48", "METRIC", "X1.0Y1.0", "%"},
                    ErrorKind::TypeMismatch,
                    "board.drl line 3",
                    "\"X1.0Y1.0\": a hole inside the M48 header: the header ends with % or M95 "
                    "before the first hole"},
        RefusedCase{"hole_in_a_header_that_a_later_percent_closes",
                    {"% M48 INCH,LZ", "T1C0.035", "T1", "X012500Y025000", "%", "M30"},
                    ErrorKind::TypeMismatch,
                    "board.drl line 4",
                    "\"X012500Y025000\": a hole inside the M48 header: the header ends with % or "
                    "M95 before the first hole"},
        RefusedCase{"hole_in_a_header_that_a_later_m95_closes",
                    {"M48", "INCH,LZ", "X012500Y025000", "M95", "M30"},
                    ErrorKind::TypeMismatch,
                    "board.drl line 3",
                    "\"X012500Y025000\": a hole inside the M48 header: the header ends with % or "
                    "M95 before the first hole"},
        RefusedCase{"hole_after_the_end",
                    {"M48", "METRIC", "%", "X1.0Y1.0", "M30", "X2.0Y2.0"},
                    ErrorKind::InvalidArgument,
                    "board.drl line 6",
                    "\"X2.0Y2.0\": a line after the end of the program (M30 on line 5): what "
                    "follows the end is not read"},
        // The end named by its code, not by the whole line it shares with other words.
        RefusedCase{"end_on_a_line_of_words",
                    {"M48", "METRIC", "% X1.0Y1.0 M30 \x01"},
                    ErrorKind::InvalidArgument,
                    "board.drl line 3",
                    "\"% X1.0Y1.0 M30 \\x01\": a line after the end of the program (M30 on "
                    "line 3): what follows the end is not read"},
        RefusedCase{"form_changed_after_the_first_coordinate",
                    {"M48", "METRIC,TZ", "%", "X1000Y1000", "METRIC,LZ", "X1000Y1000"},
                    ErrorKind::InvalidArgument,
                    "board.drl line 5",
                    "\"METRIC,LZ\": the number form changes after the first coordinate (line "
                    "4): one form is read for the whole file"},
        RefusedCase{"implied_digits_after_a_switch_from_the_usual_width",
                    {"M48", "METRIC,TZ", "%", "X1000Y1000", "M72", "X1.5Y15000"},
                    ErrorKind::InvalidArgument,
                    "board.drl line 6",
                    "\"X1.5Y15000\": the unit changed on line 5 and the file gives no digit "
                    "counts: the usual width of the first unit may not be this unit's, so a "
                    "number without a decimal point cannot be placed safely"},
        RefusedCase{"unit_line_options",
                    {"M48", "METRIC,QZ", "%"},
                    ErrorKind::TypeMismatch,
                    "board.drl line 2",
                    "\"METRIC,QZ\": a unit line with options not understood: after METRIC may "
                    "stand LZ or TZ and a digit pattern such as 000.000"},
        RefusedCase{"tool_defined_again",
                    {"M48", "METRIC", "T1C0.8", "%", "T1C0.9", "X1.0Y1.0"},
                    ErrorKind::InvalidArgument,
                    "board.drl line 5",
                    "\"T1C0.9\": tool 1 is defined again with another diameter (first on line "
                    "3)"},
        RefusedCase{"diameter_without_point",
                    {"M48", "METRIC", "T1C08", "%"},
                    ErrorKind::TypeMismatch,
                    "board.drl line 3",
                    "\"T1C08\": C \"08\" has no decimal point: its scale is unknown"},
        RefusedCase{"t0_with_diameter",
                    {"M48", "METRIC", "%", "T0C0.8"},
                    ErrorKind::TypeMismatch,
                    "board.drl line 4",
                    "\"T0C0.8\": T0 selects no tool and cannot have a diameter"},
        RefusedCase{"route_coordinate_with_the_tool_up",
                    {"M48", "METRIC", "%", "G00X1.0Y1.0", "M15", "G01X2.0Y1.0", "M16", "X3.0Y3.0"},
                    ErrorKind::InvalidArgument,
                    "board.drl line 8",
                    "\"X3.0Y3.0\": a coordinate in route mode with the tool up: the holes need "
                    "G05 (drill mode) before them"},
        RefusedCase{"plunge_outside_route_mode",
                    {"M48", "METRIC", "%", "X1.0Y1.0", "M15"},
                    ErrorKind::TypeMismatch,
                    "board.drl line 5",
                    "\"M15\": a plunge (M15) outside route mode: a route begins with G00"},
        RefusedCase{"not_a_number",
                    {"M48", "METRIC", "%", "X1.2.3Y1.0"},
                    ErrorKind::TypeMismatch,
                    "board.drl line 4",
                    "\"X1.2.3Y1.0\": X \"1.2.3\" is not a number"},
        RefusedCase{"coordinate_without_digits",
                    {"M48", "METRIC", "%", "X-Y1.0"},
                    ErrorKind::TypeMismatch,
                    "board.drl line 4",
                    "\"X-Y1.0\": X without digits"},
        RefusedCase{"number_beyond_range",
                    {"M48", "METRIC", "%", "X1" + std::string(400, '0') + ".0Y1.0"},
                    ErrorKind::Overflow,
                    "board.drl line 4",
                    "\"X1" + std::string(58, '0') +
                        "\" (408 characters, cut): X: a number beyond the range the tool can "
                        "hold"},
        RefusedCase{"number_too_small",
                    {"M48", "METRIC", "%", "X1.0Y-0." + std::string(400, '0') + "1"},
                    ErrorKind::Overflow,
                    "board.drl line 4",
                    "\"X1.0Y-0." + std::string(52, '0') +
                        "\" (409 characters, cut): Y: a number too small to hold, nearer to zero "
                        "than the tool can tell"}),
    [](const auto& info) { return std::string(info.param.name); });

// A repeat whose offset times its count lies beyond the whole last digits it is summed in, which
// it would overflow, is summed as doubles and refused where its holes cannot be written as read.
TEST(ExcellonRepeats, BeyondTheDigitsAreRefusedByTheirLine) {
    const struct {
        std::vector<std::string> lines;
        std::string place;
    } cases[] = {
        {{"M48", "INCH,LZ", "T1C0.0315", "%", "T1", "X012050Y027049", "R3110Y4444444444186.0",
          "M30"},
         "board.drl line 7"},
        {{"M48", "METRIC", "%", "X0.1Y1.0", "R2Y111111111111111111111111111110.48"},
         "board.drl line 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.place);
        EXPECT_NO_THROW(read(c.lines));
        const auto error =
            failure_of([&] { read_own_format(file_of(c.lines), "board.drl", Mm, 1.0f); });
        ASSERT_TRUE(error) << "accepted";
        EXPECT_EQ(error->kind(), ErrorKind::Overflow);
        EXPECT_EQ(error->place(), c.place);
        EXPECT_NE(error->reason().find("cannot be written as read"), std::string::npos)
            << error->reason();
    }
}

} // namespace
} // namespace drillpath
