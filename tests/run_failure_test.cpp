#include "run_fixture.h"
#include "write/path_svg.h"

#include <filesystem>

namespace drillpath {
namespace {

using testing::crlf_lines;
using testing::Pane;
using testing::read_file;
using testing::RunTest;
using testing::write_file;

constexpr const char* EarlierProgram = "an earlier program\r\n";

struct FailureCase {
    const char* name;
    const char* missing; // a file of the folder to remove first, or ""
    std::string list;    // the drill list
    ErrorKind kind;
    std::string message; // "%" stands for the folder's path
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class FailedRun : public RunTest, public ::testing::WithParamInterface<FailureCase> {};

// Each failure names its kind and place, and leaves the earlier program and the folder as they
// were: no half-written program, no temporary file.
TEST_P(FailedRun, NamesTheCauseAndKeepsTheEarlierProgram) {
    const FailureCase& c = GetParam();
    write_file("board.txt", c.list);
    write_file("board.ngc", EarlierProgram);
    if (*c.missing) {
        std::filesystem::remove(c.missing);
    }
    const auto names_before = folder.names();
    const auto failure = run();
    ASSERT_TRUE(failure);
    std::string message = c.message;
    if (const auto at = message.find('%'); at != std::string::npos) {
        message.replace(at, 1, folder.path().string());
    }
    EXPECT_EQ(failure->kind(), c.kind);
    EXPECT_EQ(std::string(failure->what()), message);
    EXPECT_EQ(output(), EarlierProgram);
    EXPECT_EQ(folder.names(), names_before);
}

std::string holes(int count) {
    std::string list;
    for (int i = 0; i < count; ++i) {
        list += "X" + std::to_string(i % 100) + "Y" + std::to_string(i / 100) + "D1\r\n";
    }
    return list;
}

INSTANTIATE_TEST_SUITE_P(
    Stages, FailedRun,
    ::testing::Values(
        FailureCase{"starter_missing", "Starter.cfg", "X1Y1D\r\n", ErrorKind::FileNotFound,
                    "Starter.cfg: file not found: no such file in %"},
        FailureCase{"drill_block_missing", "Drill.cfg", "X1Y1D\r\n", ErrorKind::FileNotFound,
                    "Drill.cfg: file not found: no such file in %"},
        FailureCase{"finisher_missing", "Finisher.cfg", "X1Y1D\r\n", ErrorKind::FileNotFound,
                    "Finisher.cfg: file not found: no such file in %"},
        FailureCase{"drill_list_missing", "board.txt", "", ErrorKind::FileNotFound,
                    "board.txt: file not found: no such file in %"},
        FailureCase{"coordinate_without_digits", "", crlf_lines({"%", "X1Y1D", "XY300D"}),
                    ErrorKind::TypeMismatch,
                    "board.txt line 3: type mismatch: \"XY300D\": a coordinate without digits"},
        FailureCase{"hole_without_y", "", crlf_lines({"X1Y1D", "X1250"}), ErrorKind::TypeMismatch,
                    "board.txt line 2: type mismatch: \"X1250\": no Y: a hole needs an X and a Y "
                    "number"},
        FailureCase{"no_hole_at_all", "", crlf_lines({"%", "M48", " X1Y1D", "x1Y1D"}),
                    ErrorKind::SubscriptOutOfRange,
                    "board.txt: subscript out of range: no holes: no line of the drill list "
                    "begins with X"},
        FailureCase{"key_beyond_empty_slot", "", crlf_lines({"X1Y1D", "M0", "X999920Y0D"}),
                    ErrorKind::SubscriptOutOfRange,
                    "board.txt line 3: subscript out of range: the hole X9999.2 Y0 lies too far "
                    "out: X × 100000 + Y may be at most 999909999, so X must stay below 9999; "
                    "choose a smaller multiplier"},
        // One limit, one message, at the line of the first hole too many.
        FailureCase{"hole_9999", "", holes(9999), ErrorKind::SubscriptOutOfRange,
                    "board.txt line 9999: subscript out of range: a hole beyond the first 9998; "
                    "at most 9998 can be drilled in one run: split the drill list"},
        FailureCase{"hole_10000", "", holes(10000), ErrorKind::SubscriptOutOfRange,
                    "board.txt line 9999: subscript out of range: a hole beyond the first 9998; "
                    "at most 9998 can be drilled in one run: split the drill list"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunTest, KeyAtTheLimitIsStillDrilled) {
    write_file("board.txt", "X999900Y999900D\r\n");
    ASSERT_FALSE(run());
    EXPECT_EQ(pane(Pane::Xmax), "9999");
}

TEST_F(RunTest, FailedRunLeavesNoProgramWhereThereWasNone) {
    write_file("board.txt", "X1Y1D\r\n");
    std::filesystem::remove("Finisher.cfg");
    ASSERT_TRUE(run());
    EXPECT_FALSE(std::filesystem::exists("board.ngc"));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"Drill.cfg", "Starter.cfg", "board.txt"}));
    // The panes show how far the run came.
    EXPECT_EQ(pane(Pane::Drills), "1");
    EXPECT_EQ(pane(Pane::Footer), "");
}

TEST_F(RunTest, FailedRunThenFixedRunSucceeds) {
    write_file("board.txt", "XY1D\r\n");
    ASSERT_TRUE(run());
    write_file("board.txt", "X100Y1D\r\n");
    ASSERT_FALSE(run());
    EXPECT_NE(output().find("(Drill 1)\r\nX1 Y0.01\r\n"), std::string::npos);
}

TEST_F(RunTest, MissingOutputFolderIsNamed) {
    write_file("board.txt", "X1Y1D\r\n");
    request.drill_list = "nowhere/board.txt";
    const auto failure = run();
    ASSERT_TRUE(failure);
    EXPECT_STREQ(failure->what(),
                 "nowhere/board.ngc: file not found: the folder nowhere does not exist");
}

TEST_F(RunTest, FolderWhereTheProgramGoesIsRefused) {
    write_file("board.txt", "X1Y1D\r\n");
    std::filesystem::create_directory("board.ngc");
    const auto failure = run();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), ErrorKind::AccessDenied);
    EXPECT_TRUE(std::filesystem::is_directory("board.ngc"));
}

