// Comments that name files, references and machines, as LinuxCNC's own interpreter reads them:
// a ")" in a name ends a comment early, a "(" nests one, and both stop the program.
#include "common/comment_text.h"
#include "examples.h"
#include "process.h"
#include "run/conversion_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace drillpath {
namespace {

using testing::run_program;
using testing::WorkFolder;

// Comes from the build as a macro, so the examples can be found without relying on the directory
// the tests run in.
const std::filesystem::path Source(DRILLPATH_SOURCE_DIR);

bool have_interpreter() {
    return std::system("command -v rs274 >/dev/null 2>&1") == 0;
}

std::string excellon(const std::string& tools, const std::string& holes) {
    return "M48\nMETRIC\n" + tools + "%\n" + holes + "M30\n";
}

// Sets up the input files and the interpreter's own files for the suites below, which derive from
// it and so share its skip when the interpreter is missing.
class ProgramComments : public ::testing::Test {
  protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so no test gets as far as calling
        // rs274.
        if (!have_interpreter()) {
            GTEST_SKIP() << "rs274 (Debian package linuxcnc-uspace) is not installed";
        }
        testing::copy_here(testing::examples_folder(),
                           {"Starter.cfg", "Drill.cfg", "Finisher.cfg", "ToolChange.cfg"});
        // Lines 6 and 7 hold the holes, as the references name them.
        testing::write_file(
            "board (v2).drl",
            excellon("T1C0.800\nT2C1.000\n", "T1\nX20.0Y-20.0\nX60.0Y-22.0\nT2\nX40.0Y-45.0\n"));
        testing::write_file("a)b.drl", excellon("T1C1.000\n", "T1\nX10.0Y-10.0\nX12.0Y-11.0\n"));
        testing::write_file("x(y.drl", excellon("T1C0.800\n", "T1\nX15.0Y-40.0\nX16.0Y-41.0\n"));
        testing::write_file("mill (v2).ini",
                            "[TRAJ]\nLINEAR_UNITS = mm\n"
                            "[AXIS_X]\nMAX_VELOCITY = 40\nMAX_ACCELERATION = 400\n"
                            "[AXIS_Y]\nMAX_VELOCITY = 40\nMAX_ACCELERATION = 400\n"
                            "[AXIS_Z]\nMAX_VELOCITY = 20\nMAX_ACCELERATION = 200\n");
        // The diameters match tools T1 and T2 of the first drill file.
        testing::write_file("tool.tbl", "T1 P1 D0.8\nT2 P2 D1\n");
        // The interpreter looks for the file of an o-word call in these directories, separated by
        // a colon; the prelude's calls to drillpath_ref depend on it.
        testing::write_file("sim.ini",
                            "[RS274NGC]\nSUBROUTINE_PATH = " + (Source / "examples").string() +
                                ":" + folder_.path().string() + "\n");
    }

    // `program` after `prelude` in the interpreter, as the task runs it or as the screen
    // previews it.
    static testing::Finished interpret(const std::string& program, bool task,
                                       const std::string& prelude = "") {
        // The prelude and the program become one file because parameters set by the one must still
        // hold when the other runs.
        testing::write_file("run.ngc", prelude + testing::read_file(program));
        std::vector<std::string> words{"rs274", "-t", "tool.tbl", "-g", "-i", "sim.ini"};
        if (task) {
            // Goes in right after the program's name, so that it can't part an option such as "-t"
            // from its value.
            words.insert(words.begin() + 1, "-T");
        }
        words.push_back("run.ngc");
        return run_program(words);
    }

  private:
    WorkFolder folder_;
};

// The operator's MDI over the references a)b.drl:6, x(y.drl:7 and a)b.drl:7, where the files
// place them.
const std::string Measured = "G21\nG0 X10 Y-10\no<drillpath_ref> call [1]\n"
                             "G0 X16 Y-41\no<drillpath_ref> call [2]\n"
                             "G0 X12 Y-11\no<drillpath_ref> call [3]\n";

struct NamingCase {
    const char* name;
    // Applied after the shared defaults are set, so a case can override any of them.
    std::function<void(RunRequest&)> options;
    std::string named; ///< a comment of the program that names what the case names
};

void PrintTo(const NamingCase& c, std::ostream* out) {
    *out << c.name;
}

// ProgramComments already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class NamedInComments : public ProgramComments, public ::testing::WithParamInterface<NamingCase> {};

