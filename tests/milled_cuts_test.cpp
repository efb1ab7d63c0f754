// Slots, routes and holes that no drill reaches, milled by a run: the program LinuxCNC's
// interpreter runs sweeps each outline whole and nothing beyond it, with the mills in the
// drills' order of tool changes, on the board as read, mirrored, turned by an alignment and in
// an inch program; and the choices that cannot mill say why and write nothing.
#include "examples.h"
#include "failure_of.h"
#include "order/mill_groups.h"
#include "process.h"
#include "published_boards.h"
#include "run_fixture.h"
#include "swept_area.h"
#include "write/program_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace drillpath {
namespace {

using testing::crlf_lines;
using testing::RunTest;
using testing::Stroke;
using testing::write_file;

constexpr double Pi = testing::Pi;

bool have_interpreter() {
    return std::system("command -v rs274 >/dev/null 2>&1") == 0;
}

// Two 0.8 mm holes and a third for the alignment, a diagonal G85 slot 1.5 mm wide, a 4.3 mm
// hole beyond every drill and a routed path of a 1.0 mm tool with an arc.
const std::vector<std::string> Board = {"M48",
                                        "METRIC",
                                        "T1C0.800",
                                        "T2C1.500",
                                        "T3C4.300",
                                        "T4C1.000",
                                        "%",
                                        "G90",
                                        "G05",
                                        "T1",
                                        "X10.0Y10.0", // line 11
                                        "X40.0Y40.0",
                                        "X12.0Y35.0",
                                        "T2",
                                        "X20.0Y5.0G85X24.0Y7.0", // line 15
                                        "T3",
                                        "X30.0Y20.0",
                                        "T4",
                                        "G00X5.0Y30.0", // line 19
                                        "M15",
                                        "G01X9.0Y30.0",
                                        "G03X11.0Y32.0I0.0J2.0",
                                        "G01X11.0Y34.0F300",
                                        "M16",
                                        "G05",
                                        "M30"};

const std::vector<std::string> Bits = {"T1 0.8 mm", "T2 3.0 mm", "T8 0.6 mm mill",
                                       "T9 1.0 mm mill"};

const std::vector<std::string> Mill = {"' one cut", "G0 Z0.5", "G1 Z-1.8 F40",
                                       "F150",      "{path}",  "G0 Z3"};

// What the board's cuts must make, in millimetres as read.
struct Outline {
    const char* name;
    ToolPath centre_line;
    double width;
    double mill;
};

const Outline Outlines[] = {
    {"slot", {{20, 5}, {line_to({24, 7})}}, 1.5, 1.0},
    {"large hole", {{30, 20}, {}}, 4.3, 1.0},
    {"route",
     {{5, 30}, {line_to({9, 30}), arc_to({11, 32}, {0, 2}, false), line_to({11, 34})}},
     1.0,
     1.0},
};

const Point DrilledHoles[] = {{10, 10}, {40, 40}, {12, 35}};

// How the run places the board, and the map from the board as read to the program's
// coordinates.
struct Placing {
    const char* name;
    Mirror mirror;
    bool aligned; ///< by the three drilled holes, measured where `map` puts them
    bool inch;
    PlaneMap map;
};

void PrintTo(const Placing& p, std::ostream* os) {
    *os << p.name;
}

const double C30 = std::cos(Pi / 6);
const double S30 = std::sin(Pi / 6);

const Placing Placings[] = {
    {"as_read", Mirror::None, false, false, {}},
    {"mirrored", Mirror::LeftRight, false, false, {-1, 0, 0, 1, 0, 0}},
    {"turned_by_an_alignment", Mirror::None, true, false, {C30, -S30, S30, C30, 12.5, -3}},
    {"inch_program", Mirror::None, false, true, {1 / 25.4, 0, 0, 1 / 25.4, 0, 0}},
};

Point mapped(const PlaneMap& m, Point p) {
    return {m.xx * p.x + m.xy * p.y + m.dx, m.yx * p.x + m.yy * p.y + m.dy};
}

// The strokes at depth, one list a plunge: a plunge is a feed of no length.
std::vector<std::vector<Stroke>> plunges_of(const std::string& program) {
    write_file("run.ngc", program);
    std::string table;
    for (int t = 1; t <= 9; ++t) {
        table += "T" + std::to_string(t) + " P" + std::to_string(t) + "\n";
    }
    write_file("tool.tbl", table);
    const auto done = testing::run_program({"rs274", "-t", "tool.tbl", "-g", "run.ngc"});
    EXPECT_EQ(done.status, 0) << done.out << done.err;
    std::vector<std::vector<Stroke>> plunges;
    for (const Stroke& s : testing::strokes_below_zero(done.out)) {
        if (!s.arc && s.from == s.to) {
            plunges.emplace_back();
        }
        if (!plunges.empty()) {
            plunges.back().push_back(s);
        }
    }
    return plunges;
}

class MilledRun : public RunTest {
  protected:
    void SetUp() override {
        RunTest::SetUp();
        write_file("Starter.cfg", crlf_lines({"G21", "G90", "G0 Z3"}));
        write_file("ToolChange.cfg", crlf_lines({"M6 T{tool}"}));
        write_file("Bits.cfg", crlf_lines(Bits));
        write_file("Mill.cfg", crlf_lines(Mill));
        write_file("board.txt", crlf_lines(Board));
        request.from_file = true;
        request.factor = 1.0f;
        request.tool_by_tool = true;
        request.slot_mode = SlotMode::Mill;
        request.large_holes = LargeHoles::Mill;
    }
};

class MilledBoard : public MilledRun, public ::testing::WithParamInterface<Placing> {
  protected:
    void SetUp() override {
        if (!have_interpreter()) {
            GTEST_SKIP() << "rs274 (Debian package linuxcnc-uspace) is not installed";
        }
        MilledRun::SetUp();
    }
};

TEST_P(MilledBoard, SweepsEachOutlineWholeAndNothingBeyondAfterTheDrills) {
    const Placing& placing = GetParam();
    if (placing.inch) {
        write_file("Starter.cfg", crlf_lines({"G20", "G90", "G0 Z0.1"}));
        write_file("Mill.cfg", crlf_lines({"G0 Z0.02", "G1 Z-0.07 F2", "F6", "{path}", "G0 Z0.1"}));
        write_file("Drill.cfg", crlf_lines({"G1 Z-0.07 F2", "G0 Z0.1"}));
        write_file("Bits.cfg",
                   crlf_lines({"T1 0.8 mm", "T2 3.0 mm", "T8 0.6 mm mill", "T9 0.03937 in mill"}));
    }
    request.placement.mirror = placing.mirror;
    if (placing.aligned) {
        request.alignment.holes = {"11", "12", "13"};
        std::vector<Point> measured;
        for (const Point p : DrilledHoles) {
            measured.push_back(mapped(placing.map, p));
        }
        request.alignment.measured = measured;
        request.alignment.max_turn = 45; // a turn no arc's direction hides
    }
    const auto failure = run();
    ASSERT_FALSE(failure) << failure->what();
    const std::string program = output();

    // The 0.8 mm drill first, then the 1.0 mm mill; the 3.0 mm drill has no holes.
    const auto drill_change = program.find("M6 T1\r\n");
    const auto mill_change = program.find("M6 T9\r\n");
    ASSERT_NE(drill_change, std::string::npos) << program;
    ASSERT_NE(mill_change, std::string::npos) << program;
    EXPECT_LT(drill_change, mill_change);
    EXPECT_EQ(program.find("M6 T2\r\n"), std::string::npos);
    EXPECT_EQ(program.find(" R"), std::string::npos) << "arcs in centre form only";

    const auto plunges = plunges_of(program);
    ASSERT_EQ(plunges.size(), std::size(DrilledHoles) + std::size(Outlines)) << program;
    for (std::size_t i = 0; i < std::size(DrilledHoles); ++i) {
        EXPECT_EQ(plunges[i].size(), 1u) << "a drilled hole is one plunge";
    }
    bool made[std::size(Outlines)] = {};
    for (std::size_t i = std::size(DrilledHoles); i < plunges.size(); ++i) {
        const auto swept = testing::mapped_back(plunges[i], placing.map);
        const Point at = swept.front().from;
        const auto outline =
            std::find_if(std::begin(Outlines), std::end(Outlines), [&](const Outline& o) {
                return testing::distance(at, o.centre_line.start) < 0.01;
            });
        ASSERT_NE(outline, std::end(Outlines))
            << "a cut that plunges at (" << at.x << ", " << at.y << ")\n"
            << program;
        SCOPED_TRACE(outline->name);
        made[outline - std::begin(Outlines)] = true;
        testing::expect_swept_whole_and_nothing_beyond(swept, outline->centre_line, outline->width,
                                                       outline->mill, 1.0, program);
    }
    for (std::size_t i = 0; i < std::size(Outlines); ++i) {
        EXPECT_TRUE(made[i]) << Outlines[i].name << " not cut";
    }
}

INSTANTIATE_TEST_SUITE_P(Placings, MilledBoard, ::testing::ValuesIn(Placings),
                         [](const auto& info) { return std::string(info.param.name); });

// Real boards milled with the example snippet files and a 1.0 mm mill: KiCad's one oval hole of
// StickHub, 1.5 mm wide, written as a route in a file of routes alone and as a G85 slot among
// holes; pic_programmer's 4.3 mm mounting holes, beyond every drill.
class PublishedBoardMilled : public MilledBoard {
  protected:
    void SetUp() override {
        MilledBoard::SetUp();
        if (IsSkipped()) {
            return;
        }
        SKIP_WITHOUT_PUBLISHED_BOARDS();
        testing::copy_here(testing::examples_folder(), {"Starter.cfg", "Drill.cfg", "Finisher.cfg",
                                                        "ToolChange.cfg", "Mill.cfg"});
        write_file("Bits.cfg",
                   crlf_lines({"T6 0.3 mm", "T7 0.4 mm", "T1 0.6 mm", "T2 0.8 mm", "T3 1.0 mm",
                               "T4 1.2 mm", "T5 3.0 mm", "T9 1.0 mm mill"}));
        request.program_file = false;
        request.from_file = false;
        request.from_file_where_declared = true;
    }

