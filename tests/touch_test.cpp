// Programs that touch each bit's tip, as LinuxCNC's interpreter runs them: in the screen's
// preview, and as the task runs them with a simulated probe that trips where each bit's tip
// meets the setter or the copper.
#include "examples.h"
#include "failure_of.h"
#include "process.h"
#include "run/conversion_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <regex>
#include <sstream>

namespace drillpath {
namespace {

using testing::run_program;
using testing::WorkFolder;

// Three sizes, 11 holes, a board 60 by 40 mm: every hole clear of the copper point at X45 Y25.
const char* const Board = "M48\nMETRIC\nT1C0.400\nT2C0.800\nT3C1.000\n%\n"
                          "T1\nX5.0Y5.0\nX12.5Y7.5\nX20.0Y5.0\nX30.0Y10.0\n"
                          "T2\nX5.0Y35.0\nX15.0Y30.0\nX55.0Y35.0\nX55.0Y5.0\nX40.0Y5.0\n"
                          "T3\nX25.0Y35.0\nX35.0Y30.0\nM30\n";

constexpr double Depth = -1.8; // Drill.cfg's

// How far each bit's tip sits below the one that set Z0 (a positive one sticks out farther),
// by the name the program gives it.
using StickOuts = std::map<std::string, double>;
const StickOuts Lengths = {{"the drill", 0.9},
                           {"the bit that set Z0", -0.4},
                           {"bit 1", 2.1},
                           {"bit 2", -1.7},
                           {"bit 3", 0.6}};

// The program as the task runs it, each touch's trip where the simulated bit's tip meets the
// contact: a setter's top (`base`) or the copper (Z0) plus how far the bit sticks out; with
// `broken`, that bit touches `by` higher at every check.
std::string with_probe(const std::string& program, double base, const std::string& broken = "",
                       double by = 0) {
    std::istringstream in(program);
    std::ostringstream out;
    std::string line;
    std::string bit;
    while (std::getline(in, line)) {
        if (line.rfind("(Touch ", 0) == 0) {
            bit = line.substr(7, line.find(" on ") - 7);
        }
        if (line.rfind("#<_drillpath_tip> = #5063", 0) == 0) {
            line = "#<_drillpath_tip> = [" + std::to_string(base + Lengths.at(bit)) +
                   " + #<_drillpath_broken>]";
        }
        for (const std::string& word : {std::string("#<_task>"), std::string("#5070")}) {
            for (std::size_t at = line.find(word); at != std::string::npos;
                 at = line.find(word, at)) {
                line.replace(at, word.size(), "1");
            }
        }
        out << line << "\n";
    }
    std::string text = out.str();
    // A broken bit trips higher at its checks only: its change sets the offset it is held to.
    std::string prelude = "#<_drillpath_broken> = 0\n";
    if (!broken.empty()) {
        const std::string mark = "(Touch " + broken + " on ";
        std::size_t first = text.find(mark);
        std::size_t second = first == std::string::npos ? first : text.find(mark, first + 1);
        if (second != std::string::npos) {
            text.insert(second, "#<_drillpath_broken> = " + std::to_string(by) + "\n");
        }
    }
    return prelude + text;
}

// What the interpreter did, move by move, as its canonical calls show.
struct Canon {
    int status = -1;
    std::string err;
    bool ended = false;
    std::vector<std::string> calls;
};

Canon interpreted(const std::string& program) {
    testing::write_file("run.ngc", program);
    const testing::Finished done =
        run_program({"rs274", "-g", "-t", "tools.tbl", "-i", "sim.ini", "run.ngc"});
    Canon canon{done.status, done.err + done.out, false, {}};
    std::istringstream lines(done.out);
    std::string line;
    while (std::getline(lines, line)) {
        const auto call = line.find("N..... ");
        if (call != std::string::npos) {
            canon.calls.push_back(line.substr(call + 7));
            canon.ended = canon.ended || canon.calls.back().rfind("PROGRAM_END", 0) == 0;
        }
    }
    return canon;
}

double z_of(const std::string& call) {
    double x = 0, y = 0, z = 0;
    std::sscanf(call.c_str() + call.find('(') + 1, "%lf, %lf, %lf", &x, &y, &z);
    return z;
}

// The tool length offset in Z that USE_TOOL_LENGTH_OFFSET(x y z, …) puts in force.
double offset_of(const std::string& call) {
    double x = 0, y = 0, z = 0;
    std::sscanf(call.c_str() + call.find('(') + 1, "%lf %lf %lf", &x, &y, &z);
    return z;
}

int tool_of(const std::string& call) {
    return std::atoi(call.c_str() + call.find('(') + 1);
}

struct TouchCase {
    const char* name;
    const char* folder;   ///< of the examples
    bool tools;           ///< drilled tool by tool
    const char* settings; ///< lines that replace Touch.cfg's of the same names
    std::optional<BitCheck> check;
    bool checked; ///< a bit is touched again after its holes
    friend void PrintTo(const TouchCase& c, std::ostream* out) { *out << c.name; }
};

class Touching : public ::testing::TestWithParam<TouchCase> {
  protected:
    void SetUp() override {
        if (std::system("command -v rs274 >/dev/null 2>&1") != 0) {
            GTEST_SKIP() << "rs274 (Debian package linuxcnc-uspace) is not installed";
        }
        const TouchCase& c = GetParam();
        const auto from = testing::examples_folder() / c.folder;
        testing::copy_here(from, {"Starter.cfg", "Drill.cfg", "Finisher.cfg", "ToolChange.cfg"});
        std::string touch = testing::read_file(from / "Touch.cfg");
        std::istringstream settings(c.settings);
        std::string setting;
        while (std::getline(settings, setting)) {
            const std::string name = setting.substr(0, setting.find(' '));
            const auto at = touch.find("\n" + name + " = ");
            const auto commented = touch.find("\n' " + name + " = ");
            if (at != std::string::npos) {
                touch.replace(at + 1, touch.find('\n', at + 1) - at - 1, setting);
            } else if (commented != std::string::npos) {
                touch.replace(commented + 1, touch.find('\n', commented + 1) - commented - 1,
                              setting);
            }
        }
        testing::write_file("Touch.cfg", touch);
        testing::write_file("board.drl", Board);
        testing::write_file("tools.tbl", "T1 P1 D0.4\nT2 P2 D0.8\nT3 P3 D1\n");
        testing::write_file("sim.ini", "[RS274NGC]\nPARAMETER_FILE = sim.var\n");
    }

