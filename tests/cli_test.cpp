/*
 * Runs the built converter as a separate process in a work folder and judges it by what a user
 * sees: exit status, standard output, standard error and the files left behind. A fixture fills
 * the folder with example snippets and a drill list, a helper puts the program's path in front of
 * the arguments, and the tests then read results back by relative name, so the current directory
 * is state they share with the child process. Some tests also run the conversion core in-process,
 * either to compare the two programs or to learn coordinates for a later command line. Others
 * compare bytes with golden files in the source tree. Status 0 stands for a finished run, 1 for a
 * run that failed and 2 for choices that do not fit together.
 */
#include "common/number_text.h"
#include "examples.h"
#include "process.h"
#include "read/scale_factor.h"
#include "run/conversion_run.h"

#include <gtest/gtest.h>

#include <cmath>

namespace drillpath {
namespace {

using testing::Finished;
using testing::read_file;
using testing::run_program;
using testing::WorkFolder;

const std::filesystem::path Examples = testing::examples_folder();

// The fixture shared by the tests below. GoogleTest builds a new object of it for each test, so
// what one test writes, renames or removes does not reach the next.
class Cli : public ::testing::Test {
  protected:
    // ToolChange.cfg and Bits.cfg are not copied, unlike the three snippets a plain run needs. A
    // test that drills tool by tool has to write them itself, as SeveralFilesGoIntoOneProgram
    // does.
    void SetUp() override {
        testing::copy_here(Examples, {"Starter.cfg", "Drill.cfg", "Finisher.cfg", "EMC_CNC.TXT"});
    }
    // Takes the arguments by value because it inserts the program's path in front of them; the
    // caller's list stays as it was. Each element is one argument, so a value with spaces, such as
    // "--unit=Metric to Imperial", needs no quoting.
    static Finished convert(std::vector<std::string> args) {
        args.insert(args.begin(), DRILLPATH_CONVERT);
        return run_program(args);
    }
    // Constructed before SetUp runs, so the folder exists when the examples are copied. Tests
    // build absolute paths from folder.path() where they change directory or expect a full path in
    // a message.
    WorkFolder folder;
};

// The command line and a run through the core on the same input give the same program.
TEST_F(Cli, WritesTheSameProgramAsTheCore) {
    const Finished done = convert({"EMC_CNC.TXT"});
    ASSERT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(done.err, "");
    EXPECT_EQ(done.out, "41 holes, X 4 to 56, Y 4 to 36.2, factor -0.1\n"
                        "travel 531.710 straight, 526.700 by the longer axis\n"
                        "wrote EMC_CNC.ngc\n");
    // Read now because the in-process run below writes its program under the same name; read
    // later, the text would be compared with itself.
    const std::string program = read_file("EMC_CNC.ngc");

    RunRequest request;
    request.drill_list = "EMC_CNC.TXT";
    // The command line above got no options, so this spells out its defaults: 0.1 times -1 gives
    // the factor -0.1 that its summary prints.
    request.factor = compose_factor("Unchanged", "0.1", "-1");
    run_conversion(request);
    EXPECT_EQ(read_file("EMC_CNC.ngc"), program);
    EXPECT_TRUE(program.starts_with("G21 (millimetres)\r\n"));
}

TEST_F(Cli, ChoicesComposeTheFactor) {
    struct Case {
        std::vector<std::string> args;
        const char* factor;
    };
    // The factor is the multiplier times the sign, times or divided by 2.54 for a unit change. The
    // second case gives no sign and gets the default -1: 1 × 2.54 × -1 = -2.54. The third shows
    // that the sign may be a number of any size: 10 × 2 / 2.54 = 7.874016. Between them the cases
    // also use both spellings of a unit, and values given after "=" as well as in the next
    // argument.
    for (const Case& c : {
             Case{{"--multiplier", "0.001", "--sign", "01"}, "0.001"},
             Case{{"--unit=Metric to Imperial", "--multiplier=1"}, "-2.54"},
             Case{{"--unit", "imperial-to-metric", "--multiplier", "10", "--sign", "2"},
                  "7.874016"},
         }) {
        auto args = c.args;
        args.push_back("EMC_CNC.TXT");
        const Finished done = convert(args);
        ASSERT_EQ(done.status, 0) << done.err;
        // The line end belongs to the search: without it "factor 0.001" would also be found in a
        // longer number such as 0.0015.
        EXPECT_NE(done.out.find(std::string("factor ") + c.factor + "\n"), std::string::npos)
            << done.out;
    }
}

// The same list in the default order travels 531.710 straight and 526.700 by the longer axis, as
// WritesTheSameProgramAsTheCore expects. A change in the search may settle on another tour of
// equal longer-axis length; then the first number below moves while the second must stay.
TEST_F(Cli, ShortestOrderTravelsLessAndDrawsThePath) {
    const Finished done = convert({"--order", "shortest", "--svg", "path.svg", "EMC_CNC.TXT"});
    ASSERT_EQ(done.status, 0) << done.err;
    // The longer axis is what the order shortens; the straight travel is that of the tour the
    // search settles on among the equally short ones.
    EXPECT_NE(done.out.find("travel 357.702 straight, 341.700 by the longer axis\n"),
              std::string::npos)
        << done.out;
    const std::string svg = read_file("path.svg");
    EXPECT_TRUE(svg.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\""));
    EXPECT_NE(svg.find("data-n=\"41\""), std::string::npos);
}

// Reviewed files: a change in the core cannot pass just because the CLI changed with it.
TEST_F(Cli, ProgramAndPictureMatchTheReviewedFiles) {
    // Built from the source directory because the current directory is the work folder. The
    // comparison is byte for byte, so an intended change to the program's text needs a new golden
    // file, and EMC_CNC.ngc is also the measure in SnippetsComeFromTheFolderGiven.
    const std::filesystem::path golden =
        std::filesystem::path(DRILLPATH_SOURCE_DIR) / "tests" / "golden";
    const Finished done = convert({"--svg", "EMC_CNC.svg", "EMC_CNC.TXT"});
    ASSERT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(read_file("EMC_CNC.ngc"), read_file(golden / "EMC_CNC.ngc"));
    EXPECT_EQ(read_file("EMC_CNC.svg"), read_file(golden / "EMC_CNC.svg"));
}

// With one hole the smallest and largest coordinate are the same number: X100 times the default
// factor -0.1 is -10 at both ends, and Y200 gives -20. The summary must also say "1 hole", not "1
// holes".
TEST_F(Cli, OneHoleIsSingular) {
    testing::write_file("one.txt", "X100Y200D01\r\n");
    const Finished done = convert({"one.txt"});
    ASSERT_EQ(done.status, 0) << done.err;
    EXPECT_TRUE(done.out.starts_with("1 hole, X -10 to -10, Y -20 to -20, factor -0.1\n"))
        << done.out;
}

// A picture that cannot be written, or would replace a file of the run, fails it: the summary
// never claims a program that was not written, and no file changes.
TEST_F(Cli, RefusedOrUnwritablePictureIsAFailure) {
    const std::string list = read_file("EMC_CNC.TXT");
    // Stands for the program of a previous run. Without it the loop could show only that no new
    // program appears, not that an existing one survives a failed run.
    testing::write_file("EMC_CNC.ngc", "earlier\r\n");
    struct Case {
        const char* picture;
        std::string message;
    };
    for (const Case& c : {
             Case{"no/such/folder/path.svg",
                  "no/such/folder/path.svg: file not found: the folder no/such/folder does not "
                  "exist"},
             Case{"EMC_CNC.TXT", "EMC_CNC.TXT: invalid argument: the picture would replace the "
                                 "drill list EMC_CNC.TXT; choose another name for it"},
             Case{"EMC_CNC.ngc", "EMC_CNC.ngc: invalid argument: the picture would replace the "
                                 "program EMC_CNC.ngc; choose another name for it"},
             Case{"Drill.cfg", "Drill.cfg: invalid argument: the picture would replace the "
                               "snippet file Drill.cfg; choose another name for it"},
         }) {
        // The list and the program are checked after every case, the one with the absent folder
        // included. That one holds only if an unwritable picture is noticed before the program is
        // replaced. Standard output must stay empty too, since the summary there would announce a
        // written program.
        const Finished done = convert({"--svg", c.picture, "EMC_CNC.TXT"});
        EXPECT_EQ(done.status, 1) << c.picture;
        EXPECT_EQ(done.err, "drillpath-convert: " + c.message + "\n");
        EXPECT_EQ(done.out, "");
        EXPECT_EQ(read_file("EMC_CNC.TXT"), list);
        EXPECT_EQ(read_file("EMC_CNC.ngc"), "earlier\r\n");
    }
}

// Every file a run reads is kept from what it writes: Mill.cfg and the machine's INI file too,
// as the program and as the picture.
TEST_F(Cli, NothingWrittenReplacesAFileTheRunReads) {
    // None of the cases below asks for milling, yet Mill.cfg is protected just for lying in the
    // snippet folder.
    testing::write_file("Mill.cfg", "G1 Z-1.8 F100\r\n{path}\r\nG0 Z3\r\n");
    testing::write_file("mill.ini", "[TRAJ]\nLINEAR_UNITS = mm\n");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The third case names one file in two ways, mill.ini and ./mill.ini. Comparing the names as
    // text would miss that, so the refusal has to rest on the place they lead to, while the
    // message repeats both spellings as given.
    for (const Case& c : {
             Case{{"--output", "Mill.cfg"},
                  "Mill.cfg: invalid argument: the program would replace the snippet file "
                  "Mill.cfg; choose another name for it"},
             Case{{"--svg", "Mill.cfg"},
                  "Mill.cfg: invalid argument: the picture would replace the snippet file "
                  "Mill.cfg; choose another name for it"},
             Case{{"--machine", "mill.ini", "--output", "./mill.ini"},
                  "./mill.ini: invalid argument: the program would replace the machine's INI "
                  "file mill.ini; choose another name for it"},
             Case{{"--machine", "mill.ini", "--svg", "mill.ini"},
                  "mill.ini: invalid argument: the picture would replace the machine's INI "
                  "file mill.ini; choose another name for it"},
         }) {
        std::vector<std::string> args = c.args;
        args.push_back("EMC_CNC.TXT");
        const Finished done = convert(args);
        EXPECT_EQ(done.status, 1) << c.message;
        EXPECT_EQ(done.err, "drillpath-convert: " + std::string(c.message) + "\n");
        EXPECT_EQ(read_file("Mill.cfg"), "G1 Z-1.8 F100\r\n{path}\r\nG0 Z3\r\n");
        EXPECT_EQ(read_file("mill.ini"), "[TRAJ]\nLINEAR_UNITS = mm\n");
        EXPECT_FALSE(std::filesystem::exists("EMC_CNC.ngc"));
    }
}

// The README's example of a fit measured on the PC runs as it stands on the example board.
TEST_F(Cli, TheReadmesFitOnThePcRunsAsWritten) {
    testing::copy_here(Examples, {"board.drl"});
    const std::string readme = read_file(std::filesystem::path(DRILLPATH_SOURCE_DIR) / "README.md");
    const std::string command = "drillpath-convert --multiplier file --sign 01 --align 3";
    // The search begins with a line end so that the command must stand at the start of a line in
    // the README, and it closes with the opening quote of the measured values.
    const std::size_t at = readme.find("\n" + command + " --align-measured \"");
    // Has to be an ASSERT: with npos the next search finds nothing either, and npos + 1 wraps
    // round to 0, so the measured text would be cut from the top of the README.
    ASSERT_NE(at, std::string::npos) << "the README no longer shows the example";
    const std::size_t from = readme.find('"', at) + 1;
    const std::string measured = readme.substr(from, readme.find('"', from) - from);
    // The options are listed again here rather than split from the README's command. Whoever
    // changes the example has to change the text searched for and this list together; only the
    // measured pairs are taken from the README itself.
    const Finished done = convert({"--multiplier", "file", "--sign", "01", "--align", "3",
                                   "--align-measured", measured, "board.drl"});
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_NE(done.out.find("fit to 3 references measured on the PC"), std::string::npos)
        << done.out;
}

// A board's files in one program, named after the first or where --output says; with a bit
// set and a tolerance of its own.
TEST_F(Cli, SeveralFilesGoIntoOneProgram) {
    testing::write_file("Starter.cfg", "G21\r\nG90\r\n");
    testing::write_file("ToolChange.cfg", "(MSG, {diameter} {unit})\r\nM0\r\n");
    // The one bit lies exactly 0.1 from both drill sizes: it is 0.1 larger than the 0.9 hole and
    // 0.1 smaller than the 1.1 hole. With the tolerance 0.1,0.1 given below, both holes are
    // drilled with it only if the limits themselves are still allowed.
    testing::write_file("Bits.cfg", "T5 1.0 mm\r\n");
    testing::write_file("a-PTH.drl", "M48\nMETRIC\nT1C0.9\n%\nT1\nX1.Y1.\nM30\n");
    testing::write_file("a-NPTH.drl", "M48\nMETRIC\nT1C1.1\n%\nT1\nX2.Y1.\nM30\n");
    Finished done = convert({"--multiplier", "file", "--sign", "01", "a-PTH.drl", "a-NPTH.drl"});
    ASSERT_EQ(done.status, 0) << done.err;
    EXPECT_TRUE(done.out.starts_with("2 holes, X 1 to 2, Y 1 to 1, factor file ×1\n")) << done.out;
    EXPECT_NE(done.out.find("wrote a-PTH.ngc\nfile 1: a-PTH.drl, 1 hole\n"), std::string::npos);

    done = convert({"--multiplier", "file", "--tools", "--bit-tolerance", "0.1,0.1", "--output",
                    "both.ngc", "a-PTH.drl", "a-NPTH.drl"});
    ASSERT_EQ(done.status, 0) << done.err;
    EXPECT_NE(done.out.find("wrote both.ngc\n"), std::string::npos);
    // "2:T1" is T1 of the second file, which keeps it apart from the T1 of the first. The figure
    // in brackets is bit minus hole, 1.0 - 1.1 = -0.10.
    EXPECT_NE(done.out.find("2:T1 1.10 mm, 1 hole → bit T5 1.0 mm (-0.10)\n"), std::string::npos)
        << done.out;
    EXPECT_NE(read_file("both.ngc").find("(MSG, 1 mm)\r\nM0\r\n(Drill 1)"), std::string::npos);

    // The second input is named as the output, with "./" in front of it. The check therefore has
    // to cover all the drill files of a run and not just the first, and has to see through the
    // spelling.
    done = convert({"--multiplier", "file", "--output", "./a-NPTH.drl", "a-PTH.drl", "a-NPTH.drl"});
    EXPECT_EQ(done.status, 1);
    EXPECT_EQ(done.err, "drillpath-convert: ./a-NPTH.drl: invalid argument: the program would "
                        "replace the drill file a-NPTH.drl; choose another name for it\n");
}

TEST_F(Cli, HelpShowsUsage) {
    const Finished done = convert({"--help"});
    EXPECT_EQ(done.status, 0);
    EXPECT_TRUE(done.out.starts_with("Usage: drillpath-convert [--unit TEXT]")) << done.out;
}

// The wording does not tell the status: "invalid argument" also appears in runs that exit 1, such
// as a picture that would replace the drill list. Status 2 is for choices that are malformed or
// contradict each other, even where the message names an error kind like "type mismatch".
TEST_F(Cli, UsageErrorsExitTwoAndWriteNothing) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The files a.txt and b.txt do not exist, and the expected message still speaks of the
    // multiplier or the unit, so such choices are judged before the files are opened. The case
    // with EMC_CNC.TXT twice differs: whether that file declares a format can be told only by
    // reading it, and the refusal is a usage error all the same.
    for (const Case& c : {
             Case{{}, "drillpath-convert: no drill list given\n"},
             Case{{"--multiplier", "1", "a.txt", "b.txt"},
                  "drillpath-convert: several drill files are drilled as one board only when "
                  "each is read by its own format (--multiplier file): a legacy drill list is "
                  "converted alone\n"},
             Case{{"--unit", "metric-to-imperial", "a.txt", "b.txt"},
                  "drillpath-convert: several drill files are drilled as one board only when "
                  "each is read by its own format"},
             // With no multiplier chosen it declares too little to be read by its format.
             Case{{"EMC_CNC.TXT", "EMC_CNC.TXT"},
                  "drillpath-convert: EMC_CNC.TXT: several drill files are drilled as one board "
                  "only when each is read by its own format, and this one declares none "
                  "cleanly: choose --multiplier file (and --file-format)\nTry "},
             Case{{"--multiplier", "file", "--filter", "--output", "a.ngc", "EMC_CNC.TXT"},
                  "drillpath-convert: --output and --filter: the filter writes the program to "
                  "standard output\n"},
             Case{{"--bit-tolerance", "0.05", "EMC_CNC.TXT"},
                  "drillpath-convert: --bit-tolerance: \"0.05\": two numbers with "
                  "a comma between them, how much smaller and how much larger a bit may be: "
                  "0.05,0.15\n"},
             Case{{"--bit-tolerance=0.05,-0.1", "EMC_CNC.TXT"},
                  "drillpath-convert: --bit-tolerance: \"0.05,-0.1\": each "
                  "limit runs from 0 to 10 in the program's unit\n"},
             Case{{"--bit-tolerance", "0.05,x", "EMC_CNC.TXT"},
                  "drillpath-convert: --bit-tolerance: \"x\" is not a number\n"},
             Case{{"--speed", "3", "EMC_CNC.TXT"}, "drillpath-convert: unknown option --speed\n"},
             Case{{"EMC_CNC.TXT", "--sign"}, "drillpath-convert: --sign needs a value\n"},
             Case{{"--multiplier", "0.5", "EMC_CNC.TXT"},
                  "drillpath-convert: --multiplier: \"0.5\" is none of 1000, 100, 10, 1, 0.1, "
                  "0.01, 0.001, file\n"},
             Case{{"--multiplier", "file", "--unit", "imperial-to-metric", "EMC_CNC.TXT"},
                  "drillpath-convert: unit: invalid argument: \"Imperial to Metric\" with "
                  "\"From the file\": the file's own unit decides the conversion; choose "
                  "Unchanged\n"},
             Case{{"--unit", "inch", "EMC_CNC.TXT"},
                  "drillpath-convert: --unit: \"inch\" is none of Unchanged, \"Metric to "
                  "Imperial\", \"Imperial to Metric\"\n"},
             Case{{"--order", "random", "EMC_CNC.TXT"},
                  "drillpath-convert: --order: \"random\" is neither serpentine nor shortest\n"},
             Case{{"--sign", "minus", "EMC_CNC.TXT"},
                  "drillpath-convert: sign: type mismatch: \"minus\" is not a number\n"},
             Case{{"--sign", "0", "EMC_CNC.TXT"},
                  "drillpath-convert: sign: invalid argument: \"0\" is zero: it would put every "
                  "hole on the origin; choose 01 or -1\n"},
             Case{{"--multiplier", "file", "--sign", "2", "EMC_CNC.TXT"},
                  "drillpath-convert: sign: invalid argument: \"2\" with \"From the file\""},
             Case{{"--tools", "--multiplier", "0.1", "EMC_CNC.TXT"},
                  "drillpath-convert: --tools drills the sizes a drill file read by its format "
                  "names; a legacy list read with the multiplier 0.1 names none\n"},
             Case{{"--slots", "cut", "EMC_CNC.TXT"},
                  "drillpath-convert: --slots: \"cut\" is none of leave, drill, mill\n"},
             Case{{"--slots", "mill", "EMC_CNC.TXT"},
                  "drillpath-convert: --slots mill mills tool by tool, with the mills of "
                  "Bits.cfg: add --tools\n"},
             Case{{"--large-holes", "mill", "EMC_CNC.TXT"},
                  "drillpath-convert: --large-holes mill mills tool by tool, with the mills of "
                  "Bits.cfg: add --tools\n"},
             Case{{"--large-holes", "drill", "EMC_CNC.TXT"},
                  "drillpath-convert: --large-holes: \"drill\" is neither refuse nor mill\n"},
             Case{{"--slots", "drill", "--multiplier", "0.1", "EMC_CNC.TXT"},
                  "drillpath-convert: --slots drills the slots of a drill file read by its "
                  "format; a legacy list read with the multiplier 0.1 has none\n"},
             Case{{"--file-format", "INCH", "--multiplier", "1", "EMC_CNC.TXT"},
                  "drillpath-convert: --file-format reads the drill file by its format; it "
                  "cannot go with the multiplier 1\n"},
             Case{{"--file-format", "INCH,MM", "EMC_CNC.TXT"},
                  "drillpath-convert: file format: invalid argument: \"MM\": none of INCH"},
             Case{{"--mirror", "up-down", "EMC_CNC.TXT"},
                  "drillpath-convert: --mirror: \"up-down\" is neither left-right nor "
                  "top-bottom\n"},
             Case{{"--origin", "centre", "EMC_CNC.TXT"},
                  "drillpath-convert: --origin: \"centre\" is neither file nor lower-left\n"},
             Case{{"--align", "5", "EMC_CNC.TXT"},
                  "drillpath-convert: --align: \"5\" is none of 2, 3, 4\n"},
             Case{{"--align", "2", "--align-measured", "1,2 3", "EMC_CNC.TXT"},
                  "drillpath-convert: --align-measured: \"3\" is no X,Y pair\n"},
             Case{{"--align", "2", "--align-tolerance", "near", "EMC_CNC.TXT"},
                  "drillpath-convert: --align-tolerance: \"near\" is not a number\n"},
             Case{{"--align", "2", "--align-tolerance", "0", "EMC_CNC.TXT"},
                  "drillpath-convert: --align-tolerance: \"0\" is not above zero\n"},
             Case{{"--align", "3", "--align-max-turn", "0", "EMC_CNC.TXT"},
                  "drillpath-convert: --align-max-turn: \"0\" is no largest turn: give the "
                  "degrees, above 0 and at most 180\n"},
             Case{{"--align", "3", "--align-max-turn=181", "EMC_CNC.TXT"},
                  "drillpath-convert: --align-max-turn: \"181\" is no largest turn"},
             Case{{"--align", "3", "--align-max-turn", "ten", "EMC_CNC.TXT"},
                  "drillpath-convert: --align-max-turn: \"ten\" is not a number\n"},
             Case{{"--align-scale", "EMC_CNC.TXT"},
                  "drillpath-convert: --align-scale, --align-measured, --align-tolerance and "
                  "--align-max-turn need --align N or --align-holes\n"},
             Case{{"--align-max-turn", "20", "EMC_CNC.TXT"},
                  "drillpath-convert: --align-scale, --align-measured, --align-tolerance and "
                  "--align-max-turn need --align N or --align-holes\n"},
             Case{{"--bit-check", "0", "EMC_CNC.TXT"},
                  "drillpath-convert: --bit-check: \"0\" is none of last, none, or a number of "
                  "holes from 1 to 999999\n"},
             Case{{"--bit-check=first", "EMC_CNC.TXT"},
                  "drillpath-convert: --bit-check: \"first\" is none of last"},
         }) {
        const Finished done = convert(c.args);
        EXPECT_EQ(done.status, 2) << c.message;
        // Only the beginning is compared, because more text follows the message, as the "Try " in
        // one case shows. Several cases stop in mid-sentence for the same reason; those that end
        // in a line end fix the whole first line.
        EXPECT_TRUE(done.err.starts_with(c.message)) << done.err;
        EXPECT_EQ(done.out, "");
        EXPECT_FALSE(std::filesystem::exists("EMC_CNC.ngc"));
    }
}

