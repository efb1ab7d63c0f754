// Files that are no drill file, or that a legacy reading makes wider than any board: each was
// once drilled and exited 0; each is refused naming the file and writes no program.
#include "run_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace drillpath {
namespace {

using testing::Pane;
using testing::read_file;
using testing::RunTest;
using testing::write_file;
using namespace std::string_literals;

void chosen(RunRequest& request, bool from_file, float factor, bool where_declared) {
    request.from_file = from_file;
    request.factor = factor;
    request.from_file_where_declared = where_declared;
}

// How a user may ask for the file to be read.
struct Reading {
    const char* name;
    std::function<void(RunRequest&)> choose;
};

const Reading Readings[] = {
    {"a legacy multiplier", [](RunRequest& r) { chosen(r, false, 0.01f, false); }},
    {"the defaults", [](RunRequest& r) { chosen(r, false, -0.1f, true); }},
    {"From the file", [](RunRequest& r) { chosen(r, true, 1.0f, false); }},
};

class FileKind : public RunTest {
  protected:
    void SetUp() override {
        RunTest::SetUp();
        write_file("Starter.cfg", testing::crlf_lines({"G21", "G90", "G0 Z3"}));
    }

    // Runs on `bytes` as "board.txt" and expects a refusal naming the file.
    void expect_refused(const std::string& bytes, ErrorKind kind, std::string_view reason) {
        write_file("board.txt", bytes);
        const auto failure = run();
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->kind(), kind);
        EXPECT_EQ(failure->place(), "board.txt");
        EXPECT_NE(failure->reason().find(reason), std::string::npos) << failure->what();
        EXPECT_FALSE(std::filesystem::exists("board.ngc"));
    }
};

TEST_F(FileKind, GerberAndBinaryFilesAreNoDrillFiles) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    const std::string gerber_image = "a Gerber image, not a drill file: export the drill file";
    const Case cases[] = {
        {"a copper layer",
         "%FSLAX46Y46*%\r\n%MOMM*%\r\n%TF.FileFunction,Copper,L1,Top*%\r\n%ADD10C,1.000*%\r\n"
         "D10*\r\nX10000000Y20000000D03*\r\nM02*\r\n",
         gerber_image.c_str()},
        {"no file function", "%FSLAX24Y24*%\r\n%ADD10C,0.04*%\r\nD10*\r\nX1000Y2000D03*\r\n",
         gerber_image.c_str()},
        {"flashes alone", "D10*\r\nX1000Y2000D03*\r\nX1500Y2000D03*\r\n", gerber_image.c_str()},
        {"a unit alone", "G04 silk*\r\n%MOIN*%\r\nX1000Y2000D02*\r\n", gerber_image.c_str()},
        {"a PDF", "%PDF-1.4\r\n%\xE2\xE3\xCF\xD3\r\nX100Y200\r\n\0\x9C\xFF"s,
         "not a drill file but a binary file"},
        {"a ZIP", "PK\x03\x04\x14\0\0\0X100Y200\r\n"s, "not a drill file but a binary file"},
    };
    for (const Case& c : cases) {
        for (const Reading& reading : Readings) {
            SCOPED_TRACE(std::string(c.name) + " with " + reading.name);
            reading.choose(request);
            expect_refused(c.bytes, ErrorKind::TypeMismatch, c.reason);
        }
    }
}

// A Gerber file with a drill file function is a drill file, read by its own reader with no
// multiplier chosen or From the file.
TEST_F(FileKind, AGerberDrillFileIsReadByItsOwnReader) {
    for (const char* function : {"Plated,1,2,PTH", "NonPlated,1,2,NPTH"}) {
        for (const Reading& reading : {Readings[1], Readings[2]}) {
            SCOPED_TRACE(std::string(function) + " with " + reading.name);
            reading.choose(request);
            write_file("board.txt", "%TF.FileFunction,"s + function +
                                        "*%\r\n%FSLAX46Y46*%\r\n%MOMM*%\r\n%ADD10C,0.300*%\r\n"
                                        "D10*\r\nX10000000Y20000000D03*\r\nM02*\r\n");
            const auto failure = run();
            ASSERT_FALSE(failure.has_value()) << failure->what();
            EXPECT_NE(output().find("X10 Y20"), std::string::npos) << output();
        }
        // A multiplier says how a legacy list's digits count: it cannot apply to this file.
        Readings[0].choose(request);
        const auto failure = run();
        ASSERT_TRUE(failure.has_value()) << function;
        EXPECT_EQ(failure->kind(), ErrorKind::InvalidArgument);
        EXPECT_NE(failure->reason().find("a Gerber drill file, which states its own unit and "
                                         "format: a multiplier (or a unit conversion) does not "
                                         "apply to it"),
                  std::string::npos)
            << failure->what();
    }
}

