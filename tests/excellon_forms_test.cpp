// The forms that real drill files take beyond a clean header: no header with the format
// stated, repeat codes, Format 1, header words in other places, short numbers.
#include "common/conversion_error.h"
#include "failure_of.h"
#include "read/excellon_reader.h"
#include "read/reading_report.h"
#include "work_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace drillpath {
namespace {

using testing::failure_of;

// Feeds short drill files, written as lists of lines, to the Excellon reader and checks the holes,
// the report and the refusals that come back. Reading goes through read(), which joins the lines,
// parses the stated format and names the file board.drl, so that name turns up in the expected
// error places. Two tables drive the parameterised suites: FormCase rows must be read to given
// places in both program units, RefusedCase rows must fail at a given place with an exact reason.
// The plain tests between and after them cover repeat arithmetic, tool sizes taken from comments,
// unit changes and the parsing of the stated format itself.
constexpr LengthUnit Mm = LengthUnit::Millimetre;
constexpr LengthUnit In = LengthUnit::Inch;

// The stated words are parsed on each call, so a failure seen by a test can come from the words as
// well as from the lines. An empty `stated` stands for a user who stated nothing. `program` is the
// unit the holes come back in, whatever unit the file uses.
ExcellonReading read(const std::vector<std::string>& lines, const std::string& stated = "",
                     LengthUnit program = Mm) {
    return read_excellon(testing::crlf_lines(lines), "board.drl", program,
                         excellon::stated_format(stated));
}

// One accepted form: the file's lines, the words stated beside it, and what the holes and the
// report must say.
struct FormCase {
    // Also becomes the suffix of the test's name, so it must be unique in the table and hold
    // letters, digits and underscores alone.
    const char* name;
    std::vector<std::string> lines;
    // Empty where the user states nothing; the report's `stated` flag is expected to follow from
    // that.
    std::string stated;
    std::vector<std::pair<double, double>> places; ///< in millimetres
    // The file's unit as the report gives it. Where a file changes its unit the later one is
    // expected: format_1_m70_switches_to_inches starts in METRIC and ends as inch.
    LengthUnit unit;
    // The exact text naming the source of that unit: a header line, a body line or the stated
    // format.
    std::string unit_from;
    // False where the file's own header does not settle the number form, as with a bare M72, even
    // if the stated words do settle it.
    bool form_declared;
    // True where the reader had to choose the form itself and must list that among the report's
    // assumptions.
    bool assumed;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of the
// struct's raw bytes.
void PrintTo(const FormCase& c, std::ostream* os) {
    *os << c.name;
}

class Forms : public ::testing::TestWithParam<FormCase> {};

// Each form read into millimetres and into inches: the same places, exactly as the decimals
// written give them.
TEST_P(Forms, GiveTheExactPlacesInBothUnits) {
    const FormCase& c = GetParam();
    for (const LengthUnit program : {Mm, In}) {
        const ExcellonReading reading = read(c.lines, c.stated, program);
        // Stops the case on a wrong count, as the loop below indexes both lists by the same i.
        ASSERT_EQ(reading.holes.size(), c.places.size());
        for (std::size_t i = 0; i < c.places.size(); ++i) {
            // The table is in millimetres, so for an inch program the expected places are divided
            // by 25.4. The tolerance of 1e-12 leaves room for the rounding of that product and no
            // more.
            const double scale = program == In ? 1 / 25.4 : 1.0;
            EXPECT_NEAR(reading.holes[i].x, c.places[i].first * scale, 1e-12) << "hole " << i;
            EXPECT_NEAR(reading.holes[i].y, c.places[i].second * scale, 1e-12) << "hole " << i;
        }
        // The report describes the file, not the program, so these expectations are the same in
        // both passes of the loop.
        EXPECT_EQ(reading.report.unit, c.unit);
        EXPECT_EQ(reading.report.unit_from, c.unit_from);
        EXPECT_EQ(reading.report.form_declared, c.form_declared);
        EXPECT_EQ(reading.report.assumptions.empty(), !c.assumed);
        EXPECT_EQ(reading.report.stated, !c.stated.empty());
    }
}

// How digits become places: with LZ and 2:4, X0123 fills from the left as 01.23 inch, 31.242 mm;
// with TZ and 3:5, Y-5 counts from the right as -0.00005 mm. In short_numbers_far_from_the_origin
// no zero rule is given, and X7003 is taken as 0.7003 inch, 17.78762 mm, with an assumption
// reported; stating TZ for X300 gives 0.03 inch, 0.762 mm, without one. In repeat_codes,
// R3X0.5Y-1.0 adds three holes, each offset from the one before, and R1Y0.25 keeps X at 9.0.
INSTANTIATE_TEST_SUITE_P(
    Files, Forms,
    ::testing::Values(
        FormCase{"no_header_stated",
                 {"T01", "X0123Y0456", "M30"},
                 "inch,LZ,2:4",
                 {{31.242, 115.824}},
                 In,
                 "the stated file format: INCH",
                 false,
                 false},
        FormCase{"digits_stated_beside_a_header",
                 {"M48", "METRIC,TZ", "%", "X100000Y-5"},
                 "3:5",
                 {{1.0, -0.00005}},
                 Mm,
                 "header line 2: METRIC,TZ",
                 true,
                 false},
        FormCase{"header_on_one_line",
                 {"% M48 INCH,LZ", "T1C0.02", "%", "X01Y02"},
                 "",
                 {{25.4, 50.8}},
                 In,
                 "header line 1: % M48 INCH,LZ",
                 true,
                 false},
        FormCase{"m71_with_zeros",
                 {"M48", "M71,TZ", "%", "X1500Y-25"},
                 "",
                 {{1.5, -0.025}},
                 Mm,
                 "header line 2: M71,TZ",
                 true,
                 false},
        FormCase{"m72_with_zeros",
                 {"M48", "M72,LZ", "%", "X015Y-0025"},
                 "",
                 {{38.1, -6.35}},
                 In,
                 "header line 2: M72,LZ",
                 true,
                 false},
        FormCase{"byte_order_mark",
                 {"\xEF\xBB\xBFM48", "METRIC", "%", "X1.5Y2.5"},
                 "",
                 {{1.5, 2.5}},
                 Mm,
                 "header line 2: METRIC",
                 true,
                 false},
        FormCase{"zero_set_at_the_origin",
                 {"M48", "METRIC", "G93X0Y0", "%", "G93X-0.0Y+00", "X1.5Y2.5"},
                 "",
                 {{1.5, 2.5}},
                 Mm,
                 "header line 2: METRIC",
                 true,
                 false},
        FormCase{"repeat_codes",
                 {"M48", "METRIC", "%", "T1", "X1.0Y2.0", "R3X0.5Y-1.0", "X9.0Y9.0", "R1Y0.25"},
                 "",
                 {{1.0, 2.0}, {1.5, 1.0}, {2.0, 0.0}, {2.5, -1.0}, {9.0, 9.0}, {9.0, 9.25}},
                 Mm,
                 "header line 2: METRIC",
                 true,
                 false},
        FormCase{"format_1_inch_header",
                 {"M48", "FMAT,1", "INCH", "T1C0.04", "%", "M70", "G81", "T1", "X1.0Y2.0", "M00",
                  "X1.5Y2.0", "M02"},
                 "",
                 {{25.4, 50.8}, {38.1, 50.8}},
                 In,
                 "header line 3: INCH",
                 true,
                 false},
        FormCase{"format_1_m70_switches_to_inches",
                 {"M48", "FMAT,1", "METRIC", "%", "X1.0Y1.0", "M70", "X1.0Y1.0", "M02"},
                 "",
                 {{1.0, 1.0}, {25.4, 25.4}},
                 In,
                 "line 6: M70",
                 true,
                 false},
        FormCase{"short_numbers_far_from_the_origin",
                 {"%", "M48", "M72", "T01C0.0236", "%", "T01", "X7003Y2682", "X6003Y-268", "X0Y0"},
                 "",
                 {{17.78762, 6.81228}, {15.24762, -0.68072}, {0, 0}},
                 In,
                 "header line 3: M72",
                 false,
                 true},
        FormCase{"short_numbers_with_the_zero_rule_stated",
                 {"%", "M48", "M72", "%", "X300Y-200"},
                 "TZ",
                 {{0.762, -0.508}},
                 In,
                 "header line 3: M72",
                 false,
                 false}),
    [](const auto& info) { return std::string(info.param.name); });

// A repeat's holes lie exactly where holes written at their places read, in either program
// unit: summed in the numbers' last digits, not as doubles (0.1 + 0.2 is not 0.3, and
// -0.0003 + 3 × 0.0001 is not 0).
TEST(RepeatCodes, PlaceTheHolesExactlyWhereWrittenHolesWouldBe) {
    // Each pair holds the same holes twice, once through an R code and once written out. In the
    // last pair the repeat has implied decimals: with three decimals X-001 is a step of -0.001 and
    // Y000100 one of 0.1, so 12.345 goes to 12.344 and then 12.343.
    const struct {
        std::vector<std::string> repeated;
        std::vector<std::string> written;
    } cases[] = {
        {{"M48", "METRIC", "%", "X0.1Y0.0", "R2X0.2"},
         {"M48", "METRIC", "%", "X0.1Y0.0", "X0.3Y0.0", "X0.5Y0.0"}},
        {{"M48", "INCH", "%", "X-0.0003Y0.0001", "R3X0.0001Y0.02"},
         {"M48", "INCH", "%", "X-0.0003Y0.0001", "X-0.0002Y0.0201", "X-0.0001Y0.0401",
          "X0.0Y0.0601"}},
        {{"M48", "METRIC,TZ,000.000", "%", "X012345Y-002", "R2X-001Y000100"},
         {"M48", "METRIC", "%", "X12.345Y-0.002", "X12.344Y0.098", "X12.343Y0.198"}},
    };
    for (const auto& c : cases) {
        // The inch and millimetre passes both matter, since in one of them each file's numbers
        // have to be converted, and the equality must survive that too.
        for (const LengthUnit program : {Mm, In}) {
            const auto repeated = read(c.repeated, "", program).holes;
            const auto written = read(c.written, "", program).holes;
            ASSERT_EQ(repeated.size(), written.size());
            for (std::size_t i = 0; i < written.size(); ++i) {
                EXPECT_EQ(repeated[i].x, written[i].x) << c.written[3 + i];
                EXPECT_EQ(repeated[i].y, written[i].y) << c.written[3 + i];
            }
        }
    }
}

// The unit comes from the header, the zero rule from the stated LZ, and the digit counts from
// neither, so the report has to name three different sources.
TEST(StatedFormat, SaysWhichWordsCameFromTheChoice) {
    const ExcellonReading reading = read({"M48", "INCH", "%", "X0123Y0456"}, "LZ");
    EXPECT_EQ(reading.report.unit_from, "header line 2: INCH");
    EXPECT_EQ(reading.report.form_from, "the stated file format: LZ; the usual width for inch");
}

// T01 is 12 mils, 0.3048 mm, and T02 is given in millimetres among mils, so the unit is taken from
// each comment by itself. T03 has two sizes: the header's 0.05 inch, 1.27 mm, wins over the
// comment's 40 mils, which would be 1.016 mm.
TEST(CommentToolSizes, GiveTheDiametersWhereTheHeaderGivesNone) {
    const ExcellonReading reading = read(
        {";T01 Holesize 1. = 12.000000 Tolerance = +0.000000/-0.000000 PLATED MILS "
         "Quantity = 1",
         ";T02 Holesize 2. = 0.800000 Tolerance = +0.000000/-0.000000 NON_PLATED MM "
         "Quantity = 1",
         ";T03 Holesize 3. = 40.000000 Tolerance = +0.000000/-0.000000 PLATED MILS "
         "Quantity = 1",
         "M48", "INCH", "T03C0.05", "%", "T01", "X1.0Y1.0", "T02", "X2.0Y1.0", "T03", "X3.0Y1.0"});
    // The list is not in order of tool number: T03, which the header defines, is expected first,
    // then T01 and T02 from the comments.
    ASSERT_EQ(reading.report.tools.size(), 3u);
    EXPECT_DOUBLE_EQ(reading.report.tools[0].diameter, 1.27); // the header's own size
    EXPECT_DOUBLE_EQ(reading.report.tools[1].diameter, 0.3048);
    EXPECT_DOUBLE_EQ(reading.report.tools[2].diameter, 0.8);
}

// M72 and M71 in the body change the unit for the lines after them, and the report must give each
// section with the line that began it, even when it returns to an earlier unit.
TEST(MixedUnits, AreReportedSectionBySection) {
    const ExcellonReading reading =
        read({"M48", "METRIC", "%", "X1.0Y1.0", "M72", "X1.0Y1.0", "M71", "X2.0Y2.0"});
    const auto lines = report_lines(reading.report, Mm);
    // Guards the index below, which takes the second line of the report.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "units section by section: millimetres (header line 2: METRIC), then "
                        "inches (line 5: M72), then millimetres (line 7: M71)");
}

// One file that must be refused, with the whole text of the refusal, so a change of wording in the
// reader needs the same change here.
struct RefusedCase {
    const char* name;
    std::vector<std::string> lines;
    std::string stated;
    // The file's name with a line number, or the name alone where no single line is to blame, as
    // when no unit is given anywhere.
    std::string place;
    std::string reason;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class Refused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(Refused, NameTheLineAndWhatWouldStateTheForm) {
    // Both the parsing of the stated words and the reading happen inside the lambda, so a failure
    // of either is caught and compared.
    const auto error = failure_of([] { read(GetParam().lines, GetParam().stated); });
    ASSERT_TRUE(error) << "accepted";
    EXPECT_EQ(error->place(), GetParam().place);
    EXPECT_EQ(error->reason(), GetParam().reason);
}

// These endings are std::string so that the table can join them to a literal with +, which two
// literals would not allow.
const std::string Again = ": write every hole on a line of its own with its X and Y";
const std::string Contradicted = ": state what the file says, or nothing";

// Several rows mirror accepted forms: G93 is refused off the origin, while M70 and G81 are refused
// outside Format 1, where they are read. M21 in Format 1 is reported as the mirror image M80. X300
// with neither zero rule known could be 0.03 or 30 inches, so it is refused. R9998 is itself a
// permitted count, but with the hole it repeats it makes 9999, one over the limit of 9998, and the
// refusal is about the total.
INSTANTIATE_TEST_SUITE_P(
    Files, Refused,
    ::testing::Values(
        RefusedCase{"short_numbers_near_the_origin",
                    {"%", "M48", "M72", "%", "X300Y200"},
                    "",
                    "board.drl line 5",
                    "\"X300Y200\": X has 3 digits where the number form 2:4 without suppressed "
                    "zeros asks for 6: the decimal point cannot be placed safely; state the "
                    "zero rule: --file-format TZ (leading zeros left out) or LZ (trailing zeros "
                    "left out)"},
        RefusedCase{"no_unit_anywhere",
                    {"T01", "X0123Y0456"},
                    "LZ,2:4",
                    "board.drl",
                    "no unit declared (METRIC or INCH in the header, or M71 or M72): the tool "
                    "cannot promise where the holes go; state the unit (--file-format INCH or "
                    "METRIC) or choose a multiplier"},
        RefusedCase{"stated_unit_contradicted",
                    {"M48", "METRIC", "%", "X1.0Y1.0"},
                    "INCH",
                    "board.drl line 2",
                    "\"METRIC\": the file declares here what the stated file format "
                    "contradicts (INCH)" +
                        Contradicted},
        RefusedCase{"stated_zeros_contradicted_by_a_comment",
                    {"; FORMAT={3:3/ absolute / metric / suppress leading zeros}", "M48", "METRIC",
                     "%", "X1000Y1000"},
                    "LZ",
                    "board.drl line 1",
                    "\"; FORMAT={3:3/ absolute / metric / suppress leading zeros}\": the file "
                    "declares here what the stated file format contradicts (LZ)" +
                        Contradicted},
        RefusedCase{"stated_digits_contradicted",
                    {"M48", "METRIC,TZ,000.000", "%", "X1000Y1000"},
                    "2:4",
                    "board.drl line 2",
                    "\"METRIC,TZ,000.000\": the file declares here what the stated file format "
                    "contradicts (2:4)" +
                        Contradicted},
        RefusedCase{"zero_set_off_the_origin_in_the_header",
                    {"M48", "METRIC", "G93X1.0Y0", "%", "X1.0Y1.0"},
                    "",
                    "board.drl line 3",
                    "\"G93X1.0Y0\": a zero offset (G93) is not read" + Again},
        RefusedCase{"axis_swap_in_a_format_2_header",
                    {"M48", "METRIC", "M70", "%", "X1.0Y1.0"},
                    "",
                    "board.drl line 3",
                    "\"M70\": an axis swap (M70) is not read" + Again},
        RefusedCase{"mirror_in_the_header",
                    {"M48", "METRIC", "M80", "%", "X1.0Y1.0"},
                    "",
                    "board.drl line 3",
                    "\"M80\": a mirror image (M80) is not read" + Again},
        RefusedCase{"format_1_mirror",
                    {"M48", "FMAT,1", "METRIC", "%", "X1.0Y1.0", "M21"},
                    "",
                    "board.drl line 6",
                    "\"M21\": a mirror image (M80) is not read" + Again},
        RefusedCase{"g81_in_format_2",
                    {"M48", "METRIC", "%", "G81", "X1.0Y1.0"},
                    "",
                    "board.drl line 4",
                    "\"G81\": a canned pattern (G81) is not read" + Again},
        RefusedCase{"repeat_of_no_hole",
                    {"M48", "METRIC", "%", "R5X1.0"},
                    "",
                    "board.drl line 4",
                    "\"R5X1.0\": a repeat (R) that follows no hole: there is no hole to repeat"},
        RefusedCase{"repeat_without_offset",
                    {"M48", "METRIC", "%", "X1.0Y1.0", "R5"},
                    "",
                    "board.drl line 5",
                    "\"R5\": a repeat without an X or Y offset would drill the same hole again"},
        RefusedCase{"repeat_count_zero",
                    {"M48", "METRIC", "%", "X1.0Y1.0", "R0X1.0"},
                    "",
                    "board.drl line 5",
                    "\"R0X1.0\": a repeat count that is no whole number from 1 to 9998"},
        RefusedCase{"repeat_beyond_the_hole_limit",
                    {"M48", "METRIC", "%", "X1.0Y1.0", "R9998X1.0"},
                    "",
                    "board.drl line 5",
                    "a hole beyond the first 9998; at most 9998 can be drilled in one run: "
                    "split the drill list"},
        RefusedCase{"format_1_end_of_program",
                    {"M48", "FMAT,1", "METRIC", "%", "X1.0Y1.0", "M02", "X2.0Y2.0"},
                    "",
                    "board.drl line 7",
                    "\"X2.0Y2.0\": a line after the end of the program (M02 on line 6): what "
                    "follows the end is not read"}),
    [](const auto& info) { return std::string(info.param.name); });

// Besides an unknown word, the list has two units, two zero rules, two digit forms, an empty word
// between commas and a digit form with its second half left out.
TEST(StatedFormat, RefusesWordsItDoesNotKnow) {
    for (const char* words : {"FOO", "INCH,METRIC", "LZ,TZ", "2:4,000.00", "INCH,,LZ", "2:"}) {
        const auto error = failure_of([words] { excellon::stated_format(words); });
        ASSERT_TRUE(error) << words;
        // No drill file is involved yet, so the place names the setting and not a line.
        EXPECT_EQ(error->place(), "file format") << words;
    }
    // A blank text counts as nothing stated, unlike the empty word in "INCH,,LZ", which is
    // refused.
    EXPECT_TRUE(excellon::stated_format(" ").empty());
    // Lower case and spaces around the words are accepted. The pattern 000.000 gives the digits by
    // its count of zeros, three before and three after the point, and TZ means that the trailing
    // zeros are kept.
    const auto stated = excellon::stated_format(" metric , tz, 000.000 ");
    EXPECT_EQ(stated.unit, Mm);
    EXPECT_EQ(stated.zeros, excellon::ZeroRule::TrailingKept);
    EXPECT_EQ(stated.digits, (excellon::Digits{3, 3}));
}

} // namespace
} // namespace drillpath