// Measured on the PC: the program in the measured coordinates, the fit in the summary; a
// reference measured too far off fails the run and writes nothing.
TEST_F(Cli, AlignsToMeasuredReferences) {
    // A run inside the test finds out which two holes become the references and where they are
    // placed, so no coordinates are written into the test. The factor must equal the command
    // line's default of -0.1, or the measured positions would belong to a differently scaled
    // board.
    RunRequest request;
    request.drill_list = "EMC_CNC.TXT";
    request.factor = compose_factor("Unchanged", "0.1", "-1");
    request.alignment.count = 2;
    request.program_file = false;
    const auto references = run_conversion(request).references;
    ASSERT_EQ(references.size(), 2u);
    // Both moved by (10, 20), R2 also `farther` from R1 along their line.
    const auto measured = [&](double farther) {
        const Hole a = references[0].placed;
        const Hole b = references[1].placed;
        // Dividing the way from R1 to R2 by its length gives a direction of length 1, so `farther`
        // is a distance in the program's unit. With R1 at 0,0 and R2 at 3,4 the length is 5, and
        // measured(1) puts R2 at 10 + 3 + 0.6 = 13.6 and 20 + 4 + 0.8 = 24.8. The text has six
        // decimals, so its rounding does not show in the four the summary prints.
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        return fixed_text(a.x + 10.0, 6) + "," + fixed_text(a.y + 20.0, 6) + " " +
               fixed_text(b.x + 10.0 + farther * (b.x - a.x) / length, 6) + "," +
               fixed_text(b.y + 20.0 + farther * (b.y - a.y) / length, 6);
    };

    Finished done = convert(
        {"--align", "2", "--align-measured", measured(0), "--svg", "path.svg", "EMC_CNC.TXT"});
    ASSERT_EQ(done.status, 0) << done.err;
    const std::string svg = read_file("path.svg");
    EXPECT_NE(svg.find("<title>R2: X" + float_text(references[1].placed.x + 10) + " Y" +
                       float_text(references[1].placed.y + 20) + "</title>"),
              std::string::npos)
        << "R2 ringed where it is measured";
    // Two references were asked for, so a third mark must not appear in the picture.
    EXPECT_EQ(svg.find("R3"), std::string::npos);
    EXPECT_NE(done.out.find("turned 0.0000°, moved X10.0000 Y20.0000"), std::string::npos)
        << done.out;
    // Two points keep their distance when a board is turned over, so the fit looks just as good
    // for a mirrored board. The run succeeds and the summary has to say what it cannot detect.
    EXPECT_NE(done.out.find("with 2 references a mirrored board cannot be seen"),
              std::string::npos);
    const std::string program = read_file("EMC_CNC.ngc");
    EXPECT_NE(program.find("(Fit to 2 references measured on the PC: turned 0.0000 degrees"),
              std::string::npos);
    // Removed so that the last check below speaks of the second run: a program left by the first
    // would make it fail whatever that run did.
    std::filesystem::remove("EMC_CNC.ngc");

    // No tolerance is given, so the default limit has to refuse a distance that is 1 mm too long.
    // That is a failed run with status 1, because the options themselves are well formed.
    done = convert({"--align", "2", "--align-measured", measured(1), "EMC_CNC.TXT"});
    EXPECT_EQ(done.status, 1);
    EXPECT_NE(done.err.find("R2 is 1.00 mm farther from R1 than in the file's"), std::string::npos)
        << done.err;
    EXPECT_FALSE(std::filesystem::exists("EMC_CNC.ngc"));
}

