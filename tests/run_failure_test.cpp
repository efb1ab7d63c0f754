#include "run_fixture.h"

#include <filesystem>

namespace drillpath {
namespace {

using testing::crlf_lines;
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
        FailureCase{"hole_9999", "", holes(9999), ErrorKind::SubscriptOutOfRange,
                    "board.txt: subscript out of range: 9999 holes; at most 9998 can be drilled "
                    "in one run: split the drill list"},
        FailureCase{"hole_10000", "", holes(10000), ErrorKind::SubscriptOutOfRange,
                    "board.txt line 10000: subscript out of range: more than 9999 holes; at most "
                    "9998 can be drilled in one run: split the drill list"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RunTest, KeyAtTheLimitIsStillDrilled) {
    write_file("board.txt", "X999900Y999900D\r\n");
    ASSERT_FALSE(run());
    EXPECT_EQ(pane(Text::Xmax), "9999");
}

TEST_F(RunTest, FailedRunLeavesNoProgramWhereThereWasNone) {
    write_file("board.txt", "X1Y1D\r\n");
    std::filesystem::remove("Finisher.cfg");
    ASSERT_TRUE(run());
    EXPECT_FALSE(std::filesystem::exists("board.ngc"));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"Drill.cfg", "Starter.cfg", "board.txt"}));
    // The panes show how far the run came.
    EXPECT_EQ(pane(Text::Drills), "1");
    EXPECT_EQ(pane(Text::Footer), "");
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
    module.texts.set(Text::InputFile, "nowhere/board.txt");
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
        module.texts.set(Text::InputFile, input);
        const auto failure = run();
        ASSERT_TRUE(failure) << input;
        EXPECT_EQ(failure->kind(), ErrorKind::InvalidArgument);
        EXPECT_NE(std::string(failure->what()).find("would replace the drill list itself"),
                  std::string::npos);
        EXPECT_EQ(read_file("board.ngc"), "X1Y1D\r\n");
        EXPECT_EQ(pane(Text::Generated), "Write as EMC2 program code\r\n");
    }
}

TEST_F(RunTest, NameShorterThanFourCharactersTouchesNothing) {
    for (const char* input : {"", "a", "abc", "äöü"}) {
        module.texts.set(Text::InputFile, input);
        const auto failure = run();
        ASSERT_TRUE(failure) << input;
        EXPECT_EQ(failure->kind(), ErrorKind::InvalidArgument);
        EXPECT_EQ(pane(Text::Header), "Header for Eagle\r\n");
        EXPECT_EQ(module.InputName, input);
    }
}

TEST_F(RunTest, FourCharacterNameWritesDotNgc) {
    write_file("list", "X1Y1D\r\n");
    module.texts.set(Text::InputFile, "list");
    ASSERT_FALSE(run());
    EXPECT_TRUE(std::filesystem::exists(".ngc"));
}

} // namespace
} // namespace drillpath
