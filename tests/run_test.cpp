#include "common/number_text.h"
#include "run_fixture.h"

#include <clocale>

namespace drillpath {
namespace {

using testing::crlf_lines;
using testing::Pane;
using testing::pane_of;
using testing::read_file;
using testing::RunTest;
using testing::write_file;

TEST_F(RunTest, WorkedExampleByteForByte) {
    write_file("board.txt", crlf_lines({"%", "T01", "X4000Y725D1", "X1250Y300D1", "M30"}));
    ASSERT_FALSE(run());
    EXPECT_EQ(output(), crlf_lines({"G90",
                                    "G0 Z3",
                                    "",
                                    "(X-Min Y-Min)",
                                    "X12.5 Y3",
                                    "M0",
                                    "(X-Max Y-Min)",
                                    "X40 Y3",
                                    "M0",
                                    "(X-Max Y-Max)",
                                    "X40 Y7.25",
                                    "M0",
                                    "(X-Min Y-Max)",
                                    "X12.5 Y7.25",
                                    "M0",
                                    "(Startpoint)",
                                    "X12.5 Y3",
                                    "M0",
                                    "",
                                    "(Drill 1)",
                                    "X12.5 Y3",
                                    "G1 Z-1.6 F60",
                                    "G0 Z3",
                                    "",
                                    "(Drill 2)",
                                    "X40 Y7.25",
                                    "G1 Z-1.6 F60",
                                    "G0 Z3",
                                    "",
                                    "G0 Z20",
                                    "M2"}));
    EXPECT_EQ(
        pane(Pane::Generated),
        crlf_lines({"G90",    "G0 Z3",     "",          "X12.5 Y3",     "M0",           "X40 Y3",
                    "M0",     "X40 Y7.25", "M0",        "X12.5 Y7.25",  "M0",           "X12.5 Y3",
                    "M0",     "",          "(Drill 1)", "X12.5 Y3",     "G1 Z-1.6 F60", "G0 Z3",
                    "",       "(Drill 2)", "X40 Y7.25", "G1 Z-1.6 F60", "G0 Z3",        "",
                    "G0 Z20", "M2"}));
    EXPECT_EQ(pane(Pane::Header), crlf_lines({"G90", "G0 Z3"}));
    EXPECT_EQ(pane(Pane::Drill), crlf_lines({"G1 Z-1.6 F60", "G0 Z3"}));
    EXPECT_EQ(pane(Pane::Footer), crlf_lines({"G0 Z20", "M2"}));
    EXPECT_EQ(pane(Pane::Received), crlf_lines({"%", "T01", "X4000Y725D1", "X1250Y300D1", "M30"}));
    EXPECT_EQ(pane(Pane::Drills), "2");
    EXPECT_EQ(pane(Pane::Xmin), "12.5");
    EXPECT_EQ(pane(Pane::Xmax), "40");
    EXPECT_EQ(pane(Pane::Ymin), "3");
    EXPECT_EQ(pane(Pane::Ymax), "7.25");
    EXPECT_EQ(result->program_name, "board.ngc");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"Drill.cfg", "Finisher.cfg", "Starter.cfg",
                                                        "board.ngc", "board.txt"}));
}

TEST_F(RunTest, GeneratedIsTheProgramWithoutTheFiveFrameComments) {
    std::string list;
    for (int i = 0; i < 25; ++i) {
        list += "X" + std::to_string(100 * (i % 4)) + "Y" + std::to_string(-37 * i) + "D1\r\n";
    }
    write_file("board.txt", list);
    ASSERT_FALSE(run());
    std::string program = output();
    for (const char* comment : {"(X-Min Y-Min)\r\n", "(X-Max Y-Min)\r\n", "(X-Max Y-Max)\r\n",
                                "(X-Min Y-Max)\r\n", "(Startpoint)\r\n"}) {
        const auto at = program.find(comment);
        ASSERT_NE(at, std::string::npos) << comment;
        program.erase(at, std::string_view(comment).size());
    }
    EXPECT_EQ(program, pane(Pane::Generated));
    EXPECT_NE(program.find("(Drill 9)\r\n"), std::string::npos);
    EXPECT_NE(program.find("(Drill 10)\r\n"), std::string::npos);
    EXPECT_NE(program.find("(Drill 25)\r\n"), std::string::npos);
}