TEST_F(Cli, FailedConversionExitsOneWithTheCause) {
    // Starter.cfg and Finisher.cfg stay in place, and this decides the message: with part of the
    // set here, the advice is to complete it. FindsTheWindowsSnippetsWhereNoneAreHere covers a
    // working directory that holds none.
    std::filesystem::remove("Drill.cfg");
    const Finished done = convert({"EMC_CNC.TXT"});
    EXPECT_EQ(done.status, 1);
    EXPECT_EQ(done.err, "drillpath-convert: Drill.cfg: file not found: the working directory "
                        "holds other snippet files but not this: copy it here, or name the "
                        "folder of all of them (--snippets)\n");
    EXPECT_EQ(done.out, "");
    EXPECT_FALSE(std::filesystem::exists("EMC_CNC.ngc"));
}

// A copper layer saved as text was drilled at its flashes.
TEST_F(Cli, AGerberImageIsNoDrillFile) {
    // The flash line begins with X and carries coordinates, much like a line of a legacy list, so
    // the refusal cannot wait until holes are looked for. The name ends in .txt, as the legacy
    // example's does, and so gives no warning either.
    testing::write_file("copper.txt", "%FSLAX46Y46*%\r\n%MOMM*%\r\n%ADD10C,1.000*%\r\nD10*\r\n"
                                      "X10000000Y20000000D03*\r\nM02*\r\n");
    const Finished done = convert({"copper.txt"});
    EXPECT_EQ(done.status, 1);
    EXPECT_EQ(done.err, "drillpath-convert: copper.txt: type mismatch: a Gerber image, not a "
                        "drill file: export the drill file\n");
    EXPECT_EQ(done.out, "");
    EXPECT_FALSE(std::filesystem::exists("copper.ngc"));
}

