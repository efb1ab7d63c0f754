// The modes the snippet files may not change: the unit, the plane and the arcs' centres in
// every snippet, offsets and coordinate systems in all but Starter.cfg, a G91 left in force;
// each refused naming its line, through the run as well, and a G91 … G90 pair in Drill.cfg still
// accepted by LinuxCNC's interpreter.
#include "common/conversion_error.h"
#include "examples.h"
#include "failure_of.h"
#include "process.h"
#include "read/scale_factor.h"
#include "run/conversion_run.h"
#include "write/snippet_modes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace drillpath {
namespace {

using testing::failure_of;

constexpr const char* Snippets[] = {"Starter.cfg", "Drill.cfg", "ToolChange.cfg", "Mill.cfg",
                                    "Finisher.cfg"};

struct ModeCase {
    std::string name;
    std::string file;
    std::string text;
    std::optional<LengthUnit> unit; ///< the starter's
    std::string place;              ///< empty: accepted
    std::string says;
    friend void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.name; }
};

std::optional<ConversionError> checked(const ModeCase& c) {
    return failure_of([&] {
        if (c.file == "Starter.cfg") {
            check_starter_modes(c.text);
        } else {
            check_snippet_modes(c.text, c.file, c.unit);
        }
    });
}

std::string test_name(std::string name) {
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

// A word refused on line 2 of `files`, after a comment line, whose reason holds `says`.
struct Refusal {
    const char* name;
    const char* line;
    const char* says;
    bool in_starter;
};

const Refusal Refusals[] = {
    {"g90_1", "G90.1", "G90.1 makes arc centres (I, J) absolute", true},
    {"g18", "G18 G2 X1 Z1 K0.5", "G18 selects the XZ plane", true},
    {"g19", "g19", "G19 selects the YZ plane", true},
    {"g17_1", "G17.1", "G17.1 selects the UV plane", true},
    {"g91_left_on", "G91 G0 Z1", "G91 makes coordinates incremental and is still in force at",
     true},
    {"g20", "G20", "G20 selects inches, but Starter.cfg selects millimetres (G21)", false},
    {"g92", "G92 X0 Y0", "G92 sets an offset", false},
    {"g92_1", "G92.1", "G92.1 clears the G92 offsets", false},
    {"g52", "G52 X10", "G52 sets a local offset", false},
    {"g10", "G10 L20 P1 X0", "G10 changes stored offsets", false},
    {"g54", "G54", "G54 selects a coordinate system", false},
    {"g59_3", "G59.3", "G59.3 selects a coordinate system", false},
};

std::vector<ModeCase> each_refusal_in_each_snippet() {
    std::vector<ModeCase> cases;
    for (const Refusal& r : Refusals) {
        for (const std::string file : Snippets) {
            if (file == "Starter.cfg" && !r.in_starter) {
                continue;
            }
            std::string text = "' a comment line\r\n" + std::string(r.line) + "\r\nG0 Z5\r\n";
            if (file == "Mill.cfg") {
                text += "{path}\r\n";
            }
            cases.push_back({std::string(r.name) + "_in_" + test_name(file), file, text,
                             LengthUnit::Millimetre, file + " line 2", r.says});
        }
    }
    return cases;
}

class SnippetModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(SnippetModes, AreRefusedNamingTheLine) {
    const ModeCase& c = GetParam();
    const auto failure = checked(c);
    if (c.place.empty()) {
        EXPECT_FALSE(failure) << failure->what();
        return;
    }
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), ErrorKind::InvalidArgument);
    EXPECT_EQ(failure->place(), c.place);
    EXPECT_NE(failure->reason().find(c.says), std::string::npos) << failure->reason();
}

INSTANTIATE_TEST_SUITE_P(EachWordInEachSnippet, SnippetModes,
                         ::testing::ValuesIn(each_refusal_in_each_snippet()),
                         [](const auto& info) { return info.param.name; });

constexpr auto Mm = LengthUnit::Millimetre;
constexpr auto In = LengthUnit::Inch;

