// Choices that once wrote a program with wrong holes and exited 0: each gives the right
// program or a clear error that leaves every file as it was.
#include "examples.h"
#include "run/conversion_run.h"
#include "work_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>

namespace drillpath {
namespace {

using testing::read_file;
using testing::WorkFolder;
using testing::write_file;

const std::filesystem::path Source(DRILLPATH_SOURCE_DIR);

// A metric decimal file with a header, as KiCad writes it.
const std::string Declared = "M48\r\n; FORMAT={-:-/ absolute / metric / decimal}\r\nMETRIC\r\n"
                             "T1C0.800\r\n%\r\nT1\r\nX120.5Y-80.25\r\nX130.0Y-85.0\r\nM30\r\n";

class Choices : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::copy_here(testing::examples_folder(),
                           {"Starter.cfg", "Drill.cfg", "Finisher.cfg", "ToolChange.cfg"});
        write_file("board.drl", Declared);
        request.drill_list = "board.drl";
    }

    std::optional<RunFailure> failure() {
        try {
            result = run_conversion(request);
        } catch (const RunFailure& failed) {
            return failed;
        }
        return std::nullopt;
    }

    WorkFolder folder;
    RunRequest request;
    std::optional<RunResult> result;
};

// With no multiplier chosen a file that declares its format is read by it, keeping its
// orientation; the worked example declares no number form and stays a legacy list.
TEST_F(Choices, NoMultiplierReadsAFileThatDeclaresItsFormatByIt) {
    request.from_file_where_declared = true;
    request.factor = -0.1f;
    ASSERT_FALSE(failure());
    EXPECT_TRUE(result->from_file);
    EXPECT_EQ(result->factor, 1.0f);
    EXPECT_NE(read_file("board.ngc").find("X120.5 Y-80.25\r\n"), std::string::npos);

    std::filesystem::copy_file(Source / "examples" / "EMC_CNC.TXT", "EMC_CNC.TXT");
    request.drill_list = "EMC_CNC.TXT";
    ASSERT_FALSE(failure());
    EXPECT_FALSE(result->from_file);
    EXPECT_EQ(read_file("EMC_CNC.ngc"), read_file(Source / "tests" / "golden" / "EMC_CNC.ngc"));

    // An assumption is no declaration: the legacy factor applies.
    write_file("eagle.drl", "%\r\nM48\r\nM72\r\nT01C0.0236\r\n%\r\nT01\r\nX7003Y2682\r\n");
    request.drill_list = "eagle.drl";
    ASSERT_FALSE(failure());
    EXPECT_FALSE(result->from_file);

    request.tool_by_tool = true;
    const auto refused = failure();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->place(), "eagle.drl");
}

// PADS ends its header at the first tool select, with no % after it: still "From the file".
TEST_F(Choices, NoMultiplierReadsAHeaderThatNothingClosesByItsFormat) {
    write_file("pads.drl", "% M48 INCH,LZ\r\nT1C0.035\r\nT1\r\nX012500Y025000\r\n"
                           "X015000Y030000\r\nM30\r\n");
    request.drill_list = "pads.drl";
    request.from_file_where_declared = true;
    request.factor = -0.1f;
    ASSERT_FALSE(failure());
    EXPECT_TRUE(result->from_file);
    ASSERT_EQ(result->path.holes.size(), 2u);
    EXPECT_EQ(result->path.holes[0].x, static_cast<float>(1.25 * 25.4));
    EXPECT_EQ(result->path.holes[1].y, static_cast<float>(3.0 * 25.4));
    const std::string program = read_file("pads.ngc");
    EXPECT_NE(program.find("X31.75 Y63.5\r\n"), std::string::npos) << program;
    EXPECT_NE(program.find("X38.1 Y76.2\r\n"), std::string::npos) << program;
}

