// Runs that touch each bit's tip: the snippets and settings they refuse, each failure naming the
// file and the line, and what they leave as it was.
#include "examples.h"
#include "run/conversion_run.h"
#include "work_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

namespace drillpath {
namespace {

using testing::WorkFolder;

// Six holes in two sizes, so tool by tool there are two changes. Cases below rely on the places:
// hole 2 is at X20 Y5, and the copper point at X45 Y20 is more than 15 mm from the nearest hole.
const char* const Board = "M48\nMETRIC\nT1C0.400\nT2C0.800\n%\n"
                          "T1\nX5.0Y5.0\nX20.0Y5.0\nX30.0Y10.0\n"
                          "T2\nX5.0Y35.0\nX55.0Y35.0\nX40.0Y5.0\nM30\n";

// The example folder `folder` in the working directory, with the board.
void lay_out(const char* folder) {
    // The files go to the working directory under their own names, so a WorkFolder must exist
    // before this is called, and any edit must come after it.
    testing::copy_here(testing::examples_folder() / folder,
                       {"Starter.cfg", "Drill.cfg", "Finisher.cfg", "ToolChange.cfg", "Touch.cfg"});
    // The copper's example point lies on the example board, not on this one.
    std::string touch = testing::read_file("Touch.cfg");
    // A Touch.cfg without this line is left as copied.
    if (const auto at = touch.find("point = 45 -25"); at != std::string::npos) {
        // 14 is the length of "point = 45 -25" and has to change with it.
        touch.replace(at, 14, "point = 45 20");
        testing::write_file("Touch.cfg", touch);
    }
    testing::write_file("board.drl", Board);
}

// `file` with `from` (its first occurrence) replaced by `to`; `from` empty: `to` appended.
void edit(const std::string& file, const std::string& from, const std::string& to) {
    std::string text = testing::read_file(file);
    // Handled apart because find("") gives 0: the new text would land at the start of the file,
    // not at its end.
    if (from.empty()) {
        text += to;
    } else {
        const auto at = text.find(from);
        // Shows when an example file no longer holds the text a case edits. ASSERT leaves this
        // function only: the caller goes on with the file unedited, and the test is already marked
        // as failed.
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    testing::write_file(file, text);
}

// The number of the last line of `file` that holds `marker`.
std::size_t last_line_holding(const std::string& file, const std::string& marker) {
    // Lines count from 1, and 0 means that none holds the marker. The last one is wanted because a
    // repeated {touch} or setting is refused where it comes the second time.
    std::istringstream lines(testing::read_file(file));
    std::string line;
    std::size_t number = 0;
    std::size_t found = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (line.find(marker) != std::string::npos) {
            found = number;
        }
    }
    return found;
}

// The program is read from the run's result, so no program file is asked for. `tools` chooses
// between one drill for all holes and a change for each size. Touching and the bit check stay at
// their defaults until a test sets them.
RunRequest request_for(bool tools) {
    RunRequest request;
    request.drill_list = "board.drl";
    request.from_file = true;
    request.factor = 1.0f;
    request.tool_by_tool = tools;
    request.program_file = false;
    return request;
}

// One edit to an example folder and the refusal it must bring. An empty `from` appends `to`, and
// the same text in both leaves the file as it is, for a case where the request's `check` causes
// the refusal. PrintTo makes GoogleTest show the case's name in place of the struct's bytes.
struct Refusal {
    const char* name;
    const char* folder;
    bool tools;
    const char* file; ///< edited, and named by the failure
    const char* from;
    const char* to;
    const char* line_of; ///< the failure names the last line holding it; nullptr: the file alone
    const char* says;
    std::optional<BitCheck> check;
    friend void PrintTo(const Refusal& r, std::ostream* out) { *out << r.name; }
};

// GoogleTest makes a new fixture object for each case, so no case sees the files another has
// edited.
class TouchRefusal : public ::testing::TestWithParam<Refusal> {
  private:
    // Not used by name: it has to live from before the test body writes its files until after the
    // run.
    WorkFolder folder_;
};

// Lays out the folder, makes the one edit and runs the conversion, which must throw a RunFailure.
TEST_P(TouchRefusal, NamesTheFileAndLine) {
    const Refusal& r = GetParam();
    lay_out(r.folder);
    edit(r.file, r.from, r.to);
    RunRequest request = request_for(r.tools);
    request.bit_check = r.check;
    try {
        run_conversion(request);
        // Reached when the run returns; without it, a snippet wrongly accepted would pass the
        // test.
        FAIL() << "the run went through";
    } catch (const RunFailure& failure) {
        // The line is looked up in the edited file, so changes to the example files don't put the
        // expected numbers out.
        const std::string place = r.line_of
                                      ? std::string(r.file) + " line " +
                                            std::to_string(last_line_holding(r.file, r.line_of))
                                      : std::string(r.file);
        // The place must match exactly, the reason just contain the phrase, so the rest of its
        // wording is free to change.
        EXPECT_EQ(failure.place(), place) << failure.what();
        EXPECT_NE(failure.reason().find(r.says), std::string::npos) << failure.what();
    }
}

// With a setter and tool changes, {touch} is needed in both Starter.cfg and ToolChange.cfg, as the
// bit that set Z0 is touched before the first change. The spindle must be off at the touch: an M5
// too early, followed by M4, doesn't count, nor does "/M5", which the machine may skip. The second
// {touch} of TwoTouches is indented and still counts as one. GoogleTest takes the names as parts
// of test names, so they must be unique and hold letters, digits or underscores alone.
INSTANTIATE_TEST_SUITE_P(
    Snippets, TouchRefusal,
    ::testing::Values(
        Refusal{"ToolChangeWithoutTouch", "touch-setter", true, "ToolChange.cfg", "{touch}\n", "",
                nullptr, "has no {touch} line", std::nullopt},
        Refusal{"StarterWithoutTouchAtSetter", "touch-setter", true, "Starter.cfg", "{touch}\n", "",
                nullptr, "has no {touch} line", std::nullopt},
        Refusal{"StarterWithoutTouchOneDrill", "touch", false, "Starter.cfg", "{touch}\n", "",
                nullptr, "has no {touch} line", std::nullopt},
        Refusal{"SpindleStartedBeforeTouch", "touch", false, "Starter.cfg", "\n{touch}\n",
                "\nM3 S9000\n{touch}\n", "{touch}", "after the spindle is started on line",
                std::nullopt},
        Refusal{"SpindleStartedAfterItsStop", "touch-setter", true, "ToolChange.cfg", "M6 T{tool}",
                "M6 T{tool}\nM4 S9000", "{touch}", "after the spindle is started on line",
                std::nullopt},
        Refusal{"SpindleNeverStopped", "touch-setter", true, "ToolChange.cfg", "M5 (spindle off)",
                "", "{touch}", "no M5 comes before {touch}", std::nullopt},
        Refusal{"StopOnBlockDeleteLine", "touch-setter", true, "ToolChange.cfg", "M5 (spindle off)",
                "/M5 (spindle off)", "{touch}", "no M5 comes before {touch}", std::nullopt},
        Refusal{"TouchInDrillCfg", "touch-setter", true, "Drill.cfg", "G0 Z5", "G0 Z5\n{touch}",
                "{touch}", "goes in Starter.cfg and ToolChange.cfg", std::nullopt},
        Refusal{"TouchInFinisherCfg", "touch", false, "Finisher.cfg", "M2", "{touch}\nM2",
                "{touch}", "not in Finisher.cfg", std::nullopt},
        Refusal{"TwoTouches", "touch-setter", true, "ToolChange.cfg", "{touch}\n",
                "{touch}\nG4 P1\n  {touch}\n", "{touch}", "a second {touch} line", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Where a setting is missing, or the trouble lies between two sources, the file alone is named:
// PointOverAHole puts the point 0.5 mm from hole 2, and ClipCheckedEveryNAsked leaves "check =
// last" in place while the request asks for every 3 holes. Limits between settings count too: slow
// = 200 is refused against fast = 100. The gate case replaces a commented line, so the setting
// becomes active with the edit, and BrushWithoutGate fails because that line is still a comment.
INSTANTIATE_TEST_SUITE_P(
    Settings, TouchRefusal,
    ::testing::Values(
        Refusal{"UnknownSetting", "touch-setter", true, "Touch.cfg", "", "speed = 3\n", "speed",
                "no setting here", std::nullopt},
        Refusal{"NoNameValue", "touch-setter", true, "Touch.cfg", "", "fast 100\n", "fast 100",
                "\"name = value\"", std::nullopt},
        Refusal{"SetTwice", "touch-setter", true, "Touch.cfg", "", "travel = 2\n", "travel = 2",
                "again", std::nullopt},
        Refusal{"NotANumber", "touch-setter", true, "Touch.cfg", "fast = 100", "fast = quick",
                "fast = quick", "is not a number", std::nullopt},
        Refusal{"SlowFasterThanFast", "touch-setter", true, "Touch.cfg", "slow = 20", "slow = 200",
                "slow = 200", "faster than the fast touch", std::nullopt},
        Refusal{"NoLength", "touch", true, "Touch.cfg", "back_off = 0.5", "back_off = 0",
                "back_off = 0", "more than 0", std::nullopt},
        Refusal{"UnknownContact", "touch", true, "Touch.cfg", "contact = copper", "contact = plate",
                "contact = plate", "setter or copper", std::nullopt},
        Refusal{"NoContact", "touch", true, "Touch.cfg", "contact = copper\n", "", nullptr,
                "has no contact line", std::nullopt},
        Refusal{"SetterWithoutPlace", "touch-setter", true, "Touch.cfg", "setter = 280 10 -62\n",
                "", nullptr, "has no setter line", std::nullopt},
        Refusal{"SetterTwoNumbers", "touch-setter", true, "Touch.cfg", "setter = 280 10 -62",
                "setter = 280 10", "setter = 280 10", "X, Y and Z", std::nullopt},
        Refusal{"SafeBelowTheApproach", "touch-setter", true, "Touch.cfg", "safe = -2",
                "safe = -60", "safe = -60", "below where the touch begins", std::nullopt},
        Refusal{"GateOutOfRange", "touch", true, "Touch.cfg", "' gate = 0", "gate = 64",
                "gate = 64", "0 to 63", std::nullopt},
        Refusal{"ClipNeitherYesNorNo", "touch", true, "Touch.cfg", "clip = yes", "clip = 1",
                "clip = 1", "yes or no", std::nullopt},
        Refusal{"BrushWithoutGate", "touch", true, "Touch.cfg", "clip = yes", "clip = no", nullptr,
                "has no gate line", std::nullopt},
        Refusal{"ClipCheckedEveryN", "touch", true, "Touch.cfg", "check = last", "check = 10",
                "check = 10", "only after its last hole", std::nullopt},
        Refusal{"ClipCheckedEveryNAsked", "touch", true, "Touch.cfg", "check = last",
                "check = last", nullptr, "a check every 3 holes",
                BitCheck{BitCheck::When::Every, 3}},
        Refusal{"CheckOfNoHoles", "touch-setter", true, "Touch.cfg", "check = 50", "check = 0",
                "check = 0", "from 1 on", std::nullopt},
        Refusal{"PointOverAHole", "touch", true, "Touch.cfg", "point = 45 20", "point = 20.5 5",
                nullptr, "from hole 2 at X20 Y5", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// Compares whole runs with and without touching, in a folder of their own for each test.
class TouchLeftOut : public ::testing::Test {
  private:
    WorkFolder folder_;
};

// Without Touch.cfg, or with it left unread, nothing is touched: the {touch} lines go, and so
// does every word of a touch.
TEST_F(TouchLeftOut, NoTouchCfgNoTouching) {
    lay_out("touch-setter");
    RunRequest unread = request_for(true);
    unread.touch = false;
    // Kept before Touch.cfg is removed, so that this run has the file in reach and leaves it
    // unread by request alone.
    const std::string left_unread = run_conversion(unread).program;
    std::filesystem::remove("Touch.cfg");
    const RunResult without = run_conversion(request_for(true));
    // Both ways of leaving the touch out must give the same program, character for character.
    EXPECT_EQ(without.program, left_unread);
    // Searched as parts of words, so G38 also finds G38.2 to G38.5. The others are the length
    // offset put on and cancelled, the Z where the probe tripped, and an output switched on.
    for (const char* word : {"{touch}", "G38", "G43", "G49", "#5063", "M64"}) {
        EXPECT_EQ(without.program.find(word), std::string::npos) << word;
    }
    for (const std::string& line : without.report) {
        EXPECT_EQ(line.find("touches"), std::string::npos) << line;
    }
}

// The estimate counts each touch's moves and, with a clip, its two stops; the report says what
// is touched.
TEST_F(TouchLeftOut, EstimateCountsTheTouches) {
    // This folder touches the copper with a clip, so stops are counted as well as moves.
    lay_out("touch");
    RunRequest unread = request_for(true);
    unread.touch = false;
    // The same board and request without touching: what the second run has more of comes from the
    // touches.
    const RunTime plain = run_conversion(unread).run_time;
    const RunResult touching = run_conversion(request_for(true));
    // Two bits, each touched after its change and after its last hole.
    const std::size_t touches = 4;
    // One stop to put the clip on and one to take it off: 8 more for 4 touches.
    EXPECT_EQ(touching.run_time.stops, plain.stops + 2 * touches);
    // At least the fast touch down 4 mm at 100 mm/min and the slow one 0.5 mm at 20 mm/min.
    EXPECT_GE(touching.run_time.seconds - plain.seconds, touches * (4.0 / 100 + 0.5 / 20) * 60);
    bool said = false;
    for (const std::string& line : touching.report) {
        // The sentence may stand on any line of the report. X45 Y20 is the point lay_out() put in,
        // so the report has to follow Touch.cfg as edited.
        said =
            said ||
            line.find("touches each bit's tip after its change on the copper at X45 Y20 (a clip") !=
                std::string::npos;
    }
    EXPECT_TRUE(said);
}

} // namespace
} // namespace drillpath
