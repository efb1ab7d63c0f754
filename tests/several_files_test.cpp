// A board's drill files in one program: each read by its own format, ordered as one board, the
// same hole in two files drilled once; and where the program goes.
#include "order/same_holes.h"
#include "published_boards.h"
#include "read/drill_file_reading.h"
#include "run_fixture.h"

#include <algorithm>
#include <filesystem>

namespace drillpath {
namespace {

using testing::crlf_lines;
using testing::Pane;
using testing::read_file;
using testing::RunTest;
using testing::write_file;

// Plated holes in millimetres with decimal points; non-plated in inches with implied digits.
const std::string Plated = crlf_lines({"M48", "METRIC", "T1C0.800", "T2C1.000", "%", "T1",
                                       "X10.Y10.", "X20.Y10.", "T2", "X30.Y10.", "M30"});
const std::string NonPlated = crlf_lines({"M48", "INCH,LZ", "T1C0.0394", "T2C0.1181", "%", "T1",
                                          "X005000Y005000", "T2", "X010000Y005000", "M30"});

class SeveralFiles : public RunTest {
  protected:
    void SetUp() override {
        RunTest::SetUp();
        write_file("Starter.cfg", crlf_lines({"G21", "G90"}));
        write_file("ToolChange.cfg", crlf_lines({"(MSG, {diameter} {unit} {file_tools})", "M0"}));
        write_file("board-PTH.drl", Plated);
        write_file("board-NPTH.drl", NonPlated);
        request.drill_list = "board-PTH.drl";
        request.more_drill_lists = {"board-NPTH.drl"};
        request.from_file = true;
        request.factor = 1.0f;
    }
};

TEST_F(SeveralFiles, AreDrilledInOneProgramNamedAfterTheFirst) {
    ASSERT_FALSE(run());
    EXPECT_TRUE(std::filesystem::exists("board-PTH.ngc"));
    EXPECT_EQ(result->program_name, "board-PTH.ngc");
    // One board: one serpentine over the holes of both files.
    const std::vector<Hole> serpentine = {
        {10, 10}, {12.7f, 12.7f}, {20, 10}, {25.4f, 12.7f}, {30, 10}};
    EXPECT_EQ(result->path.holes, serpentine);
    EXPECT_EQ(pane(Pane::Drills), "5");
    EXPECT_EQ(pane(Pane::Received), Plated + NonPlated);
    ASSERT_GE(result->report.size(), 2u);
    EXPECT_EQ(result->report.front(), "file 1: board-PTH.drl, 3 holes");
    EXPECT_NE(
        std::find(result->report.begin(), result->report.end(), "file 2: board-NPTH.drl, 2 holes"),
        result->report.end());
}

// Tools of one size are one tool change whichever file they are of; {file_tools} says which.
TEST_F(SeveralFiles, ToolByToolGroupsTheSizesOfEveryFile) {
    request.tool_by_tool = true;
    ASSERT_FALSE(run());
    const std::string program = read_file("board-PTH.ngc");
    EXPECT_NE(program.find("(MSG, 0.8 mm 1:T1)\r\nM0\r\n"), std::string::npos) << program;
    EXPECT_NE(program.find("(MSG, 1.00076 mm 2:T1)\r\nM0\r\n"), std::string::npos);
    EXPECT_NE(program.find("(MSG, 1 mm 1:T2)\r\nM0\r\n"), std::string::npos);
    EXPECT_NE(program.find("(MSG, 2.99974 mm 2:T2)\r\nM0\r\n"), std::string::npos);

    write_file("Bits.cfg", crlf_lines({"T1 0.8 mm", "T2 1.0 mm", "T3 3.0 mm"}));
    ASSERT_FALSE(run());
    EXPECT_NE(read_file("board-PTH.ngc").find("(MSG, 1 mm 1:T2 2:T1)\r\nM0\r\n"),
              std::string::npos);
    EXPECT_NE(std::find(result->report.begin(), result->report.end(),
                        "2:T1 1.0008 mm, 1 hole → bit T2 1.0 mm (-0.0008)"),
              result->report.end());
}

// Merged exports write a hole in more than one file: the same size within 1 µm is drilled
// once and said; another size at that place, a hole 1.1 µm away and a file's own repeats stay.
TEST_F(SeveralFiles, TheSameHoleInTwoFilesIsDrilledOnce) {
    write_file("board-NPTH.drl",
               crlf_lines({"M48", "METRIC", "T1C0.800", "T2C1.000", "%", "T1",
                           "X10.0007Y10.0007", // 0.99 µm from the first file's hole: the same
                           "X20.0011Y10.",     // 1.1 µm away
                           "X10.Y10.",         // a repeat in this file: it stays
                           "T2", "X10.Y10.",   // another size
                           "X30.Y10.", "M30"}));
    ASSERT_FALSE(run());
    EXPECT_EQ(result->path.holes.size(), 3u + 3u);
    EXPECT_NE(std::find(result->report.begin(), result->report.end(),
                        "2 holes of file 2 (board-NPTH.drl, lines 7 and 12) are holes of file 1 "
                        "(board-PTH.drl) too, of the same size within 1 µm: drilled once"),
              result->report.end());
    EXPECT_NE(read_file("board-PTH.ngc")
                  .find("(2 holes of file 2 drilled once, as file 1 holds them too: lines 7 "
                        "and 12)\r\n"),
              std::string::npos);
}

TEST_F(SeveralFiles, FailuresNameTheFileAndItsLine) {
    struct Case {
        const char* name;
        std::function<void()> set_up;
        std::string message;
    };
    for (const Case& c : {
             Case{"a fault in the second file",
                  [] {
                      write_file("board-NPTH.drl", crlf_lines({"M48", "METRIC", "%", "X1"}));
                  },
                  "board-NPTH.drl line 4: "},
             Case{"a legacy list among several", [this] { request.from_file = false; },
                  "board-NPTH.drl: invalid argument: several drill files are drilled as one "
                  "board only when each is read by its own format: choose the multiplier \"From "
                  "the file\""},
             Case{"with no multiplier chosen, a second file that declares no number form",
                  [this] {
                      request.from_file = false;
                      request.from_file_where_declared = true;
                      write_file("board-NPTH.drl",
                                 crlf_lines({"M48", "METRIC", "T1C1.0", "%", "T1", "X1Y1"}));
                  },
                  "board-NPTH.drl: invalid argument: several drill files are drilled as one "
                  "board only when each is read by its own format, and this one does not "
                  "declare its format cleanly"},
             Case{"with no multiplier chosen, a first file that declares no number form",
                  [this] {
                      request.from_file = false;
                      request.from_file_where_declared = true;
                      write_file("board-PTH.drl",
                                 crlf_lines({"M48", "METRIC", "T1C1.0", "%", "T1", "X1Y1"}));
                  },
                  "board-PTH.drl: invalid argument: several drill files are drilled as one "
                  "board only when each is read by its own format, and this one does not "
                  "declare its format cleanly"},
             Case{"a hole with no tool in the second file, tool by tool",
                  [this] {
                      request.tool_by_tool = true;
                      write_file("board-NPTH.drl",
                                 crlf_lines({"M48", "METRIC", "T1C1.0", "%", "X1.Y1."}));
                  },
                  "board-NPTH.drl line 5: invalid argument: a hole with no tool selected"},
             Case{"a program that would replace the second file",
                  [this] { request.output = "board-NPTH.drl"; },
                  "board-NPTH.drl: invalid argument: the program would replace the drill file "
                  "board-NPTH.drl; choose another name for it"},
             Case{"a program that would replace Bits.cfg",
                  [this] { request.output = "./Bits.cfg"; },
                  "./Bits.cfg: invalid argument: the program would replace the snippet file "
                  "Bits.cfg"},
         }) {
        SetUp();
        c.set_up();
        write_file("board-PTH.ngc", "earlier\r\n");
        const auto failure = run();
        ASSERT_TRUE(failure) << c.name;
        EXPECT_TRUE(std::string(failure->what()).starts_with(c.message))
            << c.name << ": " << failure->what();
        EXPECT_EQ(read_file("board-PTH.ngc"), "earlier\r\n") << c.name;
        EXPECT_EQ(read_file("board-NPTH.drl").substr(0, 3), "M48") << c.name;
    }
}

// With no multiplier chosen, files that declare their format are one board, as one file would
// be read alone.
TEST_F(SeveralFiles, WithNoMultiplierChosenFilesThatDeclareTheirFormatAreOneBoard) {
    request.from_file = false;
    request.factor = 0.1f;
    request.from_file_where_declared = true;
    request.file_sign = 1.0f;
    ASSERT_FALSE(run());
    EXPECT_TRUE(result->from_file);
    EXPECT_EQ(result->path.holes.size(), 5u);
}

// References may lie in any of the files, named with their file; a bare line is no name once
// there are several files.
TEST_F(SeveralFiles, ReferencesAreNamedInAnyOfTheFiles) {
    request.alignment.holes = {"board-PTH.drl:7", "board-NPTH.drl:9"};
    request.alignment.measured = {{{10, 10}, {25.4, 12.7}}};
    ASSERT_FALSE(run());
    ASSERT_EQ(result->references.size(), 2u);
    EXPECT_EQ(result->references[1].placed, (Hole{25.4f, 12.7f}));
    EXPECT_EQ(reference_name(result->references[1]), "board-NPTH.drl:9");
    EXPECT_NE(std::find(result->report.begin(), result->report.end(),
                        "reference R2: line board-NPTH.drl:9, X25.4 Y12.7 as placed"),
              result->report.end());

    request.alignment.holes = {"7", "board-NPTH.drl:9"};
    const auto failure = run();
    ASSERT_TRUE(failure);
    EXPECT_NE(std::string(failure->what()).find("names no line of board-PTH.drl or board-NPTH.drl"),
              std::string::npos)
        << failure->what();
}

// A program asked for by name goes there; through a link it replaces what the link leads to.
TEST_F(SeveralFiles, TheProgramGoesWhereAskedThroughLinks) {
    std::filesystem::create_directory("out");
    request.output = "out/board.ngc";
    ASSERT_FALSE(run());
    EXPECT_EQ(result->program_name, "out/board.ngc");
    EXPECT_FALSE(std::filesystem::exists("board-PTH.ngc"));
    const std::string program = read_file("out/board.ngc");

    write_file("out/kept.ngc", "earlier\r\n");
    std::filesystem::create_symlink("out/kept.ngc", "link.ngc");
    std::filesystem::create_symlink("link.ngc", "link-to-link.ngc");
    request.output = "link-to-link.ngc";
    ASSERT_FALSE(run());
    EXPECT_TRUE(std::filesystem::is_symlink("link-to-link.ngc"));
    EXPECT_TRUE(std::filesystem::is_symlink("link.ngc"));
    EXPECT_EQ(read_file("out/kept.ngc"), program);

    // A link that leads to a drill file is refused.
    std::filesystem::create_symlink("board-NPTH.drl", "sneaky.ngc");
    request.output = "sneaky.ngc";
    ASSERT_TRUE(run());
    EXPECT_EQ(read_file("board-NPTH.drl"), NonPlated);
}

// Places far beyond what whole tenths of a micrometre hold in a whole number stay apart, and
// one such place in two files is still one hole.
TEST(SameHoles, FarOutPlacesCompareExactly) {
    const std::vector<std::map<int, double>> diameters = {{{1, 1.0}}, {{1, 1.0}}};
    const std::vector<ListedHole> holes = {{{0, -1e30f}, 5, 1, 0},
                                           {{0, -2e30f}, 6, 1, 0},
                                           {{0, -1e30f}, 7, 1, 1},
                                           {{0, -3e30f}, 8, 1, 1}};
    const OneBoard board =
        drill_same_holes_once(holes, diameters, {"a.drl", "b.drl"}, LengthUnit::Millimetre);
    ASSERT_EQ(board.holes.size(), 3u);
    EXPECT_EQ(board.holes[2].line, 8u);
    EXPECT_EQ(board.report.size(), 1u);
}

std::vector<std::pair<float, float>> sorted_places(const std::vector<Hole>& holes) {
    std::vector<std::pair<float, float>> places;
    for (const Hole& h : holes) {
        places.emplace_back(h.x, h.y);
    }
    std::sort(places.begin(), places.end());
    return places;
}

std::vector<Hole> holes_of(const std::vector<std::string>& files) {
    std::vector<Hole> holes;
    for (const std::string& file : files) {
        const ReadHoles read = read_own_format(read_file(file), file, LengthUnit::Millimetre, 1.0f);
        for (const ListedHole& hole : read.holes) {
            holes.push_back(hole.at);
        }
    }
    return holes;
}

// A board whose non-plated file holds only an oval hole: with no option, and tool by tool from
// the file, its two files are one board of the other's holes, the oval left out and said.
TEST_F(SeveralFiles, APublishedBoardsFileOfAnOvalAloneIsOneOfItsFiles) {
    SKIP_WITHOUT_PUBLISHED_BOARDS();
    for (const char* form : {"PTH", "NPTH"}) {
        std::filesystem::copy_file(testing::boards_folder() /
                                       ("kicad/StickHub-" + std::string(form) + ".mm-decimal.drl"),
                                   "StickHub-" + std::string(form) + ".drl");
    }
    request.drill_list = "StickHub-PTH.drl";
    request.more_drill_lists = {"StickHub-NPTH.drl"};
    for (const bool chosen : {false, true}) {
        SCOPED_TRACE(chosen ? "from the file, tool by tool" : "no option");
        request.from_file = chosen;
        request.from_file_where_declared = !chosen;
        request.tool_by_tool = chosen;
        const auto failure = run();
        ASSERT_FALSE(failure) << failure->what();
        EXPECT_EQ(result->path.holes.size(), holes_of({"StickHub-PTH.drl"}).size());
        EXPECT_NE(std::find(result->report.begin(), result->report.end(),
                            "file 2: StickHub-NPTH.drl, 0 holes"),
                  result->report.end());
        EXPECT_NE(std::find(result->report.begin(), result->report.end(),
                            "1 slot left out, not drilled: line 15"),
                  result->report.end());
    }
}

// KiCad writes a board's plated and non-plated holes into two files: in one program, tool by
// tool, they are exactly the two files' holes. Its merged export holds both again: given too,
// each of its holes is drilled once.
TEST_F(SeveralFiles, APublishedBoardsTwoFilesAreItsHoles) {
    SKIP_WITHOUT_PUBLISHED_BOARDS();
    for (const char* form : {"PTH", "NPTH"}) {
        std::filesystem::copy_file(
            testing::boards_folder() /
                ("kicad/pic_programmer-" + std::string(form) + ".mm-decimal.drl"),
            "pic_programmer-" + std::string(form) + ".drl");
    }
    std::filesystem::copy_file(testing::boards_folder() / "kicad/pic_programmer.mm-leading.drl",
                               "pic_programmer.drl");
    request.drill_list = "pic_programmer-PTH.drl";
    request.more_drill_lists = {"pic_programmer-NPTH.drl"};
    request.tool_by_tool = true;
    ASSERT_FALSE(run());
    const auto both = holes_of({"pic_programmer-PTH.drl", "pic_programmer-NPTH.drl"});
    ASSERT_EQ(both.size(), 251u);
    EXPECT_EQ(sorted_places(result->path.holes), sorted_places(both));
    EXPECT_EQ(result->path.groups.size(), 14u);
    EXPECT_EQ(result->path.groups.back().file_tools, "2:T1");

    request.drill_list = "pic_programmer.drl";
    request.more_drill_lists = {"pic_programmer-PTH.drl", "pic_programmer-NPTH.drl"};
    ASSERT_FALSE(run());
    EXPECT_EQ(sorted_places(result->path.holes), sorted_places(holes_of({"pic_programmer.drl"})));
    EXPECT_EQ(result->path.holes.size(), 251u);
    EXPECT_NE(std::find(result->report.begin(), result->report.end(),
                        "6 holes of file 3 (pic_programmer-NPTH.drl, lines 15, 16, 17, 18, 19 and "
                        "20) are holes of file 1 (pic_programmer.drl) too, of the same size "
                        "within 1 µm: drilled once"),
              result->report.end());
}

} // namespace
} // namespace drillpath