INSTANTIATE_TEST_SUITE_P(
    Readings, SnippetModes,
    ::testing::Values(
        ModeCase{"blanks_inside_and_lower_case", "Drill.cfg", "G0 Z1\ng 2 0\n", Mm,
                 "Drill.cfg line 2", "G20 selects inches"},
        ModeCase{"a_trailing_zero", "Drill.cfg", "G20.0\n", Mm, "Drill.cfg line 1", "G20"},
        ModeCase{"after_a_line_number", "Finisher.cfg", "N10 G0 Z1\nN20G18\n", Mm,
                 "Finisher.cfg line 2", "G18"},
        ModeCase{"on_a_block_delete_line", "Drill.cfg", "/G92 X0\n", Mm, "Drill.cfg line 1", "G92"},
        ModeCase{"after_a_comment", "Drill.cfg", "(lift) G0 Z5 G55\n", Mm, "Drill.cfg line 1",
                 "G55"},
        ModeCase{"the_other_unit_in_inches", "ToolChange.cfg", "G21\n", In, "ToolChange.cfg line 1",
                 "G21 selects millimetres, but Starter.cfg selects "
                 "inches (G20): every later coordinate would be read "
                 "25.4 times off"},
        ModeCase{"a_unit_where_the_starter_has_none", "Drill.cfg", "G21\n", std::nullopt,
                 "Drill.cfg line 1", "Starter.cfg selects no unit"},
        ModeCase{"a_field_of_the_tool_change_before_it", "ToolChange.cfg", "M6 T{tool} G59\n", Mm,
                 "ToolChange.cfg line 1", "G59 selects"},
        ModeCase{"g91_named_where_it_began", "Drill.cfg", "G91 G1 Z-2 F100\nG0 Z2\n", Mm,
                 "Drill.cfg line 1", "at the end of Drill.cfg"},
        ModeCase{"g91_ended_only_on_a_block_delete_line", "Drill.cfg", "G91 G1 Z-2\n/G90\n", Mm,
                 "Drill.cfg line 1", "still in force"},
        ModeCase{"g91_at_the_cut", "Mill.cfg", "G91 G1 Z-2\n{path}\nG90 G0 Z5\n", Mm,
                 "Mill.cfg line 1", "at {path} (line 2)"},
        ModeCase{"g91_at_the_end_of_the_starter", "Starter.cfg", "G21\nG91\n", Mm,
                 "Starter.cfg line 2", "end it with G90"},
        ModeCase{"the_first_of_two", "Drill.cfg", "G18 G92\n", Mm, "Drill.cfg line 1", "G18"}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Accepted, SnippetModes,
    ::testing::Values(
        ModeCase{"g91_then_g90_in_the_drill_block", "Drill.cfg",
                 "G0 Z0.5\nG91 G1 Z-2.3 F120\nG90 G0 Z5\n", Mm, "", ""},
        ModeCase{"g91_ended_by_the_program_end", "Finisher.cfg", "G91 G28 Z0\nM2\n", Mm, "", ""},
        ModeCase{"offsets_in_the_starter", "Starter.cfg", "G21 G54\nG92 X0 Y0\nG10 L20 P1 X0\n", Mm,
                 "", ""},
        ModeCase{"the_starters_own_unit", "Drill.cfg", "G21\nG0 Z5\n", Mm, "", ""},
        ModeCase{"the_starters_own_unit_in_inches", "Finisher.cfg", "G20.0 M2\n", In, "", ""},
        ModeCase{"either_unit_in_the_starter", "Starter.cfg", "G20\nG21\n", Mm, "", ""},
        ModeCase{"words_in_comments", "Drill.cfg",
                 "G0 Z1 (G20 G91 G92)\nG0 Z2 ; G90.1 G18\n' G55\n", Mm, "", ""},
        ModeCase{"g90_alone", "Drill.cfg", "G90\n", Mm, "", ""},
        ModeCase{"relative_centres_and_the_xy_plane", "Mill.cfg", "G17 G91.1\n{path}\n", Mm, "",
                 ""},
        ModeCase{"numbers_near_the_codes", "Drill.cfg", "G1 Z-1.8 F920\nG4 P54\nM5 S18\n", Mm, "",
                 ""}),
    [](const auto& info) { return info.param.name; });

// A drill file of two holes and one beyond every drill, milled, read by its format tool by tool
// with the example snippet files, so that each of them is read.
class SnippetModesInARun : public ::testing::TestWithParam<ModeCase> {
  protected:
    void SetUp() override {
        testing::copy_here(
            testing::examples_folder(),
            {"Starter.cfg", "Drill.cfg", "ToolChange.cfg", "Mill.cfg", "Finisher.cfg"});
        testing::write_file("Bits.cfg", "T1 0.8 mm\nT9 1.0 mm mill\n");
        testing::write_file("board.drl", "M48\nMETRIC\nT1C0.8\nT2C3.0\n%\nT1\nX10.0Y10.0\n"
                                         "X20.0Y10.0\nT2\nX30.0Y20.0\nM30\n");
        request_.drill_list = "board.drl";
        request_.from_file = true;
        request_.factor = 1.0f;
        request_.tool_by_tool = true;
        request_.large_holes = LargeHoles::Mill;
        request_.program_file = false;
    }

    testing::WorkFolder folder_;
    RunRequest request_;
};

TEST_P(SnippetModesInARun, AreRefusedWhereEachSnippetIsRead) {
    const ModeCase& c = GetParam();
    if (!c.file.empty()) {
        testing::write_file(c.file, c.text);
    }
    const auto failure = failure_of([&] { run_conversion(request_); });
    if (c.place.empty()) {
        EXPECT_FALSE(failure) << failure->what();
        return;
    }
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->place(), c.place);
    EXPECT_NE(failure->reason().find(c.says), std::string::npos) << failure->reason();
}