// Accepted whole, as the task runs it (the references measured first) and as the screen
// previews it, with every comment line on a line of its own.
TEST_P(NamedInComments, AreReadByTheInterpreter) {
    const NamingCase& c = GetParam();
    RunRequest request;
    request.drill_list = "board (v2).drl";
    request.more_drill_lists = {"a)b.drl", "x(y.drl"};
    request.from_file = true;
    request.factor = 1.0f;
    request.tool_by_tool = true;
    c.options(request);
    const RunResult run = run_conversion(request);
    const std::string program = testing::read_file(run.program_name);
    // The line ends on both sides prove that the comment has a line to itself and isn't part of a
    // longer one.
    EXPECT_NE(program.find("\r\n" + c.named + "\r\n"), std::string::npos) << program;

    // True when references are named but their positions aren't in the request, so they have to be
    // measured at the machine. Only the task run then gets the prelude; the preview has to pass
    // without it.
    const bool measured = !request.alignment.holes.empty() && !request.alignment.measured;
    for (const bool task : {true, false}) {
        const auto done = interpret(run.program_name, task, measured && task ? Measured : "");
        EXPECT_EQ(done.status, 0) << (task ? "task" : "preview") << "\n" << done.out << done.err;
    }
}

// The order is a contract: calls 1, 2 and 3 in the measuring prelude, and the points passed here,
// follow the order of these holes.
Alignment named_references(std::optional<std::vector<Point>> measured = std::nullopt) {
    Alignment alignment;
    alignment.holes = {"a)b.drl:6", "x(y.drl:7", "a)b.drl:7"};
    alignment.measured = std::move(measured);
    return alignment;
}

// In the first case the files count as 1, 2 and 3 in the order requested. Files 1 and 3 each have
// two 0.8 mm holes under T1, hence "4 holes, 1:T1 3:T1"; file 2 has only 1 mm holes. Round
// brackets in file names are expected as square ones.
INSTANTIATE_TEST_SUITE_P(
    Files, NamedInComments,
    ::testing::Values(
        NamingCase{"several_files", [](RunRequest&) {},
                   "(MSG, Insert drill 1: 0.8 mm for 4 holes, 1:T1 3:T1 in the drill file)"},
        NamingCase{"fitted_at_the_machine", [](RunRequest& r) { r.alignment = named_references(); },
                   "(R1: line a]b.drl:6, X10 Y-10)"},
        NamingCase{"fitted_on_the_pc",
                   [](RunRequest& r) {
                       // The same positions as in the drill files, so the fit must come out with
                       // no turn and no shift.
                       r.alignment = named_references({{{10, -10}, {16, -41}, {12, -11}}});
                   },
                   "(Fit to 3 references measured on the PC: turned 0.0000 degrees, moved "
                   "X0.0000 Y0.0000)"},
        NamingCase{"machine_named",
                   [](RunRequest& r) {
                       r.machine = "mill (v2).ini";
                       r.alignment = named_references();
                   },
                   "(run time about 38 s, plus 7 stops [estimated for mill [v2].ini])"}),
    [](const auto& info) { return std::string(info.param.name); });

// An unmeasured reference stops the task with the message as written: its file's name whole.
TEST_F(ProgramComments, AnAbortNamesTheReferencesFile) {
    RunRequest request;
    request.drill_list = "board (v2).drl";
    request.more_drill_lists = {"a)b.drl", "x(y.drl"};
    request.from_file = true;
    request.factor = 1.0f;
    request.alignment = named_references();
    const RunResult run = run_conversion(request);
    // The prelude sets millimetres but measures nothing, so the first reference is the one that
    // stops the program.
    const auto done = interpret(run.program_name, true, "G21\n");
    // Both output streams are searched, so the test doesn't depend on which of them carries the
    // message.
    EXPECT_NE((done.out + done.err).find("R1, line a]b.drl:6, is not measured"), std::string::npos)
        << done.out << done.err;
}

struct OneDrillCase {
    const char* name;
    std::function<void(RunRequest&)> options;
    // Used twice: as the only warning expected from the run, and, through comment_line, as the
    // comment expected in the program.
    std::string note; ///< empty for none
};

void PrintTo(const OneDrillCase& c, std::ostream* out) {
    *out << c.name;
}

class OneDrill : public ProgramComments, public ::testing::WithParamInterface<OneDrillCase> {};

// A file's several sizes drilled with one drill are said in the warnings (the summary and the
// window's status line) and first after the starter in the program, which the interpreter reads.
TEST_P(OneDrill, IsSaidInTheWarningsAndAtTheTopOfTheProgram) {
    const OneDrillCase& c = GetParam();
    // The second tool makes only a slot, from X30 to X34, so this file has two sizes when slots
    // are drilled and one when they are left out.
    testing::write_file("slots.drl", excellon("T1C0.800\nT2C1.500\n",
                                              "T1\nX20.0Y-20.0\nT2\nX30.0Y-20.0G85X34.0Y-20.0\n"));
    RunRequest request;
    request.drill_list = "board (v2).drl";
    request.from_file = true;
    request.factor = 1.0f;
    c.options(request);
    const RunResult run = run_conversion(request);
    // Compares the whole list, so an extra warning fails the case just as a missing one does.
    EXPECT_EQ(run.warnings,
              c.note.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note});
    const std::string program = testing::read_file(run.program_name);
    // The end of the starter's last comment and the blank line after it; the note must begin right
    // behind them. Changing that comment in the starter means changing this text too.
    const std::string top = "rapid moves)\r\n\r\n";
    const std::size_t after_starter = program.find(top) + top.size();
    if (c.note.empty()) {
        EXPECT_EQ(program.find("with one drill"), std::string::npos);
    } else {
        EXPECT_TRUE(program.substr(after_starter).starts_with(comment_line(c.note) + "\r\n"))
            << program.substr(0, after_starter + 200);
    }
    const auto done = interpret(run.program_name, false);
    EXPECT_EQ(done.status, 0) << done.out << done.err;
}