    // Every cut of the program sweeps one of `outlines` whole and nothing beyond; each is cut.
    void expect_cut(const std::vector<Outline>& outlines) {
        const auto failure = run();
        ASSERT_FALSE(failure) << failure->what();
        ASSERT_EQ(result->path.cuts.size(), outlines.size());
        std::vector<bool> made(outlines.size());
        for (const auto& swept : plunges_of(result->program)) {
            if (swept.size() == 1) {
                continue; // a drilled hole
            }
            const Point at = swept.front().from;
            const auto outline =
                std::find_if(outlines.begin(), outlines.end(), [&](const Outline& o) {
                    return testing::distance(at, o.centre_line.start) < 0.01;
                });
            ASSERT_NE(outline, outlines.end()) << at.x << ", " << at.y;
            made[outline - outlines.begin()] = true;
            testing::expect_swept_whole_and_nothing_beyond(swept, outline->centre_line,
                                                           outline->width, 1.0, 1.0, "");
        }
        EXPECT_EQ(std::count(made.begin(), made.end(), false), 0);
    }
};

TEST_F(PublishedBoardMilled, StickHubsOvalAsARouteAndAsASlot) {
    const Outline oval{"oval", {{148.75, -109.25}, {line_to({151.25, -109.25})}}, 1.5, 1.0};
    request.large_holes = LargeHoles::Refuse;
    for (const char* board :
         {"kicad/StickHub-NPTH.mm-decimal.drl", "kicad/StickHub.mm-leading.drl"}) {
        SCOPED_TRACE(board);
        request.drill_list = (testing::boards_folder() / board).string();
        expect_cut({oval});
    }
}

TEST_F(PublishedBoardMilled, PicProgrammersMountingHoles) {
    request.slot_mode = SlotMode::Leave;
    request.drill_list =
        (testing::boards_folder() / "kicad/pic_programmer-NPTH.mm-decimal.drl").string();
    std::vector<Outline> holes;
    const std::string text = testing::read_file(request.drill_list);
    // The file's holes as it writes them: "X…Y…", one a line, every one 4.3 mm.
    for (std::size_t at = text.find("\nX"); at != std::string::npos;
         at = text.find("\nX", at + 1)) {
        const double x = std::stod(text.substr(at + 2));
        const double y = std::stod(text.substr(text.find('Y', at) + 1));
        holes.push_back({"mounting hole", {{x, y}, {}}, 4.3, 1.0});
    }
    ASSERT_FALSE(holes.empty());
    expect_cut(holes);
}

// The run says what it milled, and with what, in the report, the program's comments and the
// tool change's count.
TEST_F(MilledRun, ReportsTheCutsAndTheirMill) {
    write_file("ToolChange.cfg", crlf_lines({"M6 T{tool} ({holes} for {file_tools})"}));
    const auto failure = run();
    ASSERT_FALSE(failure) << failure->what();
    const auto has = [](const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has(result->report, "2 slots milled: lines 15 and 19"));
    EXPECT_TRUE(
        has(result->report, "T3 4.30 mm, 1 hole, no drill in reach → milled with T9 1.0 mm mill"));
    EXPECT_TRUE(has(result->report, "tool change 2: 1 mm mill (T2 T3 T4), 3 cuts"));
    const std::string program = output();
    EXPECT_NE(program.find("(2 slots milled: lines 15 and 19)\r\n"), std::string::npos);
    EXPECT_NE(program.find("M6 T9 (3 for T2 T3 T4)\r\n"), std::string::npos);
    EXPECT_NE(program.find("(Mill 4)\r\n"), std::string::npos);
    // The frame reaches over the cuts, not only their plunges.
    EXPECT_EQ(result->path.cuts.size(), 3u);
    EXPECT_LE(result->path.min_y, 5.0f - 0.25f + 1e-4f);
    EXPECT_GE(result->path.max_x, 30.0f + 1.65f - 1e-4f);
}

// Slots left out while the large holes are milled: each choice keeps its own behaviour.
TEST_F(MilledRun, LargeHolesMilledWhileSlotsAreLeftOut) {
    request.slot_mode = SlotMode::Leave;
    const auto failure = run();
    ASSERT_FALSE(failure) << failure->what();
    EXPECT_EQ(result->path.cuts.size(), 1u);
    EXPECT_NE(output().find("(2 slots of the drill file left out, not drilled: lines 15 and 19)"),
              std::string::npos);
}

// The example snippets, in millimetres and in inches, mill the board with no height warned of.
TEST_F(MilledRun, TheExampleSnippetsMillWithNoWarning) {
    const std::filesystem::path examples = testing::examples_folder();
    for (const auto& folder : {examples, examples / "inch"}) {
        SCOPED_TRACE(folder.string());
        testing::copy_here(
            folder, {"Starter.cfg", "Drill.cfg", "Finisher.cfg", "ToolChange.cfg", "Mill.cfg"});
        const auto failure = run();
        ASSERT_FALSE(failure) << failure->what();
        EXPECT_EQ(result->path.cuts.size(), 3u);
        EXPECT_TRUE(result->warnings.empty()) << result->warnings.front();
    }
}

// A file of routes alone declares its format by its header as a file of holes does: with no
// multiplier chosen it is read by it, its routes milled, or refused by name when they are left
// out, never read as a legacy list of no holes.
TEST_F(MilledRun, AFileOfRoutesAloneIsReadByItsOwnFormat) {
    write_file("board.txt", crlf_lines({"M48", "METRIC", "T1C1.000", "%", "G90", "T1",
                                        "G00X5.0Y30.0", "M15", "G01X9.0Y30.0", "M16", "M30"}));
    request.from_file = false;
    request.from_file_where_declared = true;
    auto failure = run();
    ASSERT_FALSE(failure) << failure->what();
    EXPECT_TRUE(result->from_file);
    EXPECT_EQ(result->path.cuts.size(), 1u);
    request.slot_mode = SlotMode::Leave;
    failure = run();
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->reason().find("only slots (1, the first on line 7) and no hole"),
              std::string::npos)
        << failure->what();
}

