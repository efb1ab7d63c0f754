// The board fitted at the machine, in LinuxCNC's simulator as an operator drives it: the drill
// moved over each reference and o<drillpath_ref> run in MDI, then the program run to its end.
// tools/linuxcnc-sim starts and drives the simulator.
#include "examples.h"
#include "lying_board.h"
#include "process.h"
#include "run/conversion_run.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace drillpath {
namespace {

const std::filesystem::path Source(DRILLPATH_SOURCE_DIR);

// The "plunges" of the script's JSON answer: [[x, y, z], ...].
std::vector<Point> plunges_of(const std::string& json) {
    std::vector<Point> plunges;
    const std::string key = "\"plunges\": [";
    const auto from = json.find(key);
    if (from == std::string::npos) {
        return plunges;
    }
    const char* at = json.c_str() + from + key.size();
    while (*at == '[') {
        char* end = nullptr;
        Point p;
        p.x = std::strtod(at + 1, &end);
        p.y = std::strtod(end + 1, &end);
        std::strtod(end + 1, &end);
        plunges.push_back(p);
        at = end + 1; // past "]"
        if (*at == ',') {
            at += 2;
        }
    }
    return plunges;
}

// The lying board's program, fitted at the machine to 3 references; in inches with the inch
// snippets.
RunResult convert_lying_board(bool inch) {
    testing::copy_here(inch ? testing::examples_folder() / "inch" : testing::examples_folder(),
                       {"Starter.cfg", "Finisher.cfg"});
    testing::write_file("Drill.cfg", inch ? "G1 Z-0.07 F24\nG0 Z0.2\n" : "G1 Z-1.8 F600\nG0 Z5\n");
    testing::write_file("board.drl", testing::lying_board_file());
    RunRequest request;
    request.drill_list = "board.drl";
    request.from_file = true;
    request.factor = 1.0f;
    request.order = DrillOrder::ShortestPath;
    request.alignment.count = 3;
    return run_conversion(request);
}

// In the simulator's millimetres and G54 without offsets: the drill over each reference of `run`
// (placed in its program's unit, `mm` millimetres) where the board lies and o<drillpath_ref>
// there, then the MDI commands `between`, then the program.
testing::Finished simulate(const RunResult& run, double mm,
                           const std::vector<std::string>& between) {
    std::vector<std::string> words{(Source / "tools" / "linuxcnc-sim").string(), "--subroutines",
                                   (Source / "examples").string()};
    for (std::size_t i = 0; i < run.references.size(); ++i) {
        const Point at =
            testing::Lying{}.at({run.references[i].placed.x * mm, run.references[i].placed.y * mm});
        words.insert(words.end(),
                     {"--mdi", "G0 X" + testing::number(at.x) + " Y" + testing::number(at.y),
                      "--mdi", "o<drillpath_ref> call [" + std::to_string(i + 1) + "]"});
    }
    for (const std::string& command : between) {
        words.insert(words.end(), {"--mdi", command});
    }
    words.push_back(run.program_name);
    return testing::run_program(words);
}

class Simulator : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::system("/usr/bin/python3 -c 'import linuxcnc' >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "LinuxCNC's Python module (Debian package linuxcnc-uspace) is missing";
        }
    }

  private:
    testing::WorkFolder folder_;
};

// What the operator may do between measuring and running.
struct Change {
    const char* name;
    std::vector<std::string> mdi; ///< in millimetres
    Point offsets; ///< the G5x and G92 offsets that leaves, added: what linuxcnc-sim takes off
    bool inch;     ///< an inch program
    friend void PrintTo(const Change& c, std::ostream* out) { *out << c.name; }
};

class ReferencesTakenInMdi : public Simulator, public ::testing::WithParamInterface<Change> {};

// Every hole drilled where the board lies on the machine, whatever offsets changed after the
// references were taken.
TEST_P(ReferencesTakenInMdi, DrillTheLyingBoard) {
    const Change& c = GetParam();
    const auto done = simulate(convert_lying_board(c.inch), c.inch ? 25.4 : 1, c.mdi);
    if (done.status == 3) {
        GTEST_SKIP() << done.err;
    }
    ASSERT_EQ(done.status, 0) << done.err;
    EXPECT_NE(done.out.find("\"completed\": true"), std::string::npos) << done.out;
    std::vector<Point> on_machine = plunges_of(done.out);
    for (Point& p : on_machine) {
        p = {p.x + c.offsets.x, p.y + c.offsets.y};
    }
    EXPECT_EQ(testing::unmatched(on_machine, testing::lying(testing::FileHoles, {}), 1e-3), "")
        << done.out;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ReferencesTakenInMdi,
    ::testing::Values(Change{"nothing_changed", {}, {}, false},
                      Change{"touched_off", {"G0 X-70 Y0", "G10 L20 P1 X0 Y0"}, {-70, 0}, false},
                      Change{
                          "touched_off_inch", {"G0 X-70 Y0", "G10 L20 P1 X0 Y0"}, {-70, 0}, true},
                      Change{"g92_set", {"G0 X-20 Y15", "G92 X0 Y0"}, {-20, 15}, false},
                      Change{"turned", {"G10 L2 P1 R10"}, {}, false},
                      Change{"g55", {"G10 L2 P2 X30 Y-40", "G55"}, {30, -40}, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace drillpath