// A drill list whose name ends in ".ngc" (or that is the program under another name) would be
// emptied by its own program: refused before any pane or file is touched.
TEST_F(RunTest, ProgramThatWouldReplaceTheDrillListIsRefused) {
    write_file("board.ngc", "X1Y1D\r\n");
    std::filesystem::create_symlink("board.ngc", "board.txt");
    for (const char* input : {"board.ngc", "board.txt"}) {
        request.drill_list = input;
        const auto failure = run();
        ASSERT_TRUE(failure) << input;
        EXPECT_EQ(failure->kind(), ErrorKind::InvalidArgument);
        EXPECT_NE(std::string(failure->what()).find("would replace the drill list itself"),
                  std::string::npos);
        EXPECT_EQ(read_file("board.ngc"), "X1Y1D\r\n");
        EXPECT_FALSE(failure->shown());
    }
}

// The name's length and its cut count the file name alone, never the folders before it.
TEST_F(RunTest, ShortFileNameIsRefusedWhateverItsFolder) {
    std::filesystem::create_directory("sub");
    write_file("sub/abc", "X1Y1D\r\n");
    for (const char* input : {"", "a", "abc", "äöü", "sub/abc", "sub/", "a-long-folder/ab"}) {
        request.drill_list = input;
        const auto failure = run();
        ASSERT_TRUE(failure) << input;
        EXPECT_EQ(failure->kind(), ErrorKind::InvalidArgument) << input;
        EXPECT_NE(std::string(failure->what()).find("is shorter than four characters"),
                  std::string::npos)
            << input;
        EXPECT_FALSE(failure->shown()) << input;
    }
    EXPECT_FALSE(std::filesystem::exists("sub.ngc"));
    EXPECT_EQ(folder.names(),
              (std::vector<std::string>{"Drill.cfg", "Finisher.cfg", "Starter.cfg", "sub"}));
}

TEST_F(RunTest, ProgramStaysInTheDrillListsFolder) {
    std::filesystem::create_directory("sub");
    write_file("sub/list", "X1Y1D\r\n");
    request.drill_list = "sub/list";
    ASSERT_FALSE(run());
    EXPECT_EQ(result->program_name, "sub/.ngc");
    EXPECT_TRUE(std::filesystem::exists("sub/.ngc"));
    EXPECT_FALSE(std::filesystem::exists("sub.ngc"));
}

TEST_F(RunTest, FourCharacterNameWritesDotNgc) {
    write_file("list", "X1Y1D\r\n");
    request.drill_list = "list";
    ASSERT_FALSE(run());
    EXPECT_TRUE(std::filesystem::exists(".ngc"));
}