// A hole is milled only where no drill reaches it: the largest drill's own size and the edge of
// its tolerance are drilled, a hair beyond is milled, and one smaller than every mill refused.
TEST_F(MilledRun, MillsOnlyTheHolesNoDrillReaches) {
    request.slot_mode = SlotMode::Leave;
    const struct {
        const char* size;
        bool milled;
    } cases[] = {{"3.000", false}, {"3.050", false}, {"3.051", true}, {"6.000", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        write_file("board.txt",
                   crlf_lines({"M48", "METRIC", "T1C0.800", std::string("T2C") + c.size, "%", "T1",
                               "X1.0Y1.0", "T2", "X5.0Y5.0", "M30"}));
        const auto failure = run();
        ASSERT_FALSE(failure) << failure->what();
        EXPECT_EQ(result->path.cuts.size(), c.milled ? 1u : 0u);
        EXPECT_EQ(output().find("M6 T2\r\n") == std::string::npos, c.milled);
    }
    write_file("board.txt", crlf_lines({"M48", "METRIC", "T1C0.800", "T2C0.400", "%", "T1",
                                        "X1.0Y1.0", "T2", "X5.0Y5.0", "M30"}));
    const auto failure = run();
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->reason().find("0.40 mm (T2, 1 hole; nearest T1 0.8 mm +0.40)"),
              std::string::npos)
        << failure->what();
}

