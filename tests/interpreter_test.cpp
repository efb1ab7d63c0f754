// The programs as LinuxCNC's own interpreter reads them: accepted whole, and cutting below
// Z0 exactly at the holes, in drilling order.
#include "conversion_run.h"
#include "number_text.h"
#include "process.h"
#include "published_boards.h"
#include "scale_factor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace drillpath {
namespace {

using testing::run_program;
using testing::WorkFolder;

const std::filesystem::path Source(DRILLPATH_SOURCE_DIR);

struct Point {
    double x;
    double y;
};

// The X and Y of every feed move below Z0 in the interpreter's canonical output.
std::vector<Point> feeds_below_zero(const std::string& canonical) {
    std::vector<Point> points;
    std::istringstream lines(canonical);
    std::string line;
    const std::string feed = "STRAIGHT_FEED(";
    while (std::getline(lines, line)) {
        const auto at = line.find(feed);
        if (at == std::string::npos) {
            continue;
        }
        double x = 0;
        double y = 0;
        double z = 0;
        std::sscanf(line.c_str() + at + feed.size(), "%lf, %lf, %lf", &x, &y, &z);
        if (z < 0) {
            points.push_back({x, y});
        }
    }
    return points;
}

bool have_interpreter() {
    return std::system("command -v rs274 >/dev/null 2>&1") == 0;
}

// Converts `list` with the example snippet files and checks the program in the interpreter.
void check_in_interpreter(const std::filesystem::path& list, const char* multiplier,
                          const char* sign, std::size_t holes) {
    WorkFolder folder;
    for (const char* name : {"Starter.cfg", "Drill.cfg", "Finisher.cfg"}) {
        std::filesystem::copy_file(Source / "examples" / name, name);
    }
    std::filesystem::copy_file(list, list.filename());
    RunRequest request;
    request.drill_list = list.filename().string();
    request.factor = compose_factor("Unchanged", multiplier, sign);
    const RunResult run = run_conversion(request);
    ASSERT_EQ(run.path.holes.size(), holes);

    const auto done = run_program({"rs274", "-g", run.program_name});
    ASSERT_EQ(done.status, 0) << done.out << done.err;
    const auto cuts = feeds_below_zero(done.out);
    ASSERT_EQ(cuts.size(), holes);
    for (std::size_t i = 0; i < holes; ++i) {
        // The interpreter reads the seven-digit text of each coordinate.
        const double x = std::stod(float_text(run.path.holes[i].x));
        const double y = std::stod(float_text(run.path.holes[i].y));
        EXPECT_NEAR(cuts[i].x, x, 5e-5) << "hole " << i + 1;
        EXPECT_NEAR(cuts[i].y, y, 5e-5) << "hole " << i + 1;
    }
}

class Interpreter : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!have_interpreter()) {
            GTEST_SKIP() << "rs274 (Debian package linuxcnc-uspace) is not installed";
        }
    }
};

TEST_F(Interpreter, AcceptsTheExampleWithDefaultFactor) {
    check_in_interpreter(Source / "examples" / "EMC_CNC.TXT", "0.1", "-1", 41);
}

TEST_F(Interpreter, AcceptsAMetricBoardInThePublishedForm) {
    check_in_interpreter(Source / "tests" / "data" / "metric-board.xln", "0.001", "01", 18);
}

using testing::Board;

class PublishedBoard : public Interpreter, public ::testing::WithParamInterface<Board> {};

TEST_P(PublishedBoard, IsAcceptedAndCutAtEveryHole) {
    SKIP_WITHOUT_PUBLISHED_BOARDS();
    check_in_interpreter(testing::boards_folder() / GetParam().file, "0.001", "01",
                         GetParam().holes);
}

INSTANTIATE_TEST_SUITE_P(Boards, PublishedBoard, testing::PublishedBoards,
                         testing::board_test_name);

} // namespace
} // namespace drillpath
