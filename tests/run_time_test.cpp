#include "common/conversion_error.h"
#include "common/drill_path.h"
#include "estimate/machine.h"
#include "estimate/run_time.h"
#include "run/conversion_run.h"
#include "work_folder.h"
#include "write/program_writer.h"
#include "write/snippets.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace drillpath {
namespace {

constexpr double Pi = std::numbers::pi;

// 10 mm/s and 100 mm/s² on every axis: a move reaches full speed after 0.5 mm and 0.1 s, so a
// long one takes its length at full speed and 0.1 s more.
Machine even_machine() {
    Machine m;
    m.name = "even.ini";
    m.axes.fill({10, 100});
    return m;
}

struct Timed {
    const char* name;
    std::string program;
    double seconds;
    std::size_t stops = 0;
};

void PrintTo(const Timed& t, std::ostream* os) {
    *os << t.name;
}

class KnownTime : public ::testing::TestWithParam<Timed> {};

TEST_P(KnownTime, IsWhatTheMovesTakeByHand) {
    const Timed& t = GetParam();
    const RunTime time = estimate_run_time(t.program, even_machine());
    EXPECT_NEAR(time.seconds, t.seconds, 1e-9);
    EXPECT_EQ(time.stops, t.stops);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, KnownTime,
    ::testing::Values(
        // 20 mm at 10 mm/s, 0.1 s of ramps.
        Timed{"a_long_rapid", "G0 X20\n", 2.1},
        // Never at full speed: 2 × √(0.25 / 100).
        Timed{"a_short_rapid", "G0 X0.25\n", 0.1},
        // 5 mm/s reached after 0.05 s.
        Timed{"a_feed", "G1 X10 F300\n", 2.05},
        // F above the axis's top speed: the axis sets it.
        Timed{"a_feed_the_axis_caps", "G1 X10 F1200\n", 1.1},
        // Modal G0, absolute: the second move is 10 long.
        Timed{"moves_from_where_the_last_ended", "G0 X10\nX20\n", 2.2},
        Timed{"incremental_moves", "G91\nG0 X10\nX10\n", 2.2},
        // Diagonal: each axis 10 mm, both at once.
        Timed{"a_diagonal_as_long_as_each_axis", "G0 X10 Y10\n", 1.1},
        Timed{"a_dwell", "G4 P2.5\n", 2.5},
        // Pauses take no time of their own; the tool change has no position to go to.
        Timed{"stops_counted_apart", "M0\nG0 X10\nM1\nM6 T2\nM60\n", 1.1, 4},
        Timed{"comments_and_unknown_words", "G0 (X100) X10 S3000 ; X50\n(G0 X7)\n", 1.1},
        Timed{"nothing_after_the_end", "G0 X10\nM2\nG0 X20\n", 1.1},
        // Inches in the program, millimetres on the machine: 0.5 in is 12.7 mm.
        Timed{"inches_on_a_millimetre_machine", "G20\nG0 X0.5\nG21\nG0 X22.7\n", 1.37 + 1.1},
        Timed{"lower_case_and_blanks", "g1 x 1 0 f 3 0 0\n", 2.05},
        // Arcs at F600, the axes' top speed: 10 mm of arc a second, 0.1 s of ramps. About
        // X10 Y0 from X0 Y0 counterclockwise through Y-10, clockwise through Y10.
        Timed{"a_half_circle", "G3 X20 I10 F600\n", Pi + 0.1},
        Timed{"a_quarter_clockwise", "G2 X10 Y10 I10 F600\n", Pi / 2 + 0.1},
        Timed{"a_quarter_counterclockwise", "G3 X10 Y-10 I10 F600\n", Pi / 2 + 0.1},
        // The same ends the other way round: three quarters.
        Timed{"three_quarters_counterclockwise", "G3 X10 Y10 I10 F600\n", 3 * Pi / 2 + 0.1},
        Timed{"an_arc_ending_where_it_starts_is_a_full_circle", "G2 X0 Y0 I10 F600\n",
              2 * Pi + 0.1},
        Timed{"p_turns_more", "G2 X0 Y0 I10 P2 F600\n", 4 * Pi + 0.1},
        Timed{"incremental_ends_and_centres", "G91 G0 X10\nG2 X0 Y0 I10 F600\n",
              1.1 + 2 * Pi + 0.1},
        Timed{"centres_from_zero_after_g90_1", "G0 X10\nG90.1 G2 X30 I20 F600\n", 1.1 + Pi + 0.1},
        // By radius: the shorter way round, or the longer for a negative one.
        Timed{"a_quarter_by_radius", "G2 X10 Y10 R10 F600\n", Pi / 2 + 0.1},
        Timed{"three_quarters_by_a_negative_radius", "G2 X10 Y10 R-10 F600\n", 3 * Pi / 2 + 0.1},
        // 5 mm down along a full circle of 20π: the length is the helix's, and X and Y,
        // never quite alone along it, let the path accelerate a little faster.
        Timed{"a_helix", "G2 X0 Y0 Z-5 I10 F600\n",
              std::hypot(20 * Pi, 5) / 10 + 0.1 * 20 * Pi / std::hypot(20 * Pi, 5)},
        // In the Z-X plane: half a circle of radius 5 up Z; in X-Y the same words would only
        // rise.
        Timed{"in_the_plane_g18_chooses", "G18 G2 Z10 K5 F600\n", Pi / 2 + 0.1},
        // 0.5 in is 12.7 mm; 30 in/min is above 10 mm/s.
        Timed{"a_centre_in_inches", "G20\nG2 X0 Y0 I0.5 F30\n", 2.54 * Pi + 0.1},
        // G2 without a centre or radius: LinuxCNC refuses it; timed as the straight line.
        Timed{"an_arc_without_centre_as_a_line", "G2 X10 F600\n", 1.1}),
    [](const auto& info) { return std::string(info.param.name); });

// An arc about X0 Y0 of radius 5 from X4 Y3 over the top to X-4 Y3, at F1200: X runs alone
// at the top, Y at most 0.8 of the path's speed at the ends. Its length is 10 atan(4/3).
TEST(RunTime, TheAxisWhereAnArcRunsMostAlongItCapsTheArc) {
    const std::string program = "G0 X4 Y3\nG3 X-4 Y3 I-4 J-3 F1200\n";
    const double length = 10 * std::atan(4.0 / 3.0);
    const struct {
        std::size_t slow_axis;
        double seconds;
    } cases[] = {
        // X at 5 mm/s and 50 mm/s² sets the arc's speed and acceleration as they are: 5 / 50
        // s of ramps; the rapid there at 6.25 mm/s, 62.5 mm/s² along its 5 mm.
        {0, 0.9 + length / 5 + 0.1},
        // Y so slow lets the arc go at 5 / 0.8 = 6.25 mm/s, 62.5 mm/s².
        {1, 0.7 + length / 6.25 + 0.1},
    };
    for (const auto& c : cases) {
        Machine m = even_machine();
        m.axes[c.slow_axis] = {5, 50};
        EXPECT_NEAR(estimate_run_time(program, m).seconds, c.seconds, 1e-9) << c.slow_axis;
    }
}

TEST(RunTime, TheSlowestAxisSetsTheMove) {
    Machine m = even_machine();
    m.axes[1] = {5, 50}; // Y: half the speed and acceleration
    // Y alone would take 10 / 5 + 5 / 50; X keeps pace.
    EXPECT_NEAR(estimate_run_time("G0 X10 Y10\n", m).seconds, 2.1, 1e-9);
    // Feeds too: 1200 mm/min along the diagonal is 14.1 mm/s for Y, which can do 5.
    EXPECT_NEAR(estimate_run_time("G1 X10 Y10 F1200\n", m).seconds, 2.1, 1e-9);
}

TEST(RunTime, ThePathLimitsCapEveryMove) {
    Machine m = even_machine();
    m.path_velocity = 5;
    m.path_acceleration = 50;
    EXPECT_NEAR(estimate_run_time("G0 X10\n", m).seconds, 10.0 / 5 + 5.0 / 50, 1e-9);
}

TEST(RunTime, AToolChangeGoesToTheToolChangePosition) {
    Machine m = even_machine();
    m.tool_change = std::array<double, 3>{0, 0, 50};
    // From X10 Y0 Z0 up 50 (5.1 s), then back down to Z5 (4.6 s).
    const RunTime time = estimate_run_time("G0 X10\nM6 T1\nG0 Z5\n", m);
    EXPECT_NEAR(time.seconds, 1.1 + 5.1 + 4.6, 1e-9);
    EXPECT_EQ(time.stops, 1u);
}

TEST(RunTime, AMachineInInchesRunsAMillimetreProgram) {
    Machine m;
    m.unit = LengthUnit::Inch;
    m.axes.fill({1, 10}); // 25.4 mm/s, 254 mm/s²
    EXPECT_NEAR(estimate_run_time("G21 G0 X50.8\n", m).seconds, 2.1, 1e-9);
    // Before G20 or G21 the program's numbers are the machine's.
    EXPECT_NEAR(estimate_run_time("G0 X2\n", m).seconds, 2.1, 1e-9);
}

TEST(RunTime, TextInMinutesAndStops) {
    EXPECT_EQ(run_time_text({860.4, 18}), "about 14 min 20 s, plus 18 stops");
    EXPECT_EQ(run_time_text({59.6, 1}), "about 1 min 0 s, plus 1 stop");
    EXPECT_EQ(run_time_text({42, 0}), "about 42 s");
    EXPECT_EQ(run_time_text({3725, 0}), "about 1 h 2 min");
    EXPECT_EQ(run_time_line({42, 0}, even_machine()),
              "run time about 42 s (estimated for even.ini)");
    EXPECT_NE(run_time_line({42, 0}, default_machine()).find("30 mm/s and 500 mm/s²"),
              std::string::npos);
}

// A column and a row a pitch apart, where moves repeat, and coordinates whose seven digits no
// binary fraction holds.
std::vector<Hole> board_holes() {
    std::vector<Hole> holes;
    for (int i = 0; i < 5; ++i) {
        holes.push_back({1.1f, 2.3f + 2.54f * static_cast<float>(i)});
    }
    for (int i = 0; i < 4; ++i) {
        holes.push_back({3.64f + 2.54f * static_cast<float>(i), 12.46f});
    }
    holes.push_back({12.345678f, 0.001f});
    holes.push_back({-5.5f, 19.99f});
    return holes;
}

DrillPath drilled(std::vector<Hole> holes, std::string unit = "mm") {
    DrillPath path;
    path.frame = {Hole{-6, 0}, Hole{13, 0}, Hole{13, 20}, Hole{-6, 20}};
    path.start = {-6, 0};
    path.holes = std::move(holes);
    path.unit = std::move(unit);
    return path;
}

// What the writer makes a program from, for the estimate that takes the program's moves
// without its text.
struct Source {
    const char* name;
    std::vector<std::string> starter;
    std::vector<std::string> drill;
    std::vector<std::string> finisher = {"G0 Z20", "M5", "G0 X0 Y0", "M2"};
    std::vector<std::string> tool_change = {};
    MillBlock mill = {};
    DrillPath path = drilled(board_holes());
    Machine machine = even_machine();
};

void PrintTo(const Source& s, std::ostream* os) {
    *os << s.name;
}

// Board holes by three tools, the last a mill whose two cuts go straight, round a full circle
// and back along a half.
DrillPath tool_by_tool() {
    DrillPath path = drilled(board_holes());
    path.groups = {{5, 0.8, "T1", 0, false}, {4, 1.0, "T2 T5", 7, false}, {2, 1.5, "T3", 0, true}};
    for (const Hole& plunge : {path.holes[9], path.holes[10]}) {
        const double x = plunge.x;
        const double y = plunge.y;
        ToolPath cut{{x, y},
                     {line_to({x + 2, y}), arc_to({x + 2, y}, {0, 1}, true),
                      arc_to({x, y}, {-1, 0}, false)}};
        path.cuts.push_back({std::move(cut), 1.0});
    }
    return path;
}

Machine changing_tools_at(std::array<double, 3> at) {
    Machine m = even_machine();
    m.tool_change = at;
    m.path_velocity = 8;
    m.path_acceleration = 60;
    return m;
}

const std::vector<std::string> Starter = {"G21 G90 G17 (mm)", "G0 Z5", "M3 S10000", "G4 P2", "G0"};
const std::vector<std::string> AtFeed = {"G21 G90 G17", "G0 Z1", "F60", "G0"};
const std::vector<std::string> Drill = {"G0 Z0.5", "G1 Z-1.8 F120", "G0 Z5"};

class WrittenProgram : public ::testing::TestWithParam<Source> {};

// The run estimates its program from the path and the snippets; the figures are those of the
// program's text.
TEST_P(WrittenProgram, TakesTheTimeOfItsTextToTheBit) {
    const Source& s = GetParam();
    ProgramText text;
    add_starter(text, s.starter);
    add_comments(text, {"(Placement: mirrored left-right, every X negated)"});
    add_holes(text, s.path, s.drill, s.tool_change, Coordinates::Plain, s.mill);
    add_finisher(text, s.finisher);
    const RunTime by_text = estimate_run_time(program_of(text), s.machine);
    const RunTime by_moves = estimate_run_time(
        ProgramSource{s.starter, s.path, s.drill, s.tool_change, s.mill, s.finisher}, s.machine);
    EXPECT_GT(by_text.seconds, 1);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(by_moves.seconds),
              std::bit_cast<std::uint64_t>(by_text.seconds))
        << by_moves.seconds << " s, not " << by_text.seconds << " s";
    EXPECT_EQ(by_moves.stops, by_text.stops);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, WrittenProgram,
    ::testing::Values(
        Source{"drilled_in_millimetres",
               Starter,
               Drill,
               {"G0 Z20", "M2"},
               {},
               {},
               drilled(board_holes()),
               default_machine()},
        Source{"an_inch_starter_on_a_millimetre_machine",
               {"G20 (inch)", "G0 Z0.2"},
               {"G1 Z-0.07 F4", "G0 Z0.2"},
               {"G0 Z1", "M30"},
               {},
               {},
               drilled(board_holes(), "in")},
        Source{"a_millimetre_program_on_an_inch_machine",
               Starter,
               Drill,
               {"M2"},
               {},
               {},
               drilled(board_holes()),
               [] {
                   Machine m = default_machine();
                   m.unit = LengthUnit::Inch;
                   m.axes.fill({1.2, 15});
                   return m;
               }()},
        Source{"g91_in_the_drill_block", Starter, {"G91 G1 Z-2 F100", "G0 Z2 G90"}},
        // The modes a drill block leaves on hold for the next hole's lines: every coordinate
        // line a step from the hole before; inches; a plunge that feeds. The starter leaves
        // the first hole's block where the second one's starts but for the mode.
        Source{"a_drill_block_that_leaves_g91_on", AtFeed, {"G1 Z-1 F60", "G0 Z1", "G91"}},
        Source{"a_drill_block_that_leaves_g20_on", AtFeed, {"G1 Z-1 F60", "G0 Z1", "G20"}},
        Source{"a_drill_block_that_leaves_g1_on", AtFeed, {"Z0.5", "G1 Z-1 F60", "G0 Z1", "G1"}},
        Source{"a_tool_change_in_the_drill_block",
               Starter,
               {"G1 Z-1 F60", "M6 T1", "G0 Z1"},
               {"M2"},
               {},
               {},
               drilled(board_holes()),
               changing_tools_at({0, -10, 50})},
        Source{"a_starter_in_g91", {"G91", "G0 Z5"}, Drill},
        Source{"a_drill_block_that_moves_in_x_and_y",
               Starter,
               {"G91 G0 X0.5 Y-0.5", "G90 G1 Z-1 F60", "G0 Z1"}},
        Source{"a_drill_block_with_an_arc", Starter, {"G1 Z-1 F60", "G2 X1 Y1 R1", "G0 Z1"}},
        Source{"pauses_and_dwells_in_the_drill_block",
               Starter,
               {"G1 Z-1 F60", "G4 P0.25", "M1", "M60", "G0 Z1"}},
        Source{"a_drill_block_that_ends_the_program", Starter, {"G1 Z-1 F60", "M2", "G0 Z1"}},
        // Each tool's own feed, in the drill block's G1 without F.
        Source{"tool_changes_with_m6_at_a_change_position",
               Starter,
               {"G0 Z0.5", "G1 Z-1.8", "G0 Z5"},
               {"G0 Z20", "M2"},
               {"G0 Z20", "M5",
                "(MSG, drill {tool}: {diameter} {unit}, {holes} holes, {file_tools})", "M6 T{tool}",
                "G4 P{tool}", "F{tool}0", "G0 Z5"},
               {{"G0 Z0.5", "G1 Z-1.8 F40", "F150"}, {"G0 Z5"}},
               tool_by_tool(),
               changing_tools_at({0, -10, 50})},
        Source{"arcs_in_mill_cfg",
               Starter,
               Drill,
               {"G0 Z20", "M2"},
               {"M6 T{tool}"},
               {{"G0 Z0.5", "G1 Z-1.8 F40", "G91 G2 X0 Y0 I0.25 F150", "G90"},
                {"G18 G3 Z5 K2.5", "G17 G0 Z5"}},
               tool_by_tool()}),
    [](const auto& info) { return std::string(info.param.name); });