// A board's other file is looked at as closely as its first.
TEST_F(FileKind, ABoardsOtherFileIsLookedAtToo) {
    Readings[2].choose(request);
    write_file("board.txt", "M48\r\nMETRIC,LZ\r\nT1C0.8\r\n%\r\nT1\r\nX1.0Y2.0\r\nM30\r\n");
    write_file("copper.gbr", "%FSLAX46Y46*%\r\n%MOMM*%\r\nD10*\r\nX1000000Y2000000D03*\r\n");
    request.more_drill_lists = {"copper.gbr"};
    const auto failure = run();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->place(), "copper.gbr");
    EXPECT_NE(failure->reason().find("a Gerber image, not a drill file"), std::string::npos);
    EXPECT_NE(pane(Pane::Received).find("%FSLAX46Y46*%"), std::string::npos);
}

// Read by default as a legacy list ×-0.1, a file with a sign of Excellon cannot span more than
// a board; with a multiplier chosen, or as a plain list of holes, it still may.
TEST_F(FileKind, AnExcellonLikeListWiderThanABoardIsRefusedByDefault) {
    Readings[1].choose(request);
    for (const char* sign :
         {"M48", "%", "M30", "INCH", "METRIC", "T01C0.8", "T1F00S00C0.8", "FMAT,1",
          ";T01 Holesize 1. = 32.000000 Tolerance = +0/-0 PLATED MILS"}) {
        SCOPED_TRACE(sign);
        expect_refused(std::string(sign) + "\r\nX0Y0D01\r\nX-20000Y0D01\r\n",
                       ErrorKind::InvalidArgument,
                       "its holes span 2000.0 mm, more than a board's 1 m, and it shows signs "
                       "of an Excellon file: choose the multiplier \"From the file\" or state "
                       "its format (--file-format)");
    }
}

TEST_F(FileKind, TheBoardsSpanIsInTheProgramsUnit) {
    Readings[1].choose(request);
    struct Case {
        const char* unit;
        const char* far; // the farther hole, read ×-0.1
        bool refused;
    };
    for (const Case& c : {Case{"G21", "X-10010Y0", true}, Case{"G21", "X-9990Y-9990", false},
                          Case{"G20", "X-400Y0", true}, Case{"G20", "X-390Y0", false}}) {
        SCOPED_TRACE(std::string(c.unit) + " " + c.far);
        write_file("Starter.cfg", testing::crlf_lines({c.unit, "G90"}));
        write_file("board.txt", "M48\r\nX0Y0D01\r\n" + std::string(c.far) + "\r\n");
        const auto failure = run();
        ASSERT_EQ(failure.has_value(), c.refused) << (failure ? failure->what() : "");
        if (failure) {
            EXPECT_NE(failure->reason().find("more than a board's 1 m"), std::string::npos);
        }
    }
}

TEST_F(FileKind, AChosenMultiplierOrAPlainListKeepsAnySpan) {
    struct Case {
        const char* name;
        const char* bytes;
        bool defaults;
    };
    for (const Case& c :
         {Case{"a plain list", "X0Y0D01\r\nX-20000Y0D01\r\n", true},
          Case{"a multiplier chosen", "M48\r\n%\r\nX0Y0D01\r\nX200000Y0D01\r\n", false}}) {
        SCOPED_TRACE(c.name);
        Readings[c.defaults ? 1 : 0].choose(request);
        write_file("board.txt", c.bytes);
        const auto failure = run();
        ASSERT_FALSE(failure.has_value()) << failure->what();
        EXPECT_EQ(pane(Pane::Xmax), "2000");
    }
}

// A multiplier too large for a file that declares its format: the way out is its own format.
TEST_F(FileKind, AStaleMultiplierOnADeclaredFileAdvisesFromTheFile) {
    request.factor = 1.0f;
    struct Case {
        const char* name;
        const char* bytes;
        const char* advice;
    };
    for (const Case& c : {
             Case{"declared", "M48\r\nINCH,LZ\r\nT01C0.03\r\n%\r\nT01\r\nX100000Y0\r\nM30\r\n",
                  "; the file declares its own format (header line 2: INCH,LZ): choose the "
                  "multiplier \"From the file\""},
             Case{"a plain list", "X100000Y0\r\n", "; choose a smaller multiplier"},
         }) {
        SCOPED_TRACE(c.name);
        write_file("board.txt", c.bytes);
        const auto failure = run();
        ASSERT_TRUE(failure.has_value());
        EXPECT_TRUE(failure->reason().ends_with(c.advice)) << failure->reason();
    }
}

// A hole line's bytes that are no UTF-8 stand escaped in the message.
TEST_F(FileKind, ALineQuotedKeepsTheMessageUtf8) {
    write_file("board.txt", "X1Y1D01\r\nX\xE9Y1D01\r\n");
    const auto failure = run();
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->place(), "board.txt line 2");
    EXPECT_NE(failure->reason().find("\"X\\xE9Y1D01\""), std::string::npos) << failure->what();
}

} // namespace
} // namespace drillpath
