// The programs as LinuxCNC's own interpreter reads them: accepted whole, and cutting below
// Z0 exactly at the holes, in drilling order.
#include "common/number_text.h"
#include "examples.h"
#include "process.h"
#include "published_boards.h"
#include "published_drill_files.h"
#include "read/drill_file_reading.h"
#include "read/scale_factor.h"
#include "run/conversion_run.h"
#include "write/program_unit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <tuple>

namespace drillpath {
namespace {

using testing::run_program;
using testing::WorkFolder;

const std::filesystem::path Source(DRILLPATH_SOURCE_DIR);

struct Point {
    double x;
    double y;
};

// What the interpreter does, in order: tool changes (by number) and cuts below Z0.
struct Step {
    int tool; ///< 0 for a cut
    Point at;
};

std::vector<Step> changes_and_cuts(const std::string& canonical) {
    std::vector<Step> steps;
    std::istringstream lines(canonical);
    std::string line;
    const std::string change = "CHANGE_TOOL(";
    const std::string feed = "STRAIGHT_FEED(";
    while (std::getline(lines, line)) {
        if (const auto at = line.find(change); at != std::string::npos) {
            steps.push_back({std::stoi(line.substr(at + change.size())), {}});
        } else if (const auto f = line.find(feed); f != std::string::npos) {
            Point p{};
            double z = 0;
            std::sscanf(line.c_str() + f + feed.size(), "%lf, %lf, %lf", &p.x, &p.y, &z);
            if (z < 0) {
                steps.push_back({0, p});
            }
        }
    }
    return steps;
}

// The X and Y of every feed move below Z0 in the interpreter's canonical output.
std::vector<Point> feeds_below_zero(const std::string& canonical) {
    std::vector<Point> points;
    for (const Step& step : changes_and_cuts(canonical)) {
        if (step.tool == 0) {
            points.push_back(step.at);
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
    testing::copy_here(testing::examples_folder(), {"Starter.cfg", "Drill.cfg", "Finisher.cfg"});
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

// `board` copied here and converted tool by tool in the shortest order, read by its format.
RunResult converted_tool_by_tool(const std::filesystem::path& board) {
    std::filesystem::copy_file(board, board.filename());
    RunRequest request;
    request.drill_list = board.filename().string();
    request.from_file = true;
    request.factor = 1.0f;
    request.tool_by_tool = true;
    request.order = DrillOrder::ShortestPath;
    return run_conversion(request);
}

class DrilledToolByTool : public Interpreter, public ::testing::WithParamInterface<const char*> {};

// One tool change a drill size, numbered 1 to n, and between two changes the cuts at exactly
// that size's holes; with the examples' ToolChange.cfg and a tool table of T1 to Tn.
TEST_P(DrilledToolByTool, ChangesOnceASizeAndCutsThatSizesHoles) {
    SKIP_WITHOUT_PUBLISHED_BOARDS();
    WorkFolder folder;
    testing::copy_here(testing::examples_folder(),
                       {"Starter.cfg", "Drill.cfg", "Finisher.cfg", "ToolChange.cfg"});
    const std::filesystem::path board = testing::boards_folder() / GetParam();
    const RunResult run = converted_tool_by_tool(board);
    const auto& groups = run.path.groups;
    ASSERT_GT(groups.size(), 1u);
    std::string table;
    for (std::size_t t = 1; t <= groups.size(); ++t) {
        table += "T" + std::to_string(t) + " P" + std::to_string(t) + " D" +
                 float_text(static_cast<float>(groups[t - 1].diameter)) + "\n";
    }
    testing::write_file("tool.tbl", table);

    const auto done = run_program({"rs274", "-t", "tool.tbl", "-g", run.program_name});
    ASSERT_EQ(done.status, 0) << done.out << done.err;
    const auto steps = changes_and_cuts(done.out);
    std::size_t hole = 0;
    std::size_t step = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        ASSERT_LT(step, steps.size());
        EXPECT_EQ(steps[step++].tool, static_cast<int>(g + 1));
        if (g > 0) {
            EXPECT_GT(groups[g].diameter, groups[g - 1].diameter);
        }
        for (std::size_t n = 0; n < groups[g].count; ++n, ++hole, ++step) {
            ASSERT_LT(step, steps.size());
            ASSERT_EQ(steps[step].tool, 0) << "group " << g + 1 << " hole " << n + 1;
            EXPECT_NEAR(steps[step].at.x, std::stod(float_text(run.path.holes[hole].x)), 5e-5);
            EXPECT_NEAR(steps[step].at.y, std::stod(float_text(run.path.holes[hole].y)), 5e-5);
        }
    }
    EXPECT_EQ(step, steps.size());
    EXPECT_EQ(hole, run.path.holes.size());
}

INSTANTIATE_TEST_SUITE_P(Boards, DrilledToolByTool,
                         ::testing::Values("door-control-module.xln", "flight-computer.xln",
                                           "motor-train.xln", "sensor-board.xln",
                                           "kicad/pic_programmer-PTH.mm-decimal.drl",
                                           "kicad/pic_programmer.inch-trailing.drl",
                                           "kicad/StickHub.mm-leading.drl",
                                           "geda/tut1.plated-drill.cnc"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

// The bits that cover every metric shared board, numbered as a machine's rack might be.
const std::vector<double> RackBits = {0.3, 0.35, 0.4, 0.6, 0.8, 1.0, 1.2, 1.3, 1.5,
                                      1.6, 1.8,  2.0, 2.5, 3.0, 3.2, 3.5, 4.3};
constexpr int FirstRackTool = 21;

// The rack's tool for a hole, by the rule worked out here on its own: the nearest bit from
// 0.05 mm smaller to 0.15 mm larger, in whole tenths of a micrometre, a tie to the larger.
int rack_tool_for(double diameter) {
    const long long hole = std::llround(diameter * 10000);
    int chosen = 0;
    long long nearest = 0;
    for (std::size_t b = 0; b < RackBits.size(); ++b) {
        const long long difference = std::llround(RackBits[b] * 10000) - hole;
        if (difference >= -500 && difference <= 1500 &&
            (chosen == 0 || std::llabs(difference) <= nearest)) {
            chosen = FirstRackTool + static_cast<int>(b);
            nearest = std::llabs(difference);
        }
    }
    return chosen;
}

class DrilledWithTheRack : public Interpreter, public ::testing::WithParamInterface<const char*> {};

// With Bits.cfg: one tool change a bit, numbered as Bits.cfg numbers it, each hole cut after
// the change to the bit the rule gives for its size, in the interpreter with that tool table.
TEST_P(DrilledWithTheRack, CutsEveryHoleWithTheBitOfItsSize) {
    SKIP_WITHOUT_PUBLISHED_BOARDS();
    WorkFolder folder;
    testing::copy_here(testing::examples_folder(),
                       {"Starter.cfg", "Drill.cfg", "Finisher.cfg", "ToolChange.cfg"});
    std::string bits;
    std::string table;
    for (std::size_t b = 0; b < RackBits.size(); ++b) {
        const std::string tool = std::to_string(FirstRackTool + static_cast<int>(b));
        bits += "T" + tool + " " + float_text(static_cast<float>(RackBits[b])) + " mm\n";
        table +=
            "T" + tool + " P" + tool + " D" + float_text(static_cast<float>(RackBits[b])) + "\n";
    }
    testing::write_file("Bits.cfg", bits);
    testing::write_file("tool.tbl", table);
    const std::filesystem::path board = testing::boards_folder() / GetParam();
    const RunResult run = converted_tool_by_tool(board);

    // Each place's sizes, as the file gives them.
    const ReadHoles read =
        read_own_format(testing::read_file(board), "board", LengthUnit::Millimetre, 1.0f);
    std::multimap<std::pair<std::string, std::string>, double> sizes;
    for (const ListedHole& hole : read.holes) {
        sizes.emplace(std::pair(float_text(hole.at.x), float_text(hole.at.y)),
                      read.diameters.at(hole.tool));
    }

    const auto done = run_program({"rs274", "-t", "tool.tbl", "-g", run.program_name});
    ASSERT_EQ(done.status, 0) << done.out << done.err;
    // CHANGE_TOOL names the tool table's row; the tool is the one selected before it.
    std::vector<int> selected;
    std::istringstream lines(done.out);
    for (std::string line; std::getline(lines, line);) {
        if (const auto at = line.find("SELECT_TOOL("); at != std::string::npos) {
            selected.push_back(std::stoi(line.substr(at + 12)));
        }
    }
    int tool = 0;
    std::set<int> changed_to;
    std::size_t cuts = 0;
    std::size_t changes = 0;
    for (const Step& step : changes_and_cuts(done.out)) {
        if (step.tool > 0) {
            ASSERT_LT(changes, selected.size());
            tool = selected[changes++];
            EXPECT_TRUE(changed_to.insert(tool).second) << "T" << tool << " twice";
            continue;
        }
        ++cuts;
        // The interpreter's coordinate is the program's seven-digit text.
        const auto place = std::pair(float_text(static_cast<float>(step.at.x)),
                                     float_text(static_cast<float>(step.at.y)));
        const auto [first, last] = sizes.equal_range(place);
        ASSERT_NE(first, last) << place.first << " " << place.second << " is no hole";
        bool fits = false;
        for (auto it = first; it != last; ++it) {
            ASSERT_NE(rack_tool_for(it->second), 0) << it->second << " mm has no bit";
            fits = fits || rack_tool_for(it->second) == tool;
        }
        EXPECT_TRUE(fits) << place.first << " " << place.second << " cut with T" << tool;
    }
    EXPECT_EQ(cuts, read.holes.size());
    EXPECT_EQ(changed_to.size(), run.path.groups.size());
}

INSTANTIATE_TEST_SUITE_P(
    Boards, DrilledWithTheRack,
    ::testing::Values("door-control-module.xln", "flight-computer.xln", "motor-train.xln",
                      "sensor-board.xln", "kicad/pic_programmer-PTH.mm-decimal.drl",
                      "kicad/pic_programmer-NPTH.mm-decimal.drl",
                      "kicad/pic_programmer.mm-leading.drl", "kicad/pic_programmer.mm-keep.drl",
                      "kicad/StickHub-PTH.mm-decimal.drl", "kicad/StickHub.mm-leading.drl",
                      "kicad/StickHub.mm-keep.drl", "kicad/video-PTH.mm-decimal.drl"),
    [](const auto& info) {
        std::string name = info.param;
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

using testing::DrillFile;

class DrillFileProgram : public Interpreter,
                         public ::testing::WithParamInterface<std::tuple<DrillFile, LengthUnit>> {};

// Read "From the file", into a program in millimetres or in inches, drilled tool by tool: the
// interpreter cuts at exactly the independent reading's holes, each after the change of a tool
// of its own size, and each change's message counts that size's holes truly.
TEST_P(DrillFileProgram, CutsAtTheReferenceHolesEachWithItsSize) {
    SKIP_WITHOUT_PUBLISHED_BOARDS();
    SKIP_WITHOUT_GERBV();
    const auto& [file, unit] = GetParam();
    WorkFolder folder;
    testing::copy_here(testing::examples_folder(), {"Drill.cfg", "Finisher.cfg", "ToolChange.cfg"});
    testing::write_file("Starter.cfg",
                        unit == LengthUnit::Inch ? "G20\nG90\nG0 Z0.2\n" : "G21\nG90\nG0 Z5\n");
    const std::filesystem::path board = testing::boards_folder() / file.file;
    std::filesystem::copy_file(board, "board.drl");
    RunRequest request;
    request.drill_list = "board.drl";
    request.from_file = true;
    request.factor = 1.0f;
    request.tool_by_tool = true;
    const RunResult run = run_conversion(request);

    std::string table;
    for (std::size_t t = 1; t <= run.path.groups.size(); ++t) {
        table += "T" + std::to_string(t) + " P" + std::to_string(t) + "\n";
    }
    testing::write_file("tool.tbl", table);
    const auto done = run_program({"rs274", "-t", "tool.tbl", "-g", run.program_name});
    ASSERT_EQ(done.status, 0) << done.out << done.err;
    const double to_mm = unit == LengthUnit::Inch ? 25.4 : 1.0;
    std::vector<testing::PlacedHole> cuts;
    std::vector<std::size_t> per_change;
    double diameter = 0;
    for (const Step& step : changes_and_cuts(done.out)) {
        if (step.tool > 0) {
            ASSERT_EQ(static_cast<std::size_t>(step.tool), per_change.size() + 1);
            diameter = run.path.groups[per_change.size()].diameter * to_mm;
            per_change.push_back(0);
        } else {
            ASSERT_FALSE(per_change.empty()) << "a cut before the first tool change";
            cuts.push_back({step.at.x * to_mm, step.at.y * to_mm, diameter});
            ++per_change.back();
        }
    }
    const auto reference = testing::reference_of(file.references);
    EXPECT_EQ(cuts.size(), reference.size());
    EXPECT_EQ(
        testing::hole_set_difference(
            cuts, reference, {testing::PlaceTolerance, testing::GerbvDiameterRounding + 0.0001}),
        "");
    for (std::size_t g = 0; g < per_change.size(); ++g) {
        EXPECT_NE(testing::read_file(run.program_name)
                      .find("for " + count_of(per_change[g], "hole", "holes") + ","),
                  std::string::npos)
            << "tool change " << g + 1 << ": " << per_change[g] << " cuts";
        EXPECT_EQ(run.path.groups[g].count, per_change[g]);
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, DrillFileProgram,
                         ::testing::Combine(::testing::ValuesIn(testing::DrillFiles),
                                            ::testing::Values(LengthUnit::Millimetre,
                                                              LengthUnit::Inch)),
                         [](const auto& info) {
                             std::string name = std::get<0>(info.param).file;
                             for (char& c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name +
                                    (std::get<1>(info.param) == LengthUnit::Inch ? "_in" : "_mm");
                         });

// The forms of drill file that PCB tools write beyond a clean header, each read "From the
// file" into a program in millimetres and one in inches: the interpreter cuts at exactly the
// holes the file places.
struct FormFixture {
    const char* name;
    std::string text;
    const char* stated;       ///< the file format stated
    std::vector<Point> holes; ///< in millimetres
};

const FormFixture FormFixtures[] = {
    {"no_header",
     "T01\r\nX0123Y0456\r\nX015Y-0025\r\nM30\r\n",
     "INCH,LZ,2:4",
     {{31.242, 115.824}, {38.1, -6.35}}},
    {"allegro_repeats",
     ";T01 Holesize 1. = 12.000000 Tolerance = +0.000000/-0.000000 PLATED MILS Quantity = 4\r\n"
     "%\r\nT01\r\nX001000Y002000\r\nR3X000500\r\nM30\r\n",
     "INCH,TZ,2:4",
     {{2.54, 5.08}, {3.81, 5.08}, {5.08, 5.08}, {6.35, 5.08}}},
    {"format_1",
     "M48\r\nFMAT,1\r\nINCH\r\nT1C0.04\r\n%\r\nM70\r\nG81\r\nT1\r\nX1.0Y2.0\r\n"
     "M00\r\nX1.5Y2.0\r\nM02\r\n",
     "",
     {{25.4, 50.8}, {38.1, 50.8}}},
    {"header_words_elsewhere",
     "\xEF\xBB\xBF% M48 INCH,LZ\r\nG93X0Y0\r\nT1C0.02\r\n%\r\nX01Y02\r\nM72,LZ\r\nX015\r\n",
     "",
     {{25.4, 50.8}, {38.1, 50.8}}},
    {"eagle_before_9",
     "%\r\nM48\r\nM72\r\nT01C0.0236\r\n%\r\nT01\r\nX7003Y2682\r\nX6003Y-268\r\n",
     "",
     {{17.78762, 6.81228}, {15.24762, -0.68072}}},
};

class DrillFileForm : public Interpreter,
                      public ::testing::WithParamInterface<std::tuple<FormFixture, LengthUnit>> {};

TEST_P(DrillFileForm, IsCutWhereTheFilePlacesItsHoles) {
    const auto& [form, unit] = GetParam();
    WorkFolder folder;
    const std::filesystem::path snippets =
        Source / "examples" / (unit == LengthUnit::Inch ? "inch" : "");
    for (const char* name : {"Starter.cfg", "Drill.cfg", "Finisher.cfg"}) {
        std::filesystem::copy_file(snippets / name, name);
    }
    testing::write_file("board.drl", form.text);
    RunRequest request;
    request.drill_list = "board.drl";
    request.from_file = true;
    request.factor = 1.0f;
    request.file_format = excellon::stated_format(form.stated);
    const RunResult run = run_conversion(request);
    EXPECT_TRUE(run.warnings.empty());

    const auto done = run_program({"rs274", "-g", run.program_name});
    ASSERT_EQ(done.status, 0) << done.out << done.err;
    const double to_mm = unit == LengthUnit::Inch ? 25.4 : 1.0;
    auto cuts = feeds_below_zero(done.out);
    ASSERT_EQ(cuts.size(), form.holes.size());
    auto expected = form.holes;
    const auto by_place = [](const Point& a, const Point& b) {
        return std::tie(a.x, a.y) < std::tie(b.x, b.y);
    };
    for (Point& cut : cuts) {
        cut = {cut.x * to_mm, cut.y * to_mm};
    }
    std::sort(cuts.begin(), cuts.end(), by_place);
    std::sort(expected.begin(), expected.end(), by_place);
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        EXPECT_NEAR(cuts[i].x, expected[i].x, 2e-4) << "hole " << i + 1;
        EXPECT_NEAR(cuts[i].y, expected[i].y, 2e-4) << "hole " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, DrillFileForm,
                         ::testing::Combine(::testing::ValuesIn(FormFixtures),
                                            ::testing::Values(LengthUnit::Millimetre,
                                                              LengthUnit::Inch)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) == LengthUnit::Inch ? "_in" : "_mm");
                         });

} // namespace
} // namespace drillpath