// A program fitted at the machine moves by expressions of its references: its estimate is
// that of the same program with the file's positions.
TEST(WrittenProgram, FittedAtTheMachineTakesTheTimeOfThePlainProgram) {
    const testing::WorkFolder folder;
    const std::vector<std::string> starter = {"G21 G90", "G0 Z3"};
    const std::vector<std::string> drill = {"G1 Z-1.6 F60", "G0 Z3"};
    const std::vector<std::string> finisher = {"G0 Z20", "M2"};
    testing::write_file("Starter.cfg", testing::crlf_lines(starter));
    testing::write_file("Drill.cfg", testing::crlf_lines(drill));
    testing::write_file("Finisher.cfg", testing::crlf_lines(finisher));
    testing::write_file("board.txt", "X1000Y2000\nX5111Y2000\nX5111Y-7333\nX250Y-4100\n");
    RunRequest request;
    request.drill_list = "board.txt";
    request.factor = 0.01f;
    request.alignment.count = 3;
    request.program_file = false;
    const RunResult fitted = run_conversion(request);
    ASSERT_NE(fitted.program.find("#<_drillpath"), std::string::npos) << fitted.program;

    ProgramText plain;
    add_starter(plain, starter);
    add_holes(plain, fitted.path, drill);
    add_finisher(plain, finisher);
    const RunTime by_text = estimate_run_time(program_of(plain), default_machine());
    EXPECT_EQ(std::bit_cast<std::uint64_t>(fitted.run_time.seconds),
              std::bit_cast<std::uint64_t>(by_text.seconds));
    EXPECT_EQ(fitted.run_time.stops, by_text.stops);
}