INSTANTIATE_TEST_SUITE_P(
    Snippets, SnippetModesInARun,
    ::testing::Values(
        ModeCase{"the_examples", "", "", Mm, "", ""},
        ModeCase{"starter", "Starter.cfg", "G21\nG90.1\n", Mm, "Starter.cfg line 2", "G90.1"},
        ModeCase{"drill", "Drill.cfg", "G1 Z-1.8 F120\nG20\nG0 Z5\n", Mm, "Drill.cfg line 2",
                 "G20 selects inches, but Starter.cfg selects millimetres (G21): every later "
                 "coordinate would be read 25.4 times off; remove it"},
        ModeCase{"tool_change", "ToolChange.cfg", "M6 T{tool}\nG19\n", Mm, "ToolChange.cfg line 2",
                 "G19"},
        ModeCase{"mill", "Mill.cfg", "G1 Z-1.8 F40\n{path}\nG0 Z5\nG52 X1\n", Mm, "Mill.cfg line 4",
                 "G52"},
        ModeCase{"finisher", "Finisher.cfg", "G0 Z20\nG91 G0 Z5\n", Mm, "Finisher.cfg line 2",
                 "G91"}),
    [](const auto& info) { return info.param.name; });

// The Z of every feed move below Z0 in the interpreter's canonical output.
std::vector<double> depths_below_zero(const std::string& canonical) {
    std::vector<double> depths;
    std::istringstream lines(canonical);
    std::string line;
    const std::string feed = "STRAIGHT_FEED(";
    while (std::getline(lines, line)) {
        if (const auto f = line.find(feed); f != std::string::npos) {
            double x = 0;
            double y = 0;
            double z = 0;
            std::sscanf(line.c_str() + f + feed.size(), "%lf, %lf, %lf", &x, &y, &z);
            if (z < 0) {
                depths.push_back(z);
            }
        }
    }
    return depths;
}

// A drill block that steps down in G91 and returns to G90 cuts every hole to its depth.
TEST(SnippetModesInTheInterpreter, AcceptAG91PairInTheDrillBlock) {
    if (std::system("command -v rs274 >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "rs274 (Debian package linuxcnc-uspace) is not installed";
    }
    testing::WorkFolder folder;
    testing::copy_here(testing::examples_folder(), {"Starter.cfg", "Finisher.cfg", "EMC_CNC.TXT"});
    testing::write_file("Drill.cfg", "G0 Z0.5\nG91 G1 Z-2.3 F120\nG90 G0 Z5\n");
    RunRequest request;
    request.drill_list = "EMC_CNC.TXT";
    request.factor = compose_factor("Unchanged", "0.1", "-1");
    const RunResult run = run_conversion(request);

    const auto done = testing::run_program({"rs274", "-g", run.program_name});
    ASSERT_EQ(done.status, 0) << done.out << done.err;
    const auto depths = depths_below_zero(done.out);
    ASSERT_EQ(depths.size(), run.path.holes.size());
    for (const double z : depths) {
        EXPECT_NEAR(z, -1.8, 1e-9);
    }
}

} // namespace
} // namespace drillpath
