// drillpath-convert on a KiCad board file: its options, the filter, and its refusals.
#include "examples.h"
#include "kicad_fixture.h"
#include "process.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace drillpath {
namespace {

using testing::Finished;

// Runs drillpath-convert as a child process, once for each row, and judges it from outside. SetUp
// puts three .cfg files of the examples and one board into the current folder, and the row's
// arguments name that board. The test then compares the exit status, a piece of each output stream
// and whether tricky.ngc exists.
struct CliCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* out; ///< within standard output, or nothing
    const char* err; ///< within standard error, or nothing
    // Whether tricky.ngc exists after the run: not with --filter, whose program goes to standard
    // output, nor after a refusal.
    bool program_beside;
};

void PrintTo(const CliCase& c, std::ostream* os) {
    *os << c.name;
}

class KicadCli : public ::testing::TestWithParam<CliCase> {
  protected:
    void SetUp() override {
        testing::copy_here(testing::examples_folder(),
                           {"Starter.cfg", "Drill.cfg", "Finisher.cfg"});
        testing::write_file("tricky.kicad_pcb", testing::kicad_board_bytes("tricky_pads"));
    }
    // Built before SetUp runs and destroyed after the test body, so the files are written and read
    // within its lifetime.
    testing::WorkFolder folder;
};

TEST_P(KicadCli, RunsAsTheOptionsSay) {
    const CliCase& c = GetParam();
    std::vector<std::string> args = {DRILLPATH_CONVERT};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Finished done = testing::run_program(args);
    EXPECT_EQ(done.status, c.status) << done.err;
    // An empty piece is found at position 0 of any text, so a row with "" leaves that stream
    // unchecked.
    EXPECT_NE(done.out.find(c.out), std::string::npos) << done.out;
    EXPECT_NE(done.err.find(c.err), std::string::npos) << done.err;
    // Compared both ways: a refused run that still leaves a program fails too.
    EXPECT_EQ(std::filesystem::exists("tricky.ngc"), c.program_beside);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, KicadCli,
    ::testing::Values(
        CliCase{"filter",
                {"--filter", "--multiplier", "file", "--sign", "01", "--leave-blind-vias",
                 "tricky.kicad_pcb"},
                0,
                "G21",
                "FILTER_PROGRESS=100",
                false},
        CliCase{"non_plated_from_the_drill_place_origin",
                {"--plating", "non-plated", "--board-origin", "drill-place", "--leave-blind-vias",
                 "tricky.kicad_pcb"},
                0,
                "measured from the drill/place origin",
                "",
                true},
        CliCase{"blind_via_refused",
                {"tricky.kicad_pcb"},
                1,
                "",
                "tricky.kicad_pcb line 205: invalid argument: a blind or buried via",
                false},
        CliCase{"legacy_multiplier_refused",
                {"--multiplier", "0.1", "--leave-blind-vias", "tricky.kicad_pcb"},
                1,
                "",
                "tricky.kicad_pcb: invalid argument: a KiCad board file, which states its own "
                "unit and format",
                false},
        CliCase{"unknown_plating",
                {"--plating", "copper", "tricky.kicad_pcb"},
                2,
                "",
                "--plating: \"copper\" is none of both, plated, non-plated",
                false},
        CliCase{"unknown_board_origin",
                {"--board-origin", "aux", "tricky.kicad_pcb"},
                2,
                "",
                "--board-origin: \"aux\" is neither page nor drill-place",
                false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace drillpath