// After a good run, a failed one must not leave the good run's figures beside its own texts.
TEST_F(RunTest, FailedRunEmptiesTheFiguresItDidNotReach) {
    write_file("a.txt", "X100Y200D\r\nX300Y400D\r\n");
    write_file("b.txt", "X5Y5D\r\nX6\r\n");
    request.drill_list = "a.txt";
    ASSERT_FALSE(run());
    EXPECT_EQ(pane(Pane::Drills), "2");
    request.drill_list = "b.txt";
    ASSERT_TRUE(run());
    EXPECT_EQ(pane(Pane::Received), "X5Y5D\r\nX6\r\n");
    for (const Pane figure : {Pane::Drills, Pane::Xmin, Pane::Xmax, Pane::Ymin, Pane::Ymax}) {
        EXPECT_EQ(pane(figure), "") << static_cast<int>(figure);
    }
    // Read whole but not drillable: the count stands, the extents do not.
    write_file("b.txt", "X5Y5D\r\nX999920Y0D\r\n");
    ASSERT_TRUE(run());
    EXPECT_EQ(pane(Pane::Drills), "2");
    EXPECT_EQ(pane(Pane::Xmin), "");
}

struct PictureCase {
    const char* name;
    const char* picture;
};

void PrintTo(const PictureCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedPicture : public RunTest, public ::testing::WithParamInterface<PictureCase> {};

// A picture that would replace one of the run's own files is refused before anything is written.
TEST_P(RefusedPicture, LeavesEveryFileAsItWas) {
    write_file("board.txt", "X100Y100D\r\n");
    write_file("board.ngc", EarlierProgram);
    std::filesystem::create_symlink("board.txt", "link-to-list.svg");
    std::filesystem::create_directory("sub");
    const auto names_before = folder.names();
    std::vector<std::string> before;
    for (const auto& name : names_before) {
        before.push_back(std::filesystem::is_regular_file(name) ? read_file(name) : "");
    }
    request.picture = GetParam().picture;
    const auto failure = run();
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), ErrorKind::InvalidArgument);
    EXPECT_NE(std::string(failure->what()).find("the picture would replace"), std::string::npos)
        << failure->what();
    EXPECT_FALSE(failure->shown());
    EXPECT_EQ(folder.names(), names_before);
    for (std::size_t i = 0; i < names_before.size(); ++i) {
        if (std::filesystem::is_regular_file(names_before[i])) {
            EXPECT_EQ(read_file(names_before[i]), before[i]) << names_before[i];
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paths, RefusedPicture,
    ::testing::Values(PictureCase{"drill_list", "board.txt"}, PictureCase{"program", "board.ngc"},
                      PictureCase{"program_spelt_otherwise", "sub/../board.ngc"},
                      PictureCase{"link_to_the_drill_list", "link-to-list.svg"},
                      PictureCase{"starter", "Starter.cfg"},
                      PictureCase{"drill_block", "./Drill.cfg"},
                      PictureCase{"finisher", "Finisher.cfg"}, PictureCase{"bits", "Bits.cfg"}),
    [](const auto& info) { return std::string(info.param.name); });

// Not there yet, a file is still the same file under another spelling of its path.
TEST_F(RunTest, PictureOfAFileNotThereYetIsRefusedHoweverSpelt) {
    write_file("board.txt", "X100Y100D\r\n");
    for (const char* picture : {"./board.ngc", "sub/../board.ngc", "./Drill.cfg"}) {
        std::filesystem::create_directory("sub");
        std::filesystem::remove("Drill.cfg");
        request.picture = picture;
        const auto failure = run();
        ASSERT_TRUE(failure) << picture;
        EXPECT_EQ(failure->kind(), ErrorKind::InvalidArgument) << picture;
        EXPECT_FALSE(std::filesystem::exists("board.ngc")) << picture;
        EXPECT_FALSE(std::filesystem::exists("Drill.cfg")) << picture;
    }
}

TEST_F(RunTest, PictureIsWrittenWithTheProgram) {
    write_file("board.txt", "X100Y100D\r\n");
    request.picture = "path.svg";
    ASSERT_FALSE(run());
    EXPECT_EQ(read_file("path.svg"), path_svg(result->path));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"Drill.cfg", "Finisher.cfg", "Starter.cfg",
                                                        "board.ngc", "board.txt", "path.svg"}));
}

// A picture that cannot be written fails the run: neither file changes, nothing is left over.
TEST_F(RunTest, PictureThatCannotBeWrittenKeepsTheEarlierProgram) {
    write_file("board.txt", "X100Y100D\r\n");
    write_file("board.ngc", EarlierProgram);
    request.picture = "missing/path.svg";
    const auto failure = run();
    ASSERT_TRUE(failure);
    EXPECT_STREQ(failure->what(),
                 "missing/path.svg: file not found: the folder missing does not exist");
    EXPECT_EQ(output(), EarlierProgram);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"Drill.cfg", "Finisher.cfg", "Starter.cfg",
                                                        "board.ngc", "board.txt"}));
}

} // namespace
} // namespace drillpath