// A board's two files, the holes in one and an oval hole alone in the other, as KiCad writes a
// board's plated and non-plated holes.
const std::vector<std::string> PlatedHoles = {"M48",        "METRIC",     "T1C0.800",   "%",  "T1",
                                              "X10.0Y10.0", "X40.0Y40.0", "X12.0Y35.0", "M30"};
const std::vector<std::string> OvalAlone = {"M48",          "METRIC", "T1C1.500",     "%",
                                            "G90",          "T1",     "G00X20.0Y5.0", "M15",
                                            "G01X24.0Y5.0", "M16",    "G05",          "M30"};

struct TwoFiles {
    const char* name;
    SlotMode slots;
    std::size_t plunges; ///< what LinuxCNC's interpreter drills or mills of the board
    std::size_t cuts;
    std::string slot_report;
};

void PrintTo(const TwoFiles& c, std::ostream* os) {
    *os << c.name;
}

const TwoFiles BoardsOfTwoFiles[] = {
    {"oval_left_out", SlotMode::Leave, 3, 0, "1 slot left out, not drilled: line 7"},
    {"oval_drilled", SlotMode::Drill, 3 + 17, 0,
     "1 slot drilled along the centre line, both ends first, then always halfway between two "
     "plunges: line 7; milling them is kinder to the drill"},
    {"oval_milled", SlotMode::Mill, 3 + 1, 1, "1 slot milled: line 7"},
};