TEST(MachineFile, ReadsTheLimitsTheEstimateNeeds) {
    const Machine m = read_machine("# a mill\r\n"
                                   "[TRAJ]\n"
                                   "LINEAR_UNITS = inch\n"
                                   "MAX_LINEAR_VELOCITY = 2\n"
                                   "[AXIS_X]\n"
                                   "MAX_VELOCITY = 1.2\n"
                                   "MAX_ACCELERATION = 20\n"
                                   "MAX_VELOCITY = 9\n" // LinuxCNC takes the first
                                   "[axis_y]\n"
                                   "max_velocity=1.1\n"
                                   "MAX_ACCELERATION = 15\n"
                                   "[AXIS_Z]\n"
                                   "  MAX_VELOCITY = 0.5\n"
                                   "MAX_ACCELERATION = 10\n"
                                   "[EMCIO]\n"
                                   "TOOL_CHANGE_POSITION = 0 -1.5 2\n",
                                   "mill.ini");
    EXPECT_EQ(m.name, "mill.ini");
    EXPECT_EQ(m.unit, LengthUnit::Inch);
    EXPECT_EQ(m.axes[0].velocity, 1.2);
    EXPECT_EQ(m.axes[1].velocity, 1.1);
    EXPECT_EQ(m.axes[2].acceleration, 10);
    EXPECT_EQ(m.path_velocity, 2);
    EXPECT_FALSE(m.path_acceleration);
    ASSERT_TRUE(m.tool_change);
    EXPECT_EQ((*m.tool_change)[1], -1.5);
}

