// The program of each KiCad board, as LinuxCNC's interpreter runs it: it plunges at every hole
// of the board and at every plunge of its drilled slots, and nowhere else.
#include "examples.h"
#include "kicad_fixture.h"
#include "process.h"
#include "read/kicad_reading.h"
#include "run_fixture.h"
#include "swept_area.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace drillpath {
namespace {

using testing::RunTest;

// Converts a board file in drill mode through RunTest's request, lets rs274 run the program and
// takes the end of each stroke below zero as a plunge. The holes the reader finds in the same
// bytes are then struck off against these plunges one by one. A hole without a plunge fails, and
// so does a plunge without a hole.
class KicadProgram : public RunTest, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        // The shell's "command -v" returns non-zero where rs274 is not found; GTEST_SKIP then
        // leaves SetUp at once and the test body does not run.
        if (std::system("command -v rs274 >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "rs274 (Debian package linuxcnc-uspace) is not installed";
        }
        RunTest::SetUp();
        testing::copy_here(testing::examples_folder(),
                           {"Starter.cfg", "Drill.cfg", "Finisher.cfg"});
    }
};

TEST_P(KicadProgram, PlungesAtEveryHoleOfTheBoard) {
    const std::string board = GetParam();
    const std::string bytes = testing::kicad_board_bytes(board);
    testing::write_file("board.kicad_pcb", bytes);
    request.drill_list = "board.kicad_pcb";
    request.from_file = true;
    // Factor, slot mode and blind vias must match those given to read_kicad_holes below, or the
    // two lists would differ by their settings.
    request.factor = 1.0f;
    request.slot_mode = SlotMode::Drill;
    request.leave_blind_vias = true;
    ASSERT_FALSE(run());

    const auto done = testing::run_program({"rs274", "-g", "board.ngc"});
    ASSERT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(done.out.find("error"), std::string::npos) << done.out;
    std::vector<Point> plunges;
    for (const testing::Stroke& s : testing::strokes_below_zero(done.out)) {
        plunges.push_back(s.to);
    }
    const ReadHoles read = read_kicad_holes(bytes, "board.kicad_pcb",
                                            {LengthUnit::Millimetre, 1.0f, SlotMode::Drill, 0},
                                            {BoardPlating::Both, BoardOrigin::Page, true});
    // The interpreter prints four decimals.
    const auto at_plunge = [&](const ListedHole& hole) {
        // Four decimals put a printed place up to 5e-5 from the true one: 1.23456 printed as
        // 1.2346 is 4e-5 off. The rest of 6e-5 is room for floating-point rounding.
        const auto found = std::find_if(plunges.begin(), plunges.end(), [&](Point p) {
            return std::fabs(p.x - hole.at.x) <= 6e-5 && std::fabs(p.y - hole.at.y) <= 6e-5;
        });
        if (found == plunges.end()) {
            return false;
        }
        // A plunge answers for one hole only, so two holes in one place need two plunges.
        plunges.erase(found);
        return true;
    };
    for (const ListedHole& hole : read.holes) {
        EXPECT_TRUE(at_plunge(hole))
            << "no plunge at line " << hole.line << ": " << hole.at.x << ", " << hole.at.y;
    }
    // The message and its front() are evaluated only on failure, when plunges is not empty.
    EXPECT_TRUE(plunges.empty()) << plunges.size() << " plunges more, the first at "
                                 << plunges.front().x << ", " << plunges.front().y;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, KicadProgram,
                         ::testing::Values("pic_programmer", "StickHub", "interf_u", "ecc83-pp",
                                           "custom_pads_test", "test_pads_inside_pads",
                                           "tricky_pads", "esp32-weather-kit", "usb-hub-dac",
                                           "hb-f1-membrane"),
                         [](const auto& info) { return testing::test_name(info.param); });

} // namespace
} // namespace drillpath