    RunResult convert() const {
        RunRequest request;
        request.drill_list = "board.drl";
        request.from_file = true;
        request.factor = 1.0f;
        request.tool_by_tool = GetParam().tools;
        request.bit_check = GetParam().check;
        return run_conversion(request);
    }

    double base() const { return std::string(GetParam().folder) == "touch-setter" ? -62 : 0; }

  private:
    WorkFolder folder_;
};

// The screen's preview touches nothing, and every hole is at its nominal depth.
TEST_P(Touching, PreviewTouchesNothing) {
    convert();
    const Canon preview = interpreted(testing::read_file("board.ngc"));
    ASSERT_EQ(preview.status, 0) << preview.err;
    ASSERT_TRUE(preview.ended) << preview.err;
    for (const std::string& call : preview.calls) {
        EXPECT_NE(call.rfind("STRAIGHT_PROBE", 0), 0u) << call;
        if (call.rfind("STRAIGHT_FEED", 0) == 0) {
            EXPECT_NEAR(z_of(call), Depth, 1e-4) << call;
        }
    }
}

// At the machine each bit is touched before its first hole with the spindle stopped, the probe
// gated in and the clip on, and drills to the depth below Z0 whatever its stick-out.
TEST_P(Touching, EveryHoleAsDeepAsDrillCfgSays) {
    convert();
    const Canon task = interpreted(with_probe(testing::read_file("board.ngc"), base()));
    ASSERT_EQ(task.status, 0) << task.err;
    ASSERT_TRUE(task.ended) << task.err;
    const bool setter = base() != 0;
    const bool clip = testing::read_file("Touch.cfg").find("\nclip = yes") != std::string::npos;
    const bool gated = testing::read_file("Touch.cfg").find("\ngate = ") != std::string::npos;
    std::string bit = GetParam().tools ? "" : "the drill";
    bool spinning = false;
    bool gate = false;
    bool touched = false;
    bool stop_before = false;      // since the last hole or tool change
    bool stop_since_probe = false; // for the clip to come off
    std::size_t holes = 0;
    double offset = 0;
    const std::string ref = GetParam().tools ? "the bit that set Z0" : "the drill";
    for (const std::string& call : task.calls) {
        if (call.rfind("CHANGE_TOOL", 0) == 0) {
            bit = "bit " + std::to_string(tool_of(call));
            touched = false;
            stop_before = false;
        } else if (call.rfind("START_SPINDLE", 0) == 0) {
            EXPECT_FALSE(clip && touched && !stop_since_probe) << "the clip is still on " << bit;
            spinning = true;
        } else if (call.rfind("STOP_SPINDLE", 0) == 0) {
            spinning = false;
        } else if (call.rfind("PROGRAM_STOP", 0) == 0) {
            stop_before = true;
            stop_since_probe = true;
        } else if (call.rfind("SET_AUX_OUTPUT_BIT", 0) == 0) {
            gate = true;
        } else if (call.rfind("CLEAR_AUX_OUTPUT_BIT", 0) == 0) {
            gate = false;
        } else if (call.rfind("USE_TOOL_LENGTH_OFFSET", 0) == 0) {
            offset = offset_of(call);
        } else if (call.rfind("STRAIGHT_PROBE", 0) == 0) {
            EXPECT_EQ(offset, 0) << bit << " touches with a length offset in force";
            EXPECT_FALSE(spinning) << bit << " touches with the spindle on";
            EXPECT_EQ(gate, gated) << bit;
            EXPECT_TRUE(!clip || stop_before) << bit << " touches without the clip's stop";
            touched = true;
            stop_since_probe = false;
        } else if (call.rfind("STRAIGHT_FEED", 0) == 0) {
            ASSERT_TRUE(touched) << bit << " drills untouched";
            EXPECT_FALSE(gate) << bit << " drills with the probe gated in";
            const double stick_out = Lengths.at(bit) - (setter ? Lengths.at(ref) : 0);
            // The canonical moves leave the offset to the motion below them.
            EXPECT_NEAR(z_of(call) + offset - stick_out, Depth, 1e-4) << bit << ": " << call;
            ++holes;
            stop_before = false;
        }
    }
    EXPECT_EQ(holes, 11u);
}

// Without contact the program stops at the first touch, naming the bit and the place.
TEST_P(Touching, NoContactStops) {
    convert();
    std::string program = with_probe(testing::read_file("board.ngc"), base());
    program = std::regex_replace(program, std::regex("\\[1 EQ 0\\]"), "[0 EQ 0]");
    const Canon task = interpreted(program);
    EXPECT_NE(task.status, 0);
    EXPECT_FALSE(task.ended);
    const bool setter = base() != 0;
    const std::string first = !GetParam().tools ? "the drill"
                              : setter          ? "the bit that set Z0"
                                                : "bit 1";
    EXPECT_NE(task.err.find(first + " made no contact with the "), std::string::npos) << task.err;
}

// A bit that comes back shorter or longer than at its change stops the program at its next
// check, naming it and the holes known good; within the limit, or unchecked, it goes on.
TEST_P(Touching, BrokenBitCaught) {
    convert();
    const std::string broken = GetParam().tools ? "bit 2" : "the drill";
    const std::string program = testing::read_file("board.ngc");
    struct Slip {
        double by;
        const char* says;
    };
    // A trip higher is a longer bit.
    for (const Slip slip : {Slip{-1.0, " shorter than at its change"},
                            Slip{0.5, " longer than at its change"}, Slip{0.15, nullptr}}) {
        const Canon task = interpreted(with_probe(program, base(), broken, slip.by));
        if (!slip.says || !GetParam().checked) {
            EXPECT_TRUE(task.ended) << task.err;
            continue;
        }
        EXPECT_FALSE(task.ended) << slip.by;
        EXPECT_NE(task.err.find(broken + " is "), std::string::npos) << task.err;
        EXPECT_NE(task.err.find(slip.says), std::string::npos) << task.err;
        EXPECT_NE(task.err.find(GetParam().tools ? "Drill 5 to" : "Drill 1 to"), std::string::npos)
            << task.err;
    }
}

INSTANTIATE_TEST_SUITE_P(
    ExampleFolders, Touching,
    ::testing::Values(
        TouchCase{"CopperClipOneDrill", "touch", false, "point = 45 20", std::nullopt, true},
        TouchCase{"CopperClipToolByTool", "touch", true, "point = 45 20", std::nullopt, true},
        TouchCase{"CopperBrushEveryTwo", "touch", true,
                  "point = 45 20\nclip = no\ngate = 2\ncheck = 2", std::nullopt, true},
        TouchCase{"SetterOneDrillEveryFour", "touch-setter", false, "",
                  BitCheck{BitCheck::When::Every, 4}, true},
        TouchCase{"SetterToolByTool", "touch-setter", true, "gate = 1", std::nullopt, true},
        TouchCase{"SetterNoCheck", "touch-setter", true, "", BitCheck{BitCheck::When::None, 0},
                  false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace drillpath