// The run time goes into the summary, the picture and the program only for a machine named.
TEST_F(Cli, AMachineGetsTheRunTimeIntoSummaryPictureAndProgram) {
    testing::write_file("mill.ini", "[TRAJ]\nLINEAR_UNITS = mm\n"
                                    "[AXIS_X]\nMAX_VELOCITY = 40\nMAX_ACCELERATION = 400\n"
                                    "[AXIS_Y]\nMAX_VELOCITY = 40\nMAX_ACCELERATION = 400\n"
                                    "[AXIS_Z]\nMAX_VELOCITY = 20\nMAX_ACCELERATION = 200\n");
    const Finished done = convert({"--machine", "mill.ini", "--svg", "path.svg", "EMC_CNC.TXT"});
    ASSERT_EQ(done.status, 0) << done.err;
    // One text is expected in three places, so it is kept once; the program's copy differs only in
    // its brackets.
    const std::string line = "run time about 1 min 42 s, plus 5 stops (estimated for mill.ini)";
    EXPECT_EQ(done.out, "41 holes, X 4 to 56, Y 4 to 36.2, factor -0.1\n"
                        "travel 531.710 straight, 526.700 by the longer axis\n" +
                            line + "\nwrote EMC_CNC.ngc\n");
    EXPECT_NE(read_file("path.svg").find(">" + line + "</tspan>"), std::string::npos);
    // The program carries the line inside a G-code comment, which ends at the first closing
    // parenthesis. The inner pair therefore becomes square brackets; left round, it would end the
    // comment early and leave a stray ")" to be read as code.
    EXPECT_NE(read_file("EMC_CNC.ngc")
                  .find("G0 (the coordinate lines that follow are rapid moves)\r\n"
                        "(run time about 1 min 42 s, plus 5 stops [estimated for mill.ini])\r\n"
                        "\r\n(X-Min Y-Min)\r\n"),
              std::string::npos);

    // An INI file that cannot be found fails the run with status 1; it does not count as a usage
    // error.
    const Finished missing = convert({"--machine", "none.ini", "EMC_CNC.TXT"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_TRUE(missing.err.starts_with("drillpath-convert: none.ini: file not found"))
        << missing.err;
}

// With no snippet file here and none named, the window's own folder, where it holds them.
TEST_F(Cli, FindsTheWindowsSnippetsWhereNoneAreHere) {
    std::filesystem::create_directories("config/drillpath");
    std::filesystem::create_directory("elsewhere");
    // The files are moved, not copied: a snippet left in the working directory would lead to the
    // message about an incomplete set instead of the search in the window's folder.
    for (const char* file : {"Starter.cfg", "Drill.cfg", "Finisher.cfg"}) {
        std::filesystem::rename(file, std::string("config/drillpath/") + file);
    }
    std::filesystem::rename("EMC_CNC.TXT", "elsewhere/EMC_CNC.TXT");
    std::filesystem::current_path("elsewhere");
    // The path is absolute because the child runs in elsewhere. The variable is handed over
    // through env below, so it is set for the child and the test's own environment stays
    // unchanged.
    const std::string config = "XDG_CONFIG_HOME=" + (folder.path() / "config").string();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string says; ///< on standard output for 0, else on standard error
    };
    // Only the plain run falls back to the window's folder. As a filter the program stops at the
    // first snippet it cannot find, and a folder named with --snippets is not replaced by another
    // when it does not exist.
    for (const Case& c : {
             Case{{},
                  0,
                  "snippet files from " + (folder.path() / "config/drillpath").string() +
                      ", the window's: the working directory holds none\n"},
             Case{{"--filter"}, 1, "Starter.cfg: file not found: no such file in"},
             Case{{"--snippets", "missing"},
                  1,
                  "drillpath-convert: missing: file not found: no such folder (--snippets)\n"},
         }) {
        std::vector<std::string> words = {"env", config, DRILLPATH_CONVERT};
        words.insert(words.end(), c.args.begin(), c.args.end());
        words.push_back("EMC_CNC.TXT");
        const Finished done = run_program(words);
        EXPECT_EQ(done.status, c.status) << done.err;
        EXPECT_NE((c.status == 0 ? done.out : done.err).find(c.says), std::string::npos)
            << done.out << done.err;
    }
    // Without every file the window's folder is not taken.
    std::filesystem::remove(folder.path() / "config/drillpath/Finisher.cfg");
    // The window's folder still holds Starter.cfg, yet that is the file reported: an incomplete
    // folder is passed over whole, and the search ends in the working directory, where the first
    // snippet is already absent.
    const Finished partial = run_program({"env", config, DRILLPATH_CONVERT, "EMC_CNC.TXT"});
    EXPECT_EQ(partial.status, 1);
    EXPECT_NE(partial.err.find("Starter.cfg: file not found: no such file in"), std::string::npos)
        << partial.err;
    // Goes back to where SetUp began before the fixture is taken down. The checks above are
    // EXPECTs, which do not leave the test when they fail, so this line is still reached.
    std::filesystem::current_path(folder.path());
}

TEST_F(Cli, SnippetsComeFromTheFolderGiven) {
    std::filesystem::create_directory("frame");
    std::filesystem::rename("Starter.cfg", "frame/Starter.cfg");
    std::filesystem::rename("Drill.cfg", "frame/Drill.cfg");
    // Finisher.cfg still lies in the working directory at this point. The failure shows that a
    // named folder must hold the whole set and is not topped up from here; the message gives the
    // folder's full path although a relative one was passed.
    const Finished missing = convert({"--snippets", "frame", "EMC_CNC.TXT"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "drillpath-convert: Finisher.cfg: file not found: no such file in " +
                               folder.path().string() + "/frame\n");
    std::filesystem::rename("Finisher.cfg", "frame/Finisher.cfg");
    const Finished done = convert({"--snippets", "frame", "EMC_CNC.TXT"});
    ASSERT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(read_file("EMC_CNC.ngc"), read_file(std::filesystem::path(DRILLPATH_SOURCE_DIR) /
                                                  "tests" / "golden" / "EMC_CNC.ngc"));
}

// Touch.cfg's check overridden, or Touch.cfg left unread.
TEST_F(Cli, TouchChoicesReachTheProgram) {
    const std::string setter = (Examples / "touch-setter").string();
    const Finished every = convert({"--snippets", setter, "--bit-check", "10", "EMC_CNC.TXT"});
    ASSERT_EQ(every.status, 0) << every.err;
    // Each of the three runs writes the same EMC_CNC.ngc, so its text has to be read before the
    // next run starts.
    const std::string checked = read_file("EMC_CNC.ngc");
    // With a check after every 10 holes, the one after Drill 20 can vouch only for the holes up to
    // the check before it. Hence 1 to 10 are called good and 11 to 20 doubtful.
    EXPECT_NE(checked.find("the drill is #<_drillpath_shorter> mm shorter than at its change, "
                           "limit 0.2 mm: broken, or pushed up its collet; Drill 1 to Drill 10 "
                           "are good, Drill 11 to 20 may not be)"),
              std::string::npos);
    EXPECT_NE(every.out.find("touches each bit's tip at the start on the tool setter"),
              std::string::npos)
        << every.out;
    // "none" takes the length comparison out of the program, which is seen by its variable being
    // gone. --no-touch below goes further: no G38.3 probing move is left, and the summary does not
    // mention touching.
    const Finished none = convert({"--snippets", setter, "--bit-check", "none", "EMC_CNC.TXT"});
    ASSERT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(read_file("EMC_CNC.ngc").find("#<_drillpath_shorter>"), std::string::npos);
    const Finished unread = convert({"--snippets", setter, "--no-touch", "EMC_CNC.TXT"});
    ASSERT_EQ(unread.status, 0) << unread.err;
    EXPECT_EQ(read_file("EMC_CNC.ngc").find("G38.3"), std::string::npos);
    EXPECT_EQ(unread.out.find("touches"), std::string::npos) << unread.out;
}

// A file that declares its format: read as it says with "file", or as chosen with a hint.
TEST_F(Cli, DrillFileReadByItsFormatOrWithAHint) {
    std::filesystem::copy_file(Examples / "board.drl", "board.drl");
    const Finished own = convert({"--multiplier", "file", "--sign", "01", "board.drl"});
    ASSERT_EQ(own.status, 0) << own.err;
    EXPECT_EQ(own.err, "");
    EXPECT_TRUE(own.out.starts_with("32 holes, X 4 to 66, Y -46 to -4, factor file ×1\n"))
        << own.out;
    EXPECT_NE(own.out.find("\nwrote board.ngc\nread as an Excellon drill file in millimetres "
                           "(header line 5: METRIC); the program runs in millimetres\n"),
              std::string::npos)
        << own.out;
    EXPECT_NE(own.out.find("\n1 slot left out, not drilled: line 50\n"), std::string::npos);

    // A multiplier chosen on purpose is obeyed although the file declares a format. The user gets
    // a hint on standard error, the status stays 0, and the summary has no "read as" line because
    // the file was read as a legacy list.
    const Finished chosen = convert({"--multiplier", "0.001", "--sign", "01", "board.drl"});
    ASSERT_EQ(chosen.status, 0) << chosen.err;
    EXPECT_EQ(chosen.err, "drillpath-convert: hint: board.drl declares its own format (header "
                          "line 5: METRIC): the multiplier \"From the file\" reads it by that "
                          "(--multiplier file)\n");
    EXPECT_EQ(chosen.out.find("read as"), std::string::npos);
    EXPECT_NE(chosen.out.find("\nwrote board.ngc\n"), std::string::npos);
}

// Without a multiplier a file that declares its format is read by it, in its orientation;
// with "file" and no sign too; --file-format states what a file leaves out.
TEST_F(Cli, DefaultsReadADeclaredFileByItsFormat) {
    std::filesystem::copy_file(Examples / "board.drl", "board.drl");
    // Neither argument list names a sign, and the factor is still ×1: the default of -1 that a
    // legacy list gets is not applied to a file read by its format, so the board keeps its
    // orientation.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"board.drl"}, {"--multiplier", "file", "board.drl"}}) {
        const Finished done = convert(args);
        ASSERT_EQ(done.status, 0) << done.err;
        EXPECT_EQ(done.err, "");
        EXPECT_TRUE(done.out.starts_with("32 holes, X 4 to 66, Y -46 to -4, factor file ×1\n"))
            << done.out;
    }
    // With leading zeros kept and inches stated, X0123 reads as 01.23 and Y0456 as 04.56; times
    // 25.4 that is 31.242 and 115.824, the millimetres expected below. The option's lower-case
    // "inch" is accepted and reported as INCH.
    testing::write_file("bare.drl", "T01\r\nX0123Y0456\r\nX015Y-0025\r\nM30\r\n");
    const Finished bare = convert({"--file-format", "inch,LZ", "bare.drl"});
    ASSERT_EQ(bare.status, 0) << bare.err;
    EXPECT_NE(bare.out.find("(the stated file format: INCH)"), std::string::npos) << bare.out;
    EXPECT_NE(read_file("bare.ngc").find("X31.242 Y115.824\r\n"), std::string::npos);
    // The same file without a stated format cannot be read by one. The file is what falls short
    // here, so the status is 1, and the message has to name the option that helps.
    const Finished refused = convert({"--multiplier", "file", "bare.drl"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("--file-format INCH or METRIC"), std::string::npos) << refused.err;
}

// With no multiplier chosen, a file whose header declares its unit and zero rule is read by its
// format even where one of its lines is damaged: read as a legacy list it was refused for its
// span, or drilled, without the line. A unit alone declares too little to tell.
TEST_F(Cli, ADeclaredFilesDamagedLineIsNamed) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int status;
        std::string err;
    };
    // Line numbers in the messages count from 1 and include the header. The first and fourth cases
    // hold the same damaged line; they differ in the header, INCH,LZ against M72 alone, and only
    // the first is refused. The last one declares its format but has no hole, so there is no line
    // to name and the legacy reading's own message appears.
    const std::vector<Case> cases = {
        {"a number with two points, once drilled at Y 444.5",
         {"M48", "INCH,LZ", "T1C0.0394", "%", "T1", "X005000Y005000", "X010000Y-44..45", "M30"},
         1,
         "drillpath-convert: board.drl line 7: type mismatch: \"X010000Y-44..45\": Y "
         "\"-44..45\" is not a number\n"},
        {"a damaged word, once refused for the span",
         {"% M48 METRIC,TZ", "T1C0.800", "%", "T1", "X100000Y2000", "X15Q00Y2000", "X300000Y2000",
          "M30"},
         1,
         "drillpath-convert: board.drl line 6: type mismatch: \"X15Q00Y2000\": a command not "
         "understood; it might place holes, so the file is not read\n"},
        {"a code not understood, once left out",
         {"M48", "METRIC,TZ", "T1C0.800", "%", "T1", "X1000Y2000", "G99X3000", "M30"},
         1,
         "drillpath-convert: board.drl line 7: type mismatch: \"G99X3000\": a command not "
         "understood; it might place holes, so the file is not read\n"},
        {"a unit alone: still a legacy list",
         {"M48", "M72", "T1C0.0394", "%", "T1", "X005000Y005000", "X010000Y-44..45", "M30"},
         0,
         ""},
        {"a failure that names no line: still a legacy list",
         {"M48", "INCH,LZ", "T1C0.0394", "%", "M30"},
         1,
         "drillpath-convert: board.drl: subscript out of range: no holes: no line of the drill "
         "list begins with X\n"},
    };
    for (const Case& c : cases) {
        testing::write_file("board.drl", testing::crlf_lines(c.lines));
        // The fourth case succeeds and leaves a program, which would make the check for the fifth
        // fail. Removing a file that is not there is no error, so the first round needs no
        // exception.
        std::filesystem::remove("board.ngc");
        const Finished done = convert({"board.drl"});
        EXPECT_EQ(done.status, c.status) << c.name;
        EXPECT_EQ(done.err, c.err) << c.name;
        EXPECT_EQ(std::filesystem::exists("board.ngc"), c.status == 0) << c.name;
    }
}