TEST_F(RunTest, SnippetCommentsAreDroppedOnlyWhenTheApostropheComesFirst) {
    write_file("Starter.cfg", crlf_lines({"'", "  ' indented", "", "G0 Z3 ' trailing\t"}));
    write_file("Drill.cfg", "' only a comment\r\n");
    write_file("Finisher.cfg", "M2");
    write_file("board.txt", "X100Y100D1\r\n");
    ASSERT_FALSE(run());
    EXPECT_EQ(pane(Pane::Header), crlf_lines({"  ' indented", "", "G0 Z3 ' trailing\t"}));
    EXPECT_EQ(pane(Pane::Drill), "");
    EXPECT_EQ(pane(Pane::Footer), "M2\r\n");
    const std::string program = output();
    EXPECT_TRUE(program.starts_with(crlf_lines({"  ' indented", "", "G0 Z3 ' trailing\t", ""})));
    // An empty drill block leaves the comment, the move and one empty line per hole.
    EXPECT_NE(program.find(crlf_lines({"(Drill 1)", "X1 Y1", "", "M2"})), std::string::npos);
}

TEST_F(RunTest, EmptyStarterGivesALeadingEmptyLine) {
    write_file("Starter.cfg", "' nothing but a comment\r\n");
    write_file("board.txt", "X100Y100D1\r\n");
    ASSERT_FALSE(run());
    EXPECT_EQ(output().substr(0, 15), "\r\n(X-Min Y-Min)");
    EXPECT_EQ(pane(Pane::Header), "");
    EXPECT_EQ(pane(Pane::Generated).substr(0, 2), "\r\n");
}

// Published drill lists end their lines in LF alone; snippet files edited on Linux too.
TEST_F(RunTest, LfAndCrLineEndsGiveEveryLineAndHole) {
    write_file("Drill.cfg", "G1 Z-1.6 F60\nG0 Z3\n");
    write_file("board.txt", "M48\nMETRIC,TZ,000.000\nT1\nX6220Y-34170\nX6220Y-39250\rT2\nX100Y1");
    request.factor = 0.001f;
    ASSERT_FALSE(run());
    EXPECT_EQ(pane(Pane::Drills), "3");
    EXPECT_EQ(pane(Pane::Drill), crlf_lines({"G1 Z-1.6 F60", "G0 Z3"}));
    EXPECT_EQ(pane(Pane::Received), crlf_lines({"M48", "METRIC,TZ,000.000", "T1", "X6220Y-34170",
                                                "X6220Y-39250", "T2", "X100Y1"}));
    EXPECT_NE(output().find(crlf_lines({"(Drill 2)", "X6.22 Y-34.17", "G1 Z-1.6 F60"})),
              std::string::npos);
}

// The frame is the true bounding box, whatever the sign or size of the coordinates.
TEST_F(RunTest, ExtentsAreTheTrueBoundingBox) {
    struct Case {
        const char* list;
        float factor;
        const char* extents[4];
    };
    for (const Case& c : {
             Case{"X10Y20D\r\nX30Y40D\r\n", -1.0f, {"-30", "-10", "-40", "-20"}},
             Case{"X10Y10000D\r\nX30Y12000D\r\n", 1.0f, {"10", "30", "10000", "12000"}},
             Case{"X10Y9999D\r\nX30Y9999D\r\n", 1.0f, {"10", "30", "9999", "9999"}},
             // Equal keys: (2, 0) sorts before (1, 100000), yet X runs from 1 to 2.
             Case{"X1Y100000D\r\nX2Y0D\r\n", 1.0f, {"1", "2", "0", "100000"}},
         }) {
        write_file("board.txt", c.list);
        request.factor = c.factor;
        ASSERT_FALSE(run()) << c.list;
        EXPECT_EQ(pane(Pane::Xmin), c.extents[0]) << c.list;
        EXPECT_EQ(pane(Pane::Xmax), c.extents[1]) << c.list;
        EXPECT_EQ(pane(Pane::Ymin), c.extents[2]) << c.list;
        EXPECT_EQ(pane(Pane::Ymax), c.extents[3]) << c.list;
        const std::string corner3 =
            std::string("(X-Max Y-Max)\r\nX") + c.extents[1] + " Y" + c.extents[3] + "\r\n";
        EXPECT_NE(output().find(corner3), std::string::npos) << c.list;
    }
}