// What the window asks when a drill file is chosen.
TEST_F(Choices, AFileThatDeclaresItsFormatIsToldApart) {
    std::filesystem::copy_file(Source / "examples" / "EMC_CNC.TXT", "EMC_CNC.TXT");
    std::filesystem::copy_file(Source / "examples" / "board.drl", "example.drl");
    write_file("eagle.drl", "%\r\nM48\r\nM72\r\nT01C0.0236\r\n%\r\nT01\r\nX7003Y2682\r\n");
    write_file("bare.drl", "T01\r\nX0123Y0456\r\n");
    write_file("bom.drl", "\xEF\xBB\xBF% M48 INCH,LZ\r\n%\r\nX01Y02\r\n");
    EXPECT_TRUE(drill_file_declares_format("board.drl"));
    EXPECT_TRUE(drill_file_declares_format("example.drl"));
    EXPECT_TRUE(drill_file_declares_format("bom.drl"));
    EXPECT_FALSE(drill_file_declares_format("EMC_CNC.TXT"));
    EXPECT_FALSE(drill_file_declares_format("eagle.drl"));
    EXPECT_FALSE(drill_file_declares_format("bare.drl"));
    EXPECT_FALSE(drill_file_declares_format("missing.drl"));
}

TEST_F(Choices, StatedFormatReadsAFileWithoutAHeader) {
    write_file("board.drl", "T01\r\nX0123Y0456\r\nR2X001\r\nM30\r\n");
    request.from_file = true;
    request.factor = 1.0f;
    request.file_format = excellon::stated_format("INCH,LZ,2:4");
    ASSERT_FALSE(failure());
    ASSERT_EQ(result->path.holes.size(), 3u);
    EXPECT_EQ(result->path.holes[2].x, static_cast<float>(1.43 * 25.4));
    EXPECT_NE(result->report[0].find("the stated file format: INCH"), std::string::npos)
        << result->report[0];
}

// Users link the program into the controller's folder: the link stays, its target is
// replaced whole; the same for the picture.
TEST_F(Choices, ProgramAndPictureAreWrittenThroughALinkAtItsTarget) {
    std::filesystem::create_directory("controller");
    write_file("controller/old.ngc", "old program\r\n");
    std::filesystem::create_symlink("controller/old.ngc", "board.ngc");
    std::filesystem::create_directory("pictures");
    std::filesystem::create_symlink("../pictures/board.svg", "controller/board.svg");
    std::filesystem::create_symlink("controller/board.svg", "board.svg");
    request.from_file = true;
    request.factor = 1.0f;
    request.picture = "board.svg";
    ASSERT_FALSE(failure());
    EXPECT_TRUE(std::filesystem::is_symlink("board.ngc"));
    EXPECT_NE(read_file("controller/old.ngc").find("X120.5 Y-80.25\r\n"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_symlink("controller/board.svg"));
    EXPECT_TRUE(read_file("pictures/board.svg").starts_with("<svg"));
    for (const auto& entry : std::filesystem::directory_iterator("controller")) {
        EXPECT_EQ(entry.path().extension() == ".tmp", false) << entry.path();
    }
}

// LinuxCNC reads at most 251 characters a line.
TEST_F(Choices, NoLineOfTheProgramIsLongerThanLinuxCncReads) {
    std::string many = "M48\r\nMETRIC\r\n";
    for (int t = 1; t <= 60; ++t) {
        many += "T" + std::to_string(t) + "C0.800\r\n";
    }
    many += "%\r\n";
    for (int t = 1; t <= 60; ++t) {
        many += "T" + std::to_string(t) + "\r\nX" + std::to_string(t) + ".0Y1.0\r\n";
    }
    write_file("board.drl", many);
    request.from_file = true;
    request.factor = 1.0f;
    request.tool_by_tool = true;
    ASSERT_FALSE(failure());
    std::istringstream lines(read_file("board.ngc"));
    std::string line;
    bool shortened = false;
    while (std::getline(lines, line)) {
        EXPECT_LE(line.size(), 252u) << line; // with the CR
        shortened = shortened || line.find(" and ") != std::string::npos;
    }
    EXPECT_TRUE(shortened);

    write_file("Drill.cfg", "G1 Z-1.8 F120 (" + std::string(240, 'x') + ")\r\n");
    const auto refused = failure();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->place(), "Drill.cfg line 1");
}