class TwoFileBoard : public MilledRun, public ::testing::WithParamInterface<TwoFiles> {
  protected:
    void SetUp() override {
        MilledRun::SetUp();
        write_file("Bits.cfg", crlf_lines({"T1 0.8 mm", "T3 1.5 mm", "T9 1.0 mm mill"}));
        write_file("board.txt", crlf_lines(PlatedHoles));
        write_file("board-NPTH.txt", crlf_lines(OvalAlone));
        request.more_drill_lists = {"board-NPTH.txt"};
    }
};

// A file of slots alone is one of its board's files whatever becomes of its slots: the board
// has holes.
TEST_P(TwoFileBoard, AFileOfSlotsAloneIsReadWithTheHolesOfTheOther) {
    if (!have_interpreter()) {
        GTEST_SKIP() << "rs274 (Debian package linuxcnc-uspace) is not installed";
    }
    const TwoFiles& c = GetParam();
    request.slot_mode = c.slots;
    const auto failure = run();
    ASSERT_FALSE(failure) << failure->what();
    const auto has = [this](const std::string& line) {
        return std::find(result->report.begin(), result->report.end(), line) !=
               result->report.end();
    };
    const std::size_t slot_holes = c.slots == SlotMode::Drill ? c.plunges - 3 : 0;
    EXPECT_TRUE(has("file 2: board-NPTH.txt, " + std::to_string(slot_holes) + " holes"));
    EXPECT_TRUE(has(c.slot_report));
    EXPECT_EQ(result->path.cuts.size(), c.cuts);
    EXPECT_EQ(plunges_of(output()).size(), c.plunges);
}

INSTANTIATE_TEST_SUITE_P(Slots, TwoFileBoard, ::testing::ValuesIn(BoardsOfTwoFiles),
                         [](const auto& info) { return std::string(info.param.name); });

// Where no file leaves anything to drill, or nothing to align by, the board is refused by the
// first file that says why.
TEST_F(TwoFileBoard, WithNothingToDrillOrAlignByIsRefused) {
    const std::string LeftOut = "only slots (1, the first on line 7) and no hole";
    struct Case {
        const char* name;
        std::vector<std::string> first;
        SlotMode slots;
        std::size_t align;
        std::string place;
        std::string reason;
    };
    for (const Case& c : {
             Case{"slots alone in both files, left out", OvalAlone, SlotMode::Leave, 0, "board.txt",
                  LeftOut + " in any of the board's files: slots are left out, so nothing is "
                            "left to drill"},
             Case{"a file of neither hole nor slot",
                  {"M48", "METRIC", "T1C0.800", "%", "M30"},
                  SlotMode::Mill,
                  0,
                  "board.txt",
                  "no hole and no slot: nothing to drill"},
             Case{"slots alone in both files, milled and aligned", OvalAlone, SlotMode::Mill, 2,
                  "board.txt",
                  "no holes to align by in any of the board's files: their slots cannot be "
                  "references"},
             Case{"a file of slots alone, milled and aligned",
                  {},
                  SlotMode::Mill,
                  3,
                  "board-NPTH.txt",
                  "no holes to align by: its slots cannot be references"},
         }) {
        SCOPED_TRACE(c.name);
        if (c.first.empty()) {
            request.drill_list = "board-NPTH.txt";
            request.more_drill_lists.clear();
        } else {
            write_file("board.txt", crlf_lines(c.first));
        }
        request.slot_mode = c.slots;
        request.alignment.count = c.align;
        const auto failure = run();
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->place(), c.place) << failure->what();
        EXPECT_EQ(failure->reason(), c.reason);
        EXPECT_FALSE(std::filesystem::exists("board.ngc"));
    }
}