TEST(MachineFile, NamesWhatIsWrongOrMissing) {
    const std::string axes = "[AXIS_X]\nMAX_VELOCITY = 1\nMAX_ACCELERATION = 1\n"
                             "[AXIS_Y]\nMAX_VELOCITY = 1\nMAX_ACCELERATION = 1\n"
                             "[AXIS_Z]\nMAX_VELOCITY = 1\nMAX_ACCELERATION = 1\n";
    const struct {
        std::string ini;
        const char* message;
    } cases[] = {
        {axes, "mill.ini: invalid argument: the machine's [TRAJ] LINEAR_UNITS is missing"},
        {"[TRAJ]\nLINEAR_UNITS = furlong\n" + axes,
         "mill.ini line 2: invalid argument: [TRAJ] LINEAR_UNITS \"furlong\" is neither mm nor "
         "inch"},
        {"[TRAJ]\nLINEAR_UNITS = mm\n[AXIS_X]\nMAX_VELOCITY = fast\n",
         "mill.ini line 4: type mismatch"},
        {"[TRAJ]\nLINEAR_UNITS = mm\n[AXIS_X]\nMAX_VELOCITY = 0\n",
         "mill.ini line 4: invalid argument: [AXIS_X] MAX_VELOCITY must be above zero"},
        {"[TRAJ]\nLINEAR_UNITS = mm\n[AXIS_X]\nMAX_VELOCITY = 1\n",
         "mill.ini: invalid argument: the machine's [AXIS_X] MAX_ACCELERATION is missing"},
        {"[TRAJ]\nLINEAR_UNITS = mm\n" + axes + "[EMCIO]\nTOOL_CHANGE_POSITION = 0 0\n",
         "invalid argument: [EMCIO] TOOL_CHANGE_POSITION needs X, Y and Z"},
    };
    for (const auto& c : cases) {
        try {
            read_machine(c.ini, "mill.ini");
            ADD_FAILURE() << c.message;
        } catch (const ConversionError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace drillpath
