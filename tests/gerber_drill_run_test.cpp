// A board's Gerber drill files drilled by a run as its Excellon files are, with no multiplier
// chosen, as LinuxCNC's interpreter runs both programs.
#include "interpreter_plunges.h"
#include "run_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace drillpath {
namespace {

using testing::crlf_lines;
using testing::read_file;
using testing::RunTest;
using testing::write_file;

const std::filesystem::path Board =
    std::filesystem::path(DRILLPATH_SOURCE_DIR) / "tests/data/kicad/StickHub";

// Every place the program plunges below zero, as the interpreter runs it, in order of place.
std::vector<Point> places_plunged(const std::string& program) {
    std::vector<Point> at = testing::plunges_of(program);
    std::sort(at.begin(), at.end(),
              [](Point a, Point b) { return std::tie(a.x, a.y) < std::tie(b.x, b.y); });
    return at;
}

class GerberDrillRun : public RunTest {
  protected:
    void SetUp() override {
        if (std::system("command -v rs274 >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "rs274 (Debian package linuxcnc-uspace) is not installed";
        }
        RunTest::SetUp();
        write_file("Starter.cfg", crlf_lines({"G21", "G90", "G0 Z3"}));
        request.from_file = false;
        request.factor = -0.1f;
        request.from_file_where_declared = true;
        request.slot_mode = SlotMode::Drill;
    }

    // The program of the board's plated and non-plated files, named `plated` and `non_plated`.
    std::string program_of(const std::string& plated, const std::string& non_plated) {
        write_file(plated, read_file(Board / plated));
        write_file(non_plated, read_file(Board / non_plated));
        request.drill_list = plated;
        request.more_drill_lists = {non_plated};
        const auto failure = run();
        EXPECT_FALSE(failure) << failure->what();
        return read_file(plated.substr(0, plated.size() - 4) + ".ngc");
    }
};

TEST_F(GerberDrillRun, PlungesWhereTheExcellonFilesProgramPlunges) {
    const auto want = places_plunged(program_of("StickHub-PTH.drl", "StickHub-NPTH.drl"));
    const auto got = places_plunged(program_of("StickHub-PTH-drl.gbr", "StickHub-NPTH-drl.gbr"));
    ASSERT_FALSE(want.empty());
    ASSERT_EQ(got.size(), want.size());
    // Excellon's three decimals against Gerber's six, as the interpreter prints four.
    const double limit = 0.001 + 5e-5;
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, limit) << i;
        EXPECT_NEAR(got[i].y, want[i].y, limit) << i;
    }
}

} // namespace
} // namespace drillpath