// Under --slots drill with --large-holes mill a slot that no drill reaches is milled as the one
// slot it is, not as a row of full circles at its plunges; one that a drill reaches is drilled.
TEST_F(MilledBoard, ASlotNoDrillReachesIsMilledWhole) {
    write_file("board.txt",
               crlf_lines({"M48", "METRIC", "T1C0.800", "T2C1.500", "%", "T1", "X10.0Y10.0",
                           "X1.0Y1.0G85X3.0Y1.0", "T2", "X20.0Y5.0G85X24.0Y7.0", "M30"}));
    request.slot_mode = SlotMode::Drill;
    const auto failure = run();
    ASSERT_FALSE(failure) << failure->what();
    const std::string program = output();
    ASSERT_EQ(result->path.cuts.size(), 1u) << program;
    const Outline slot{"slot", {{20, 5}, {line_to({24, 7})}}, 1.5, 1.0};
    std::size_t drilled = 0;
    for (const auto& swept : plunges_of(program)) {
        if (swept.size() == 1) {
            ++drilled;
            continue;
        }
        testing::expect_swept_whole_and_nothing_beyond(swept, slot.centre_line, slot.width,
                                                       slot.mill, 1.0, program);
    }
    EXPECT_GT(drilled, 2u) << "the hole and the 0.8 mm slot's plunges";
    const std::string said = "1 slot that no drill reaches milled whole instead: line 10";
    EXPECT_NE(std::find(result->report.begin(), result->report.end(), said), result->report.end());
    EXPECT_NE(program.find("(" + said + ")\r\n"), std::string::npos);
}

// A line and an arc that meet at a hair's turn, as rounded digits leave them, milled at the
// lower-left corner: LinuxCNC runs every arc, none shorter or smaller than 0.0013 mm.
TEST_F(MilledBoard, ALineAndAnArcAtAHairsTurnJoinStraightAtTheLowerLeft) {
    write_file("board.txt", crlf_lines({"M48", "METRIC", "T1C0.800", "T4C1.500", "%", "G90", "T1",
                                        "X-70.720Y1.190", "T4", "G00X-21.140Y-41.898", "M15",
                                        "G01X-21.833Y-42.863", "G03X-22.047Y-45.911I2.366J-1.698",
                                        "M16", "M30"}));
    request.placement.origin = Origin::LowerLeft;
    const auto failure = run();
    ASSERT_FALSE(failure) << failure->what();
    const std::string program = output();
    EXPECT_FALSE(plunges_of(program).empty()) << program; // and LinuxCNC runs it
    std::istringstream lines(program);
    std::string line;
    Point at;
    while (std::getline(lines, line)) {
        double x = 0, y = 0, i = 0, j = 0;
        if (std::sscanf(line.c_str(), "G%*d X%lf Y%lf I%lf J%lf", &x, &y, &i, &j) == 4) {
            EXPECT_GE(std::hypot(i, j), 0.0013) << line;
            EXPECT_GE(std::hypot(x - at.x, y - at.y), 0.0013) << line;
        }
        if (std::sscanf(line.c_str(), "G%*d X%lf Y%lf", &x, &y) == 2 ||
            std::sscanf(line.c_str(), "X%lf Y%lf", &x, &y) == 2) {
            at = {x, y};
        }
    }
}

