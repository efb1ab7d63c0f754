// The board fitted at the machine, in LinuxCNC's simulator as an operator drives it: the drill
// moved over each reference and o<drillpath_ref> run in MDI, then the program run to its end.
// tools/linuxcnc-sim starts and drives the simulator.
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

TEST(Simulator, DrillsTheLyingBoardFromReferencesTakenInMdi) {
    if (std::system("/usr/bin/python3 -c 'import linuxcnc' >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "LinuxCNC's Python module (Debian package linuxcnc-uspace) is missing";
    }
    testing::WorkFolder folder;
    for (const char* name : {"Starter.cfg", "Finisher.cfg"}) {
        std::filesystem::copy_file(Source / "examples" / name, name);
    }
    testing::write_file("Drill.cfg", "G1 Z-1.8 F600\nG0 Z5\n");
    testing::write_file("board.drl", testing::lying_board_file());
    RunRequest request;
    request.drill_list = "board.drl";
    request.from_file = true;
    request.factor = 1.0f;
    request.order = DrillOrder::ShortestPath;
    request.alignment.count = 3;
    const RunResult run = run_conversion(request);

    std::vector<std::string> words{(Source / "tools" / "linuxcnc-sim").string(), "--subroutines",
                                   (Source / "examples").string()};
    for (std::size_t i = 0; i < run.references.size(); ++i) {
        const Point at =
            testing::Lying{}.at({run.references[i].placed.x, run.references[i].placed.y});
        words.insert(words.end(),
                     {"--mdi", "G0 X" + testing::number(at.x) + " Y" + testing::number(at.y),
                      "--mdi", "o<drillpath_ref> call [" + std::to_string(i + 1) + "]"});
    }
    words.push_back("board.ngc");
    const auto done = testing::run_program(words);
    if (done.status == 3) {
        GTEST_SKIP() << done.err;
    }
    ASSERT_EQ(done.status, 0) << done.err;
    EXPECT_NE(done.out.find("\"completed\": true"), std::string::npos) << done.out;
    EXPECT_EQ(
        testing::unmatched(plunges_of(done.out), testing::lying(testing::FileHoles, {}), 1e-3), "")
        << done.out;
}

} // namespace
} // namespace drillpath
