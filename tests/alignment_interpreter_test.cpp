// A board that lies turned and moved on the bed, as LinuxCNC's interpreter drills it: fitted on
// the PC to measured positions, or at the machine from the references o<drillpath_ref> stores.
#include "examples.h"
#include "failure_of.h"
#include "lying_board.h"
#include "process.h"
#include "run/conversion_run.h"
#include "swept_area.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <sstream>

namespace drillpath {
namespace {

using testing::FileHoles;
using testing::FirstLine;
using testing::lying;
using testing::Lying;
using testing::number;
using testing::run_program;
using testing::unmatched;
using testing::WorkFolder;

const std::filesystem::path Source(DRILLPATH_SOURCE_DIR);

// The X and Y of every feed move below Z0.
std::vector<Point> cuts_of(const std::string& canonical) {
    std::vector<Point> cuts;
    std::istringstream lines(canonical);
    std::string line;
    const std::string feed = "STRAIGHT_FEED(";
    while (std::getline(lines, line)) {
        if (const auto f = line.find(feed); f != std::string::npos) {
            Point p;
            double z = 0;
            std::sscanf(line.c_str() + f + feed.size(), "%lf, %lf, %lf", &p.x, &p.y, &z);
            if (z < 0) {
                cuts.push_back(p);
            }
        }
    }
    return cuts;
}

// The board file with the example snippets; the finisher without M2, so that a test can run a
// program twice in one interpreter.
class LyingBoard : public ::testing::Test {
  protected:
    void SetUp() override {
        if (std::system("command -v rs274 >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "rs274 (Debian package linuxcnc-uspace) is not installed";
        }
        testing::copy_here(testing::examples_folder(), {"Starter.cfg", "Drill.cfg"});
        testing::write_file("Finisher.cfg", "G0 Z20\nM5\n");
        testing::write_file("board.drl", testing::lying_board_file());
        testing::write_file("sim.ini",
                            "[RS274NGC]\nSUBROUTINE_PATH = " + (Source / "examples").string() +
                                ":" + folder_.path().string() + "\n");
    }

    RunResult convert(const Alignment& alignment, Placement placement = {}) {
        RunRequest request;
        request.drill_list = "board.drl";
        request.from_file = true;
        request.factor = 1.0f;
        request.order = DrillOrder::ShortestPath;
        request.placement = placement;
        request.alignment = alignment;
        return run_conversion(request);
    }

    // The program after `prelude`, in the interpreter: as the task runs it (`task`) or as the
    // screen previews it.
    // With `runs` above 1 the program runs as a subroutine, once after the other.
    testing::Finished interpret(const std::string& prelude, bool task, int runs = 1) {
        std::string program = prelude;
        if (runs == 1) {
            program += testing::read_file("board.ngc");
        } else {
            testing::write_file("board_run.ngc", "o<board_run> sub\n" +
                                                     testing::read_file("board.ngc") +
                                                     "o<board_run> endsub\nM2\n");
            for (int i = 0; i < runs; ++i) {
                program += "o<board_run> call\n";
            }
        }
        testing::write_file("run.ngc", program + "M2\n");
        std::vector<std::string> words{"rs274", "-g", "-i", "sim.ini"};
        if (task) {
            words.insert(words.begin() + 1, "-T");
        }
        words.push_back("run.ngc");
        return run_program(words);
    }

  private:
    WorkFolder folder_;
};

// The operator's MDI: the drill over each reference in turn, then the subroutine.
std::string measuring(const std::vector<Point>& at, const std::string& unit_word = "G21",
                      double per_unit = 1) {
    std::string lines = unit_word + "\n";
    for (std::size_t i = 0; i < at.size(); ++i) {
        lines += "G0 X" + number(at[i].x / per_unit) + " Y" + number(at[i].y / per_unit) +
                 "\no<drillpath_ref> call [" + std::to_string(i + 1) + "]\n";
    }
    return lines;
}

std::vector<Point> file_points(const std::vector<std::size_t>& lines) {
    std::vector<Point> points;
    for (const std::size_t line : lines) {
        points.push_back(FileHoles[line - FirstLine]);
    }
    return points;
}

Alignment by_lines(const std::vector<std::size_t>& lines, bool scale = false) {
    Alignment alignment;
    for (const std::size_t line : lines) {
        alignment.holes.push_back(std::to_string(line));
    }
    alignment.scale = scale;
    return alignment;
}

struct FitCase {
    const char* name;
    std::vector<std::size_t> lines;
    double scale;
    friend void PrintTo(const FitCase& c, std::ostream* out) { *out << c.name; }
};

class Fitted : public LyingBoard, public ::testing::WithParamInterface<FitCase> {};

// Every plunge within 1 µm of the lying board's hole: fitted on the PC, fitted at the machine,
// and at the file's own places in the screen's preview.
TEST_P(Fitted, PlungesWhereTheLyingBoardsHolesAre) {
    const FitCase& c = GetParam();
    const Lying board{c.scale};
    const auto measured = lying(file_points(c.lines), board);
    const auto expected = lying(FileHoles, board);

    auto on_pc = by_lines(c.lines, c.scale != 1);
    on_pc.measured = measured;
    convert(on_pc);
    auto done = interpret("", false);
    ASSERT_EQ(done.status, 0) << done.out << done.err;
    EXPECT_EQ(unmatched(cuts_of(done.out), expected, 1e-3), "");

    const RunResult at_machine = convert(by_lines(c.lines, c.scale != 1));
    ASSERT_EQ(at_machine.references.size(), c.lines.size());
    done = interpret(measuring(measured), true);
    ASSERT_EQ(done.status, 0) << done.out << done.err;
    EXPECT_EQ(unmatched(cuts_of(done.out), expected, 1e-3), "");
    EXPECT_NE(done.out.find("scale " + number(c.scale)), std::string::npos) << done.out;

    done = interpret("", false);
    ASSERT_EQ(done.status, 0) << done.out << done.err;
    EXPECT_EQ(unmatched(cuts_of(done.out), FileHoles, 1e-4), "");
}

INSTANTIATE_TEST_SUITE_P(Boards, Fitted,
                         ::testing::Values(FitCase{"two", {6, 8}, 1},
                                           FitCase{"three", {6, 7, 8}, 1},
                                           FitCase{"four", {6, 7, 8, 9}, 1},
                                           FitCase{"shrunk_two", {6, 8}, 0.997},
                                           FitCase{"shrunk_four", {6, 7, 8, 9}, 0.997}),
                         [](const auto& info) { return std::string(info.param.name); });

// Measured in inches for a millimetre program: the subroutine keeps millimetres.
TEST_F(LyingBoard, TakesReferencesMeasuredInInches) {
    const auto measured = lying(file_points({6, 7, 8}), {});
    convert(by_lines({6, 7, 8}));
    const auto done = interpret(measuring(measured, "G20", 25.4), true);
    ASSERT_EQ(done.status, 0) << done.out << done.err;
    EXPECT_EQ(unmatched(cuts_of(done.out), lying(FileHoles, {}), 1e-3), "");
}

// The chosen references are those the result names, and the ones to measure.
TEST_F(LyingBoard, FitsToTheReferencesItChose) {
    Alignment alignment;
    alignment.count = 4;
    const RunResult run = convert(alignment);
    std::vector<Point> measured;
    for (const Reference& ref : run.references) {
        measured.push_back(Lying{}.at({ref.placed.x, ref.placed.y}));
    }
    const auto done = interpret(measuring(measured), true);
    ASSERT_EQ(done.status, 0) << done.out << done.err;
    EXPECT_EQ(unmatched(cuts_of(done.out), lying(FileHoles, {}), 1e-3), "");
}

// The last measurement moved by `off`, and `farther` away from the first along their line.
void misread(std::vector<Point>& measured, Point off, double farther) {
    Point& last = measured.back();
    const double d = std::hypot(last.x - measured[0].x, last.y - measured[0].y);
    last.x += off.x + farther * (last.x - measured[0].x) / d;
    last.y += off.y + farther * (last.y - measured[0].y) / d;
}

struct Refused {
    const char* name;
    std::vector<std::size_t> lines;
    bool mirrored;
    Point off;                  ///< added to the last reference's measurement
    double farther;             ///< the last reference measured this much farther from R1
    std::string before, after;  ///< around the measuring lines
    std::size_t measured_count; ///< how many references are measured; 0 for all
    const char* says;
    friend void PrintTo(const Refused& c, std::ostream* out) { *out << c.name; }
};

class RefusedAtTheMachine : public LyingBoard, public ::testing::WithParamInterface<Refused> {};

// Stopped before the first hole, with a message that names the reference and the cause.
TEST_P(RefusedAtTheMachine, StopsBeforeAnyHole) {
    const Refused& c = GetParam();
    auto file = file_points(c.lines);
    if (c.mirrored) {
        for (Point& p : file) {
            p.x = 256.6 - p.x;
        }
    }
    auto measured = lying(file, {});
    misread(measured, c.off, c.farther);
    if (c.measured_count != 0) {
        measured.resize(c.measured_count);
    }
    convert(by_lines(c.lines));
    const auto done = interpret(c.before + measuring(measured) + c.after, true);
    EXPECT_NE(done.status, 0);
    EXPECT_EQ(cuts_of(done.out).size(), 0u);
    EXPECT_NE((done.out + done.err).find(c.says), std::string::npos) << done.out << done.err;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RefusedAtTheMachine,
    ::testing::Values(
        Refused{"one_mm_farther",
                {6, 8},
                false,
                {},
                1,
                "",
                "",
                0,
                "R2 is 1.000000 mm farther from R1 than in the file's 120.97 mm"},
        Refused{
            "one_mm_nearer", {6, 8}, false, {}, -1, "", "", 0, "R2 is 1.000000 mm nearer to R1"},
        Refused{"one_mm_off_of_three", {6, 7, 8}, false, {1, 0}, 0, "", "", 0, "R3 lies"},
        Refused{"mirrored", {6, 7, 8}, true, {}, 0, "", "", 0, "mirrored board"},
        Refused{"stale",
                {6, 7, 8},
                false,
                {},
                0,
                "",
                "#<_drillpath_r2_ready> = 0\n",
                0,
                "R2, line 7, is stale"},
        Refused{"missing", {6, 7, 8}, false, {}, 0, "", "", 2, "R3, line 8, is not measured"},
        // Measured by this subroutine for an earlier run, then again by an older one: the
        // positions kept are the earlier run's.
        Refused{"an_older_subroutine_after_a_run",
                {6, 7, 8},
                false,
                {},
                0,
                "",
                "#<_drillpath_r1_ready> = 0\n#<_drillpath_r2_ready> = 0\n"
                "#<_drillpath_r3_ready> = 0\n#<_drillpath_r1_fresh> = 1\n"
                "#<_drillpath_r2_fresh> = 1\n#<_drillpath_r3_fresh> = 1\n",
                0,
                "R1, line 6, is stale"},
        Refused{
            "set_by_an_older_subroutine",
            {6, 7, 8},
            false,
            {},
            0,
            "",
            "#<_drillpath_r3_x> = 150.5\n#<_drillpath_r3_y> = -70.1\n"
            "#<_drillpath_r3_system> = 1\n#<_drillpath_r3_g92> = 0\n#<_drillpath_r3_fresh> = 1\n",
            2,
            "R3, line 8, is not measured"},
        // The spindle's machine position alone cannot show where the tip was.
        Refused{"tool_offset_changed",
                {6, 7, 8},
                false,
                {},
                0,
                "G43.1 X3 Z0\n",
                "G49\n",
                0,
                "R1, line 6, was measured under another tool offset in X or Y"}),
    [](const auto& info) { return std::string(info.param.name); });

// Where the program's origin lies on the machine and how far its axes are turned (G10 L2 R).
struct Frame {
    double turn = 0; ///< degrees
    Point origin;    ///< mm
    Point on_machine(Point p) const {
        const double t = turn * std::numbers::pi / 180;
        return {origin.x + std::cos(t) * p.x - std::sin(t) * p.y,
                origin.y + std::sin(t) * p.x + std::cos(t) * p.y};
    }
    Point in_program(Point m) const {
        return Frame{-turn, {}}.on_machine({m.x - origin.x, m.y - origin.y});
    }
};

struct Moved {
    const char* name;
    std::string before, between; ///< around the measuring lines, in millimetres
    Frame measured_in, run_in;
    bool inch; ///< an inch program
    friend void PrintTo(const Moved& c, std::ostream* out) { *out << c.name; }
};

class MovedAfterMeasuring : public LyingBoard, public ::testing::WithParamInterface<Moved> {};

// The offsets in force when the program runs take it to the holes where the board lies on the
// machine, whatever they were when the references were taken.
TEST_P(MovedAfterMeasuring, DrillsWhereTheBoardLiesOnTheMachine) {
    const Moved& c = GetParam();
    if (c.inch) {
        testing::copy_here(testing::examples_folder() / "inch", {"Starter.cfg", "Drill.cfg"});
    }
    convert(by_lines({6, 7, 8}));
    const double per_unit = c.inch ? 25.4 : 1;
    std::vector<Point> expected;
    for (const Point& p : lying(FileHoles, {})) {
        const Point at = c.run_in.in_program(c.measured_in.on_machine(p));
        expected.push_back({at.x / per_unit, at.y / per_unit});
    }
    const auto done =
        interpret(c.before + measuring(lying(file_points({6, 7, 8}), {})) + c.between, true);
    ASSERT_EQ(done.status, 0) << done.out << done.err;
    // The interpreter writes four decimals: 2.5 µm in inches.
    EXPECT_EQ(unmatched(cuts_of(done.out), expected, c.inch ? 1e-4 : 1e-3), "");
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, MovedAfterMeasuring,
    ::testing::Values(
        Moved{"touched_off", "", "G0 X-70 Y0\nG10 L20 P1 X0 Y0\n", {}, {0, {-70, 0}}, false},
        Moved{"touched_off_inch", "", "G0 X-70 Y0\nG10 L20 P1 X0 Y0\n", {}, {0, {-70, 0}}, true},
        Moved{"g92_set", "", "G0 X-20 Y15\nG92 X0 Y0\n", {}, {0, {-20, 15}}, false},
        Moved{"g92_cleared", "G0 X0 Y0\nG92 X-20 Y15\n", "G92.1\n", {0, {20, -15}}, {}, false},
        Moved{"turned", "", "G10 L2 P1 R10\n", {}, {10, {}}, false},
        // G92 counts along the turned axes.
        Moved{"turned_then_g92",
              "",
              "G10 L2 P1 R10\nG0 X0 Y0\nG92 X-20 Y15\n",
              {},
              {10, Frame{10, {}}.on_machine({20, -15})},
              false},
        Moved{"to_g55_turned_inch", "", "G10 L2 P2 X30 Y-40 R-5\nG55\n", {}, {-5, {30, -40}}, true},
        Moved{"from_g55", "G10 L2 P2 X30 Y-40\nG55\n", "G54\n", {0, {30, -40}}, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Its moves are expressions only the machine can work out: the estimate takes the file's places.
TEST_F(LyingBoard, IsEstimatedAtTheFilesPositionsWhenFittedAtTheMachine) {
    const RunResult plain = convert({});
    const RunResult fitted = convert(by_lines({6, 7, 8}));
    EXPECT_GT(plain.run_time.seconds, 10);
    EXPECT_EQ(fitted.run_time_line, plain.run_time_line);
}

// A slot and a hole beyond every drill, milled on the lying board from the references taken at
// the machine: every end and centre of the cuts turns with it, so that each outline is swept
// whole and nothing beyond it where the board lies.
TEST_F(LyingBoard, MillsWhereTheLyingBoardsOutlinesAre) {
    std::string file = testing::lying_board_file();
    file.insert(file.rfind("M30"),
                "T2C1.5\nX100.0Y-110.0G85X104.0Y-108.0\nT3C4.3\nX140.0Y-120.0\n");
    testing::write_file("board.drl", file);
    testing::write_file("Bits.cfg", "T1 0.8 mm\nT9 1.0 mm mill\n");
    testing::write_file("ToolChange.cfg", "M0 (the next bit)\n");
    testing::copy_here(testing::examples_folder(), {"Mill.cfg"});
    RunRequest request;
    request.drill_list = "board.drl";
    request.from_file = true;
    request.factor = 1.0f;
    request.tool_by_tool = true;
    request.slot_mode = SlotMode::Mill;
    request.large_holes = LargeHoles::Mill;
    request.alignment = by_lines({6, 7, 8});
    ASSERT_EQ(run_conversion(request).path.cuts.size(), 2u);

    const auto done = interpret(measuring(lying(file_points({6, 7, 8}), {})), true);
    ASSERT_EQ(done.status, 0) << done.out << done.err;
    const double turn = 3.7 * std::numbers::pi / 180;
    const PlaneMap lies{
        std::cos(turn), -std::sin(turn), std::sin(turn), std::cos(turn), 12.3, -7.9};
    const struct {
        ToolPath centre_line;
        double width;
    } outlines[] = {{{{100, -110}, {line_to({104, -108})}}, 1.5}, {{{140, -120}, {}}, 4.3}};
    std::size_t cuts = 0;
    std::vector<testing::Stroke> cut;
    const auto check = [&] {
        if (cut.size() < 2) {
            return; // a drilled hole
        }
        const auto swept = testing::mapped_back(cut, lies);
        const auto outline =
            std::find_if(std::begin(outlines), std::end(outlines), [&](const auto& o) {
                return testing::distance(swept.front().from, o.centre_line.start) < 0.01;
            });
        ASSERT_NE(outline, std::end(outlines)) << done.out;
        ++cuts;
        testing::expect_swept_whole_and_nothing_beyond(swept, outline->centre_line, outline->width,
                                                       1.0, 1.0, "");
    };
    for (const testing::Stroke& s : testing::strokes_below_zero(done.out)) {
        if (!s.arc && s.from == s.to) {
            check();
            cut.clear();
        }
        cut.push_back(s);
    }
    check();
    EXPECT_EQ(cuts, 2u);
}

// The references serve one board: a second run needs them measured again.
TEST_F(LyingBoard, UsesTheReferencesOnce) {
    const auto measured = lying(file_points({6, 7, 8}), {});
    convert(by_lines({6, 7, 8}));
    const auto done = interpret(measuring(measured), true, 2);
    EXPECT_NE(done.status, 0);
    EXPECT_EQ(cuts_of(done.out).size(), FileHoles.size());
    EXPECT_NE((done.out + done.err).find("R1, line 6, is stale"), std::string::npos) << done.out;
}

// On the PC the same faults fail the run, naming the reference, and write no program.
TEST_F(LyingBoard, RefusesAPoorFitOnThePc) {
    struct Case {
        std::vector<std::size_t> lines;
        bool mirrored;
        Point off;
        double farther;
        const char* says;
    };
    for (const Case& c : {Case{{6, 8},
                               false,
                               {},
                               1.37,
                               "R2 is 1.37 mm farther from R1 than in the file's 120.97 mm"},
                          Case{{6, 7, 8}, true, {}, 0, "mirrored board"},
                          Case{{6, 7, 8, 9}, false, {0, 1}, 0, "R4 lies"}}) {
        auto file = file_points(c.lines);
        for (Point& p : file) {
            p.x = c.mirrored ? 256.6 - p.x : p.x;
        }
        auto alignment = by_lines(c.lines);
        alignment.measured = lying(file, {});
        misread(*alignment.measured, c.off, c.farther);
        const auto failure = testing::failure_of([&] { convert(alignment); });
        ASSERT_TRUE(failure) << c.says;
        EXPECT_NE(std::string(failure->what()).find(c.says), std::string::npos) << failure->what();
        EXPECT_FALSE(std::filesystem::exists("board.ngc"));
    }
}

// Mirror and origin move every hole exactly, as the interpreter reads them.
TEST_F(LyingBoard, MirrorsAndMovesToTheOriginExactly) {
    struct Case {
        Placement placement;
        Point (*placed)(Point);
    };
    for (const Case& c : {Case{{Origin::LowerLeft, Mirror::None},
                               [](Point p) {
                                   return Point{p.x - 78.3, p.y + 128.27};
                               }},
                          Case{{Origin::File, Mirror::LeftRight},
                               [](Point p) {
                                   return Point{-p.x, p.y};
                               }},
                          Case{{Origin::LowerLeft, Mirror::LeftRight},
                               [](Point p) {
                                   return Point{178.3 - p.x, p.y + 128.27};
                               }},
                          Case{{Origin::LowerLeft, Mirror::TopBottom}, [](Point p) {
                                   return Point{p.x - 78.3, -p.y - 60.2};
                               }}}) {
        convert({}, c.placement);
        const auto done = interpret("", false);
        ASSERT_EQ(done.status, 0) << done.out << done.err;
        std::vector<Point> expected;
        for (const Point& p : FileHoles) {
            expected.push_back(c.placed(p));
        }
        EXPECT_EQ(unmatched(cuts_of(done.out), expected, 5e-5), "");
        EXPECT_NE(testing::read_file("board.ngc").find("(Placement: "), std::string::npos);
    }
}

struct MixUp {
    const char* name;
    std::vector<std::size_t> lines;
    std::vector<std::size_t> order; ///< the lying board's references as measured, R1's first
    double turn;                    ///< the board turned this much more about the origin
    std::optional<double> max_turn;
    std::vector<Point> off; ///< added to each measurement; empty for none
    const char* pc_says;    ///< empty where the fit passes
    const char* machine_says;
    friend void PrintTo(const MixUp& c, std::ostream* out) { *out << c.name; }
};

class MixedUp : public LyingBoard, public ::testing::WithParamInterface<MixUp> {};

// References taken in another order, or a board turned further than the limit: refused on the
// PC and stopped before any hole at the machine, by the same rules.
TEST_P(MixedUp, IsRefusedOnThePcAndAtTheMachine) {
    const MixUp& c = GetParam();
    const double a = c.turn * std::numbers::pi / 180;
    std::vector<Point> measured;
    for (const std::size_t i : c.order) {
        const Point p = Lying{}.at(file_points(c.lines)[i]);
        measured.push_back(
            {std::cos(a) * p.x - std::sin(a) * p.y, std::sin(a) * p.x + std::cos(a) * p.y});
    }
    for (std::size_t i = 0; i < c.off.size(); ++i) {
        measured[i].x += c.off[i].x;
        measured[i].y += c.off[i].y;
    }
    auto alignment = by_lines(c.lines);
    alignment.max_turn = c.max_turn;
    alignment.measured = measured;
    const auto failure = testing::failure_of([&] { convert(alignment); });
    if (*c.pc_says == '\0') {
        EXPECT_FALSE(failure) << failure->what();
    } else {
        ASSERT_TRUE(failure) << c.pc_says;
        EXPECT_NE(std::string(failure->what()).find(c.pc_says), std::string::npos)
            << failure->what();
    }
    alignment.measured.reset();
    convert(alignment);
    const auto done = interpret(measuring(measured), true);
    if (*c.machine_says == '\0') {
        EXPECT_EQ(done.status, 0) << done.out << done.err;
        EXPECT_EQ(cuts_of(done.out).size(), FileHoles.size());
    } else {
        EXPECT_NE(done.status, 0);
        EXPECT_EQ(cuts_of(done.out).size(), 0u);
        EXPECT_NE((done.out + done.err).find(c.machine_says), std::string::npos)
            << done.out << done.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Orders, MixedUp,
    ::testing::Values(MixUp{"stored_the_wrong_way_round",
                            {6, 8},
                            {1, 0},
                            0,
                            {},
                            {},
                            "the positions fit the references taken as R2, R1, turned 3.70°",
                            "the positions fit the references taken as R2, R1, turned 3.7"},
                      MixUp{"both_ways_round_allowed",
                            {6, 8},
                            {0, 1},
                            0,
                            180,
                            {},
                            "as well as in their own order",
                            "as well as in their own order"},
                      // The rectangle's corners, taken round from the opposite corner.
                      MixUp{"rectangle_from_the_other_corner",
                            {6, 7, 8, 9},
                            {2, 3, 0, 1},
                            0,
                            {},
                            {},
                            "taken as R3, R4, R1, R2, turned 3.70°",
                            "taken as R3, R4, R1, R2, turned 3.7"},
                      MixUp{"turned_too_far",
                            {6, 7, 10},
                            {0, 1, 2},
                            20,
                            {},
                            {},
                            "the fitted turn of 23.70° is beyond ±10°",
                            "the fitted turn of 23.700000 degrees is beyond 10 degrees either way"},
                      MixUp{"turned_far_and_allowed", {6, 7, 10}, {0, 1, 2}, 20, 30, {}, "", ""},
                      MixUp{"one_off_of_four",
                            {6, 7, 8, 10},
                            {0, 1, 2, 3},
                            0,
                            {},
                            {{}, {}, {}, {0, 1}},
                            "R4 lies 1.00 mm from where the other references put it",
                            "R4 lies 1.000000 mm from where the other references put it"},
                      MixUp{"two_off_of_four",
                            {6, 7, 8, 10},
                            {0, 1, 2, 3},
                            0,
                            {},
                            {{}, {1, 0}, {}, {0, 1}},
                            "one of R1–R4 lies up to",
                            "one of R1 to R4 lies up to"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace drillpath