// The lines of the program are counted before any is written: exactly as many as add_holes
// writes, refused one beyond, naming the program.
TEST_F(MilledRun, CountsTheProgramsLinesBeforeWritingThem) {
    request.program_file = false;
    const auto failure = run();
    ASSERT_FALSE(failure) << failure->what();
    const DrillPath& path = result->path;
    ASSERT_EQ(path.cuts.size(), 3u);
    const std::vector<std::string> drill = {"G1 Z-1.6 F60", "G0 Z3"};
    const std::vector<std::string> tool_change = {"M6 T{tool}"};
    const MillBlock mill = mill_block(crlf_lines(Mill), "Mill.cfg");
    ProgramText text;
    add_starter(text, {"G21", "G90"});
    ProgramText written = text;
    add_holes(written, path, drill, tool_change, Coordinates::Plain, mill);
    const std::string program = program_of(written);
    const auto lines = static_cast<std::size_t>(std::count(program.begin(), program.end(), '\n'));
    EXPECT_NO_THROW(check_program_length(text, path, drill, tool_change, Coordinates::Plain, mill,
                                         "board.ngc", lines));
    const auto error = testing::failure_of([&] {
        check_program_length(text, path, drill, tool_change, Coordinates::Plain, mill, "board.ngc",
                             lines - 1);
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->place(), "board.ngc");
    EXPECT_EQ(error->reason().rfind("would have " + std::to_string(lines) +
                                        " lines, more than the " + std::to_string(lines - 1) +
                                        " a program may have: list a wider mill",
                                    0),
              0u)
        << error->reason();
}

// The cuts' lines are counted as they are made, so that no more are made than a program may
// hold: the cut that goes beyond is named. Three slots of one ring, six lines each.
TEST(MillGroups, RefuseTheCutThatTakesMoreLinesThanAProgramMayHave) {
    BoardHoles board;
    board.names = {"board.txt"};
    board.diameters = {{{2, 1.5}}};
    for (const std::size_t line : {11, 12, 13}) {
        const double y = static_cast<double>(line);
        board.slots.push_back({{{{0, y}, {line_to({4, y})}}, 2, line}, 0});
    }
    const std::vector<Bit> bits = {{9, 10000, "1.0 mm", true, 1}};
    EXPECT_EQ(
        mill_groups({}, board, bits, LengthUnit::Millimetre, "Bits.cfg", 18).front().cuts.size(),
        3u);
    const auto error = testing::failure_of(
        [&] { mill_groups({}, board, bits, LengthUnit::Millimetre, "Bits.cfg", 17); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->place(), "board.txt line 13");
    EXPECT_EQ(
        error->reason().rfind("the cuts up to this one would take 18 lines, more than the 17", 0),
        0u)
        << error->reason();
}

struct Beyond {
    const char* name;
    std::vector<std::string> board;
    std::vector<std::string> bits;
    SlotMode slots;
    std::string place;
    std::string reason; ///< how it begins
};

void PrintTo(const Beyond& b, std::ostream* os) {
    *os << b.name;
}

// A board file's lines: "M48", "METRIC", the tools, "%", then `body` `times` times, "M30".
std::vector<std::string> repeated(const std::vector<std::string>& tools,
                                  const std::vector<std::string>& body, int times) {
    std::vector<std::string> lines = {"M48", "METRIC"};
    lines.insert(lines.end(), tools.begin(), tools.end());
    lines.insert(lines.end(), {"%", "T1", "X0.0Y0.0", "T2"});
    for (int n = 0; n < times; ++n) {
        for (const std::string& line : body) {
            lines.push_back(line + std::to_string(n) + ".0");
        }
    }
    lines.push_back("M30");
    return lines;
}

// 200 holes of 500 mm with a 0.01 mm mill would be a program of half a gigabyte: refused by the
// passes of the first hole, before any cut is made; a wide slot likewise; and slots of 49
// passes each by the lines of the 8131st (246 each, 2000226 in all).
const Beyond Beyonds[] = {
    {"holes_of_500_mm_with_a_0_01_mm_mill",
     repeated({"T1C0.800", "T2C500.000"}, {"X1000.0Y"}, 200),
     {"T1 0.8 mm", "T9 0.01 mm mill"},
     SlotMode::Leave,
     "board.txt line 9",
     "a hole 500.00 mm wide would take 31250 passes of the T9 0.01 mm mill, more than the 50 "
     "of a cut: list a wider mill in Bits.cfg"},
    {"a_wide_slot_with_a_tiny_mill",
     repeated({"T1C0.800", "T2C5.000"}, {"X1.0Y1.0G85X9.0Y"}, 1),
     {"T1 0.8 mm", "T9 0.04 mm mill"},
     SlotMode::Mill,
     "board.txt line 9",
     "a slot 5.00 mm wide would take 78 passes of the T9 0.04 mm mill, more than the 50 of a "
     "cut"},
    {"slots_beyond_the_lines_of_a_program",
     repeated({"T1C0.800", "T2C7.900"}, {"X1.0Y1.0G85X9.0Y"}, 9000),
     {"T1 0.8 mm", "T9 0.1 mm mill"},
     SlotMode::Mill,
     "board.txt line 8139",
     "the cuts up to this one would take 2000226 lines, more than the 2000000 a program may "
     "have"},
};

class CutBeyondTheBounds : public MilledRun, public ::testing::WithParamInterface<Beyond> {};

TEST_P(CutBeyondTheBounds, IsRefusedByNameAndNothingWritten) {
    const Beyond& b = GetParam();
    write_file("board.txt", crlf_lines(b.board));
    write_file("Bits.cfg", crlf_lines(b.bits));
    request.slot_mode = b.slots;
    const auto failure = run();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->place(), b.place) << failure->what();
    EXPECT_EQ(failure->reason().rfind(b.reason, 0), 0u) << failure->what();
    EXPECT_FALSE(std::filesystem::exists("board.ngc"));
}

INSTANTIATE_TEST_SUITE_P(Bounds, CutBeyondTheBounds, ::testing::ValuesIn(Beyonds),
                         [](const auto& info) { return std::string(info.param.name); });

struct Refusal {
    const char* name;
    std::vector<std::string> mill_cfg; ///< empty: the fixture's
    std::vector<std::string> bits;     ///< empty: the fixture's; {"-"}: no Bits.cfg
    bool tool_by_tool;
    LargeHoles large;
    std::string place;
    std::string reason; ///< a part of it
};

void PrintTo(const Refusal& r, std::ostream* os) {
    *os << r.name;
}

const Refusal Refusals[] = {
    {"not_tool_by_tool", {}, {}, false, LargeHoles::Mill, "board.txt", "tool by tool"},
    {"no_bits_file", {}, {"-"}, true, LargeHoles::Mill, "Bits.cfg", "a mill"},
    {"no_mill_on_hand", {}, {"T1 0.8 mm"}, true, LargeHoles::Mill, "Bits.cfg", "lists no mill"},
    {"slot_narrower_than_every_mill",
     {},
     {"T1 0.8 mm", "T9 2.0 mm mill"},
     true,
     LargeHoles::Mill,
     "board.txt line 15",
     "1.50 mm wide, narrower than every mill"},
    {"large_hole_refused", {}, {}, true, LargeHoles::Refuse, "Bits.cfg", "4.30 mm"},
    {"mill_cfg_without_path",
     {"G1 Z-1.8 F40", "G0 Z3"},
     {},
     true,
     LargeHoles::Mill,
     "Mill.cfg",
     "no {path} line"},
    {"mill_cfg_with_two_paths",
     {"{path}", "G1 Z-1", "{path}"},
     {},
     true,
     LargeHoles::Mill,
     "Mill.cfg line 3",
     "a second {path}"},
    {"mill_cfg_with_an_unknown_word",
     {"' depth", "G1 Z{depth} F40", "{path}"},
     {},
     true,
     LargeHoles::Mill,
     "Mill.cfg line 2",
     "\"{depth}\": unknown here"},
};

class MillingRefused : public MilledRun, public ::testing::WithParamInterface<Refusal> {};

// Nothing is milled halfway: the run names the file, line or option, and writes nothing.
TEST_P(MillingRefused, NamesWhyAndWritesNothing) {
    const Refusal& r = GetParam();
    if (!r.mill_cfg.empty()) {
        write_file("Mill.cfg", crlf_lines(r.mill_cfg));
    }
    if (r.bits == std::vector<std::string>{"-"}) {
        std::filesystem::remove("Bits.cfg");
    } else if (!r.bits.empty()) {
        write_file("Bits.cfg", crlf_lines(r.bits));
    }
    request.tool_by_tool = r.tool_by_tool;
    request.large_holes = r.large;
    const auto failure = run();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->place(), r.place) << failure->what();
    EXPECT_NE(failure->reason().find(r.reason), std::string::npos) << failure->what();
    EXPECT_FALSE(std::filesystem::exists("board.ngc"));
}

INSTANTIATE_TEST_SUITE_P(Choices, MillingRefused, ::testing::ValuesIn(Refusals),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace drillpath