// A program filter's standard error carries the hint and the warnings too.
TEST_F(Cli, FilterTellsTheHintAndTheWarnings) {
    std::filesystem::copy_file(Examples / "board.drl", "board.drl");
    // The example Drill.cfg goes down to Z-1.8, a height meant in millimetres. Under G20 that is
    // 1.8 inches, and this brings up the warning expected below, while the multiplier 0.001 on a
    // file with a declared format brings up the hint.
    testing::write_file("Starter.cfg", "G20\r\n");
    const Finished done = convert({"--filter", "--multiplier", "0.001", "board.drl"});
    ASSERT_EQ(done.status, 0) << done.err;
    // The line end in front requires the hint to begin a line of its own after earlier text on
    // standard error; the warning is searched for in the same way.
    EXPECT_NE(done.err.find("\ndrillpath-convert: hint: board.drl declares its own format"),
              std::string::npos)
        << done.err;
    EXPECT_NE(done.err.find("\ndrillpath-convert: warning: Drill.cfg: \"G1 Z-1.8 F120\""),
              std::string::npos)
        << done.err;
    EXPECT_FALSE(std::filesystem::exists("board.ngc"));
}

TEST_F(Cli, DoubleDashEndsOptions) {
    // A name with a leading dash would be taken for an option without the "--" before it. The
    // program's name is derived from it, so the dash turns up again in -board.ngc.
    std::filesystem::rename("EMC_CNC.TXT", "-board.txt");
    const Finished done = convert({"--", "-board.txt"});
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_TRUE(std::filesystem::exists("-board.ngc"));
}

} // namespace
} // namespace drillpath