TEST_F(Choices, CoordinatesThatCannotBeWrittenAsReadAreRefused) {
    request.from_file = true;
    request.factor = 1.0f;
    write_file("board.drl", "M48\r\nMETRIC\r\n%\r\nX1.0Y1.0\r\nX-99999999.0Y1.0\r\n");
    const auto refused = failure();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->place(), "board.drl line 5");
    EXPECT_EQ(refused->kind(), ErrorKind::Overflow);
    EXPECT_FALSE(std::filesystem::exists("board.ngc"));

    // A real inch file's values rounded into millimetres stay allowed.
    write_file("board.drl", "M48\r\nINCH\r\n%\r\nX4.31430Y0.00001\r\n");
    ASSERT_FALSE(failure());
    EXPECT_NE(read_file("board.ngc").find("X109.5832 Y0.000254\r\n"), std::string::npos);
}

// A unit the tool cannot know stops a run that needs it; a legacy list needs none.
TEST_F(Choices, AUnitThatCannotBeKnownStopsOnlyADrillFileReadByItsFormat) {
    write_file("Starter.cfg", "#<safe_g20_height> = 1\r\nG21\r\n/G20\r\nG0 Z5\r\n");
    request.from_file = true;
    request.factor = 1.0f;
    const auto refused = failure();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->place(), "Starter.cfg");
    EXPECT_FALSE(std::filesystem::exists("board.ngc"));

    std::filesystem::copy_file(Source / "examples" / "EMC_CNC.TXT", "EMC_CNC.TXT");
    request.drill_list = "EMC_CNC.TXT";
    request.from_file = false;
    request.factor = -0.1f;
    EXPECT_FALSE(failure());
}

// A legacy list under a starter that selects no unit has numbers without one: the checks at the
// machine name none ("0.1 units" named a unit that does not exist).
TEST_F(Choices, ALegacyListWithoutAUnitIsAlignedInBareNumbers) {
    write_file("Starter.cfg", "G90\r\nG0 Z5\r\n");
    std::filesystem::copy_file(Source / "examples" / "EMC_CNC.TXT", "EMC_CNC.TXT");
    request.drill_list = "EMC_CNC.TXT";
    request.factor = -0.1f;
    request.program_file = false;
    for (const std::size_t count : {2u, 3u}) {
        request.alignment.count = count;
        ASSERT_FALSE(failure()) << count;
        EXPECT_EQ(result->program.find("units"), std::string::npos) << count;
        EXPECT_NE(result->program.find("(ABORT, R2 "), std::string::npos) << count;
    }
}

// The example snippets are in millimetres: under G20 their heights are warned of.
TEST_F(Choices, HeightsWrittenForTheOtherUnitAreWarnedOf) {
    request.from_file = true;
    request.factor = 1.0f;
    ASSERT_FALSE(failure());
    EXPECT_TRUE(result->warnings.empty());
    write_file("Starter.cfg", "G20\r\nG90\r\nG0 Z0.2\r\n");
    ASSERT_FALSE(failure());
    ASSERT_EQ(result->warnings.size(), 3u);
    EXPECT_TRUE(result->warnings[0].starts_with("Drill.cfg: \"G1 Z-1.8 F120\": Z-1.8 in goes"))
        << result->warnings[0];

    testing::copy_here(testing::examples_folder() / "inch",
                       {"Starter.cfg", "Drill.cfg", "Finisher.cfg", "ToolChange.cfg"});
    request.tool_by_tool = true;
    ASSERT_FALSE(failure());
    EXPECT_TRUE(result->warnings.empty()) << result->warnings.front();
}

} // namespace
} // namespace drillpath