// The last three cases expect no note, each for its own reason: the file has a single size, each
// size gets its own tool change, or the 1.5 mm slot isn't drilled and only 0.8 mm remains.
INSTANTIATE_TEST_SUITE_P(
    Files, OneDrill,
    ::testing::Values(
        OneDrillCase{"two_sizes", [](RunRequest&) {},
                     "2 drill sizes (0.8–1 mm) go with one drill: choose Tool by tool (--tools) "
                     "for a tool change a size"},
        OneDrillCase{"drilled_slots",
                     [](RunRequest& r) {
                         r.drill_list = "slots.drl";
                         r.slot_mode = SlotMode::Drill;
                     },
                     "2 drill sizes (0.8–1.5 mm) go with one drill, 1 drilled slot among them: "
                     "choose Tool by tool (--tools) for a tool change a size"},
        OneDrillCase{"one_size", [](RunRequest& r) { r.drill_list = "a)b.drl"; }, ""},
        OneDrillCase{"tool_by_tool", [](RunRequest& r) { r.tool_by_tool = true; }, ""},
        OneDrillCase{"slots_left_out", [](RunRequest& r) { r.drill_list = "slots.drl"; }, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct CleaningCase {
    const char* name;
    // A std::string rather than a plain pointer, so that a case can carry a NUL byte.
    std::string text;
    std::string line;
};

void PrintTo(const CleaningCase& c, std::ostream* out) {
    *out << c.name;
}

class CleanedComment : public ProgramComments,
                       public ::testing::WithParamInterface<CleaningCase> {};

// The comment line as written, and read by the interpreter as one comment.
TEST_P(CleanedComment, IsOneLineTheInterpreterReads) {
    const CleaningCase& c = GetParam();
    const std::string line = comment_line(c.text);
    EXPECT_EQ(line, c.line);
    // The limit covers the whole line, brackets included.
    EXPECT_LE(line.size(), MaxProgramLine);
    // The comment stands between a units line and the end of the program, so a bracket that closed
    // early or stayed open would make the interpreter fail.
    testing::write_file("comment.ngc", "G21\n" + line + "\nM2\n");
    const auto done = interpret("comment.ngc", false);
    EXPECT_EQ(done.status, 0) << done.out << done.err;
}

const std::string Long(300, 'a');

INSTANTIATE_TEST_SUITE_P(
    Texts, CleanedComment,
    ::testing::Values(
        CleaningCase{"brackets", "a)b (x(y)", "(a]b [x[y])"},
        CleaningCase{"line_ends_and_controls", std::string("a\nb\r\tc\0d\x7f", 9), "(a?b??c?d?)"},
        CleaningCase{"utf8_kept", "Platine \xc3\xa4 \xe2\x86\x92 1",
                     "(Platine \xc3\xa4 \xe2\x86\x92 1)"},
        CleaningCase{"broken_utf8", "a\xc3 b\xa4 \xe2\x86 \xc0\xaf", "(a? b? ?\? ?\?)"},
        CleaningCase{"long", Long, "(" + Long.substr(0, MaxProgramLine - 5) + "...)"},
        CleaningCase{"long_not_within_a_character",
                     std::string(MaxProgramLine - 6, 'a') + "\xc3\xa4\xc3\xa4" + Long,
                     "(" + std::string(MaxProgramLine - 6, 'a') + "...)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A "#" before a digit or "<" is a parameter in an ABORT or DEBUG message; elsewhere it stays.
TEST(LiteralInMessage, KeepsTheNameAsWritten) {
    // The added space breaks up the parameter form while the name stays readable.
    EXPECT_EQ(literal_in_message("6#2"), "6# 2");
    EXPECT_EQ(literal_in_message("a#<b.drl:6"), "a# <b.drl:6");
    // Neither a letter nor the end of the text after "#" forms a parameter, so nothing is
    // inserted.
    EXPECT_EQ(literal_in_message("a#b #"), "a#b #");
}

} // namespace
} // namespace drillpath