TEST_F(RunTest, NegativeZeroAndTinyValuesStayPlainDecimal) {
    write_file("board.txt", "X0Y0D\r\nX1Y-3D\r\n");
    request.factor = -0.00001f;
    ASSERT_FALSE(run());
    const std::string program = output();
    EXPECT_NE(program.find("(Drill 1)\r\nX-0.00001 Y0.00003\r\n"), std::string::npos);
    EXPECT_NE(program.find("(Drill 2)\r\nX0 Y0\r\n"), std::string::npos);
    EXPECT_EQ(program.find('e'), std::string::npos);
}

TEST_F(RunTest, CommaDecimalLocaleChangesNoNumber) {
    write_file("board.txt", "X1250Y-325D1\r\nX4000Y725D1\r\n");
    ASSERT_FALSE(run());
    const std::string in_c_locale = output();
    const char* german = std::setlocale(LC_ALL, "de_DE.UTF-8");
    if (!german) {
        GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed here";
    }
    std::locale::global(std::locale("de_DE.UTF-8"));
    const RunResult fresh = run_conversion(request);
    const std::string factor_text = float_text(request.factor);
    std::locale::global(std::locale::classic());
    std::setlocale(LC_ALL, "C");
    EXPECT_EQ(output(), in_c_locale);
    EXPECT_EQ(factor_text, "0.01");
    EXPECT_EQ(fresh.shown.ymin, "-3.25");
    EXPECT_EQ(fresh.shown.generated, pane(Pane::Generated));
}

TEST_F(RunTest, SecondRunDependsOnItsOwnListAlone) {
    write_file("first.txt", "X10Y5000D\r\nX-20Y-7D\r\nX30Y1D\r\n");
    write_file("board.txt", "X500Y-40D\r\nX600Y-90D\r\n");
    request.drill_list = "first.txt";
    ASSERT_FALSE(run());
    request.drill_list = "board.txt";
    ASSERT_FALSE(run());
    const std::string second = output();

    const RunResult fresh = run_conversion(request);
    EXPECT_EQ(read_file("board.ngc"), second);
    for (const Pane p : {Pane::Generated, Pane::Header, Pane::Drill, Pane::Footer, Pane::Received,
                         Pane::Drills, Pane::Xmin, Pane::Xmax, Pane::Ymin, Pane::Ymax}) {
        EXPECT_EQ(pane(p), pane_of(fresh.shown, p)) << static_cast<int>(p);
    }
    EXPECT_EQ(result->path.max_y, fresh.path.max_y);
    EXPECT_EQ(pane(Pane::Ymax), "-0.4");
}

TEST(OutputName, DropsTheLastFourCharactersWhateverTheyAre) {
    EXPECT_EQ(output_name_for("/boards/EMC_CNC.TXT"), "/boards/EMC_CNC.ngc");
    EXPECT_EQ(output_name_for("drills"), "dr.ngc");
    EXPECT_EQ(output_name_for("abcd"), ".ngc");
    EXPECT_EQ(output_name_for("Platine-größe"), "Platine-g.ngc");
    EXPECT_EQ(output_name_for("a.txt"), "a.ngc");
    // The cut never reaches into the folder's name.
    EXPECT_EQ(output_name_for("sub/abcd"), "sub/.ngc");
    EXPECT_EQ(output_name_for("sub.d/list"), "sub.d/.ngc");
}

} // namespace
} // namespace drillpath
