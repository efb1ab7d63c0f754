// A run on a KiCad board file: read "From the file" where no multiplier is chosen, refused
// with one, named after the board, and its holes chosen by plating.
#include "examples.h"
#include "kicad_fixture.h"
#include "run/run_paths.h"
#include "run_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace drillpath {
namespace {

using testing::copy_here;
using testing::examples_folder;
using testing::RunTest;
using testing::write_file;

class KicadRun : public RunTest {
  protected:
    void SetUp() override {
        RunTest::SetUp();
        copy_here(examples_folder(), {"Starter.cfg", "Drill.cfg", "Finisher.cfg"});
        write_file("tricky.kicad_pcb", testing::kicad_board_bytes("tricky_pads"));
        request.drill_list = "tricky.kicad_pcb";
        request.from_file_where_declared = true;
        request.file_sign = 1.0f;
        request.leave_blind_vias = true;
    }

    bool reported(const std::string& line) const {
        return std::find(result->report.begin(), result->report.end(), line) !=
               result->report.end();
    }
};

TEST_F(KicadRun, WithNoMultiplierReadsTheBoardIntoAProgramNamedAfterIt) {
    ASSERT_FALSE(run());
    EXPECT_EQ(result->program_name, "tricky.ngc");
    EXPECT_TRUE(result->from_file);
    EXPECT_TRUE(reported("read as a KiCad board file of format 20211014 (KiCad 6); the program "
                         "runs in millimetres"));
    EXPECT_TRUE(reported("plated: 12 pad holes, 2 vias, 18 slots; non-plated: 6 pad holes, 0 "
                         "vias, 6 slots"));
    EXPECT_TRUE(reported("outline (Edge.Cuts): 80 x 60 mm"));
    EXPECT_FALSE(testing::read_file("tricky.ngc").empty());
}

// Each plating chosen keeps only its holes; the report says how many were left out.
struct PlatingCase {
    BoardPlating plating;
    Plating kept;
    const char* left_out;
};

class KicadPlating : public KicadRun, public ::testing::WithParamInterface<PlatingCase> {};

TEST_P(KicadPlating, KeepsTheHolesChosen) {
    const PlatingCase& c = GetParam();
    request.board_plating = c.plating;
    ASSERT_FALSE(run());
    ASSERT_FALSE(result->path.holes.empty());
    EXPECT_TRUE(reported(c.left_out));
}

INSTANTIATE_TEST_SUITE_P(Choices, KicadPlating,
                         ::testing::Values(PlatingCase{BoardPlating::PlatedOnly, Plating::Plated,
                                                       "the plated holes only: 12 holes left out"},
                                           PlatingCase{
                                               BoardPlating::NonPlatedOnly, Plating::NonPlated,
                                               "the non-plated holes only: 32 holes left out"}),
                         [](const auto& info) {
                             return info.param.plating == BoardPlating::PlatedOnly ? "plated"
                                                                                   : "non_plated";
                         });

// A board file states its whole format: a multiplier (which scales a legacy list's digits) or a
// stated format is refused, naming the file, rather than let it misread the board.
struct FormatChoiceCase {
    const char* name;
    void (*choose)(RunRequest&);
    const char* reason;
};

void PrintTo(const FormatChoiceCase& c, std::ostream* os) {
    *os << c.name;
}

class KicadFormatChoices : public KicadRun,
                           public ::testing::WithParamInterface<FormatChoiceCase> {};

TEST_P(KicadFormatChoices, AreRefused) {
    GetParam().choose(request);
    const auto failure = run();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->place(), "tricky.kicad_pcb");
    EXPECT_EQ(failure->reason(), GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, KicadFormatChoices,
    ::testing::Values(
        FormatChoiceCase{"multiplier",
                         [](RunRequest& r) {
                             r.from_file_where_declared = false;
                             r.factor = 0.1f;
                         },
                         "a KiCad board file, which states its own unit and format: a "
                         "multiplier (or a unit conversion) does not apply to it; choose the "
                         "multiplier \"From the file\" or none"},
        FormatChoiceCase{"stated_format",
                         [](RunRequest& r) {
                             r.from_file_where_declared = false;
                             r.from_file = true;
                             r.factor = 1.0f;
                             r.file_format = excellon::stated_format("INCH,LZ");
                         },
                         "a KiCad board file states its whole format: a stated file format "
                         "does not apply to it"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(KicadRun, TakesTheBoardBesideADrillFile) {
    write_file("extra.drl", "M48\nMETRIC\nT1C3.0\n%\nT1\nX5.0Y5.0\nM30\n");
    request.more_drill_lists = {"extra.drl"};
    ASSERT_FALSE(run());
    EXPECT_TRUE(reported("file 2: extra.drl, 1 hole"));
}

TEST_F(KicadRun, NamesPadsAndViasByTheirLinesAsReferences) {
    // U1's pad 1 and the via at the far corner, where KiCad's drill files have them.
    request.alignment.holes = {"135", "206"};
    const auto failure = run();
    ASSERT_FALSE(failure) << failure->what();
    ASSERT_EQ(result->references.size(), 2u);
    EXPECT_EQ(result->references[0].placed, (Hole{120, -80}));
    EXPECT_EQ(result->references[1].placed, (Hole{170, -112}));
}

TEST(KicadOutputName, DropsTheBoardFilesExtension) {
    EXPECT_EQ(output_name_for("boards/hub.kicad_pcb"), "boards/hub.ngc");
    EXPECT_EQ(output_name_for("v1.2.kicad_pcb"), "v1.2.ngc");
    // A name that is the extension alone keeps the rule of every other name.
    EXPECT_EQ(output_name_for("sub/.kicad_pcb"), "sub/.kicad.ngc");
    EXPECT_EQ(output_name_for("board.kicad_pcb.bak"), "board.kicad_pcb.ngc");
}

} // namespace
} // namespace drillpath
