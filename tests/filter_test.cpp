// drillpath-convert as LinuxCNC's screens call a program filter: sh -c "FILTER 'FILE'" with
// the file's quotes escaped, no standard input, the program read from standard output.
#include "process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace drillpath {
namespace {

namespace fs = std::filesystem;
using testing::Finished;
using testing::read_file;
using testing::run_program;
using testing::WorkFolder;
using testing::write_file;

const fs::path Examples = fs::path(DRILLPATH_SOURCE_DIR) / "examples";

// As the screen quotes the file: inside '…', each ' becomes '\''.
Finished as_the_screen_calls(const std::string& filter, const std::string& file) {
    std::string quoted;
    for (const char c : file) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return run_program({"env", "AXIS_PROGRESS_BAR=1", "sh", "-c", filter + " '" + quoted + "'"});
}

std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

class Filter : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories("snippets");
        for (const char* name : {"Starter.cfg", "Drill.cfg", "Finisher.cfg", "ToolChange.cfg"}) {
            fs::copy_file(Examples / name, fs::path("snippets") / name);
        }
        fs::create_directories("boards");
        write_file(board, "M48\nMETRIC,TZ,000.000\nT1C0.800\nT2C1.000\n%\nG90\nT1\n"
                          "X10000Y5000\nY7500\nT2\nX20000Y5000\nM30\n");
    }
    std::string filter(const std::string& options = "") const {
        return std::string(DRILLPATH_CONVERT) + " --filter --snippets " +
               (folder.path() / "snippets").string() + " --multiplier file --sign 01" + options;
    }

    WorkFolder folder;
    const fs::path board = fs::path("boards") / "it's a board.drl";
};

TEST_F(Filter, WritesTheProgramToStandardOutputAndNothingBesideTheFile) {
    const auto before = names_in("boards");
    const Finished done = as_the_screen_calls(filter(" --tools"), fs::absolute(board).string());
    ASSERT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(names_in("boards"), before);

    // The same program as written beside the drill file, without --filter.
    fs::copy_file(board, "copy.drl");
    const Finished written =
        run_program({DRILLPATH_CONVERT, "--snippets", "snippets", "--multiplier", "file", "--sign",
                     "01", "--tools", "copy.drl"});
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(done.out, read_file("copy.ngc"));
    EXPECT_NE(done.out.find("M6 T2\r\n"), std::string::npos);

    // Standard error: progress for the screen's bar, rising to 100, and one short summary.
    std::vector<int> progress;
    std::vector<std::string> other;
    for (const std::string& line : lines_of(done.err)) {
        if (line.starts_with("FILTER_PROGRESS=")) {
            progress.push_back(std::stoi(line.substr(16)));
        } else {
            other.push_back(line);
        }
    }
    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 100);
    EXPECT_EQ(other,
              std::vector<std::string>{"drillpath-convert: 3 holes, X 10 to 20, Y 5 to 7.5"});
}

TEST_F(Filter, FailureIsOneMessageAndNoProgram) {
    write_file(board, "M48\nMETRIC\n%\nR5X100\n");
    const Finished done = as_the_screen_calls(filter(), fs::absolute(board).string());
    EXPECT_EQ(done.status, 1);
    EXPECT_EQ(done.out, "");
    std::vector<std::string> other;
    for (const std::string& line : lines_of(done.err)) {
        if (!line.starts_with("FILTER_PROGRESS=")) {
            other.push_back(line);
        }
    }
    ASSERT_EQ(other.size(), 1u) << done.err;
    EXPECT_TRUE(
        other[0].starts_with("drillpath-convert: " + fs::absolute(board).string() + " line 4: "))
        << other[0];
}

TEST_F(Filter, ItsProgramPassesTheInterpreter) {
    if (std::system("command -v rs274 >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "rs274 (Debian package linuxcnc-uspace) is not installed";
    }
    const Finished done = as_the_screen_calls(filter(), fs::absolute(board).string());
    ASSERT_EQ(done.status, 0) << done.err;
    write_file("filtered.ngc", done.out);
    const Finished read = run_program({"rs274", "-g", "filtered.ngc"});
    EXPECT_EQ(read.status, 0) << read.out << read.err;
    EXPECT_NE(read.out.find("STRAIGHT_FEED(10.0000, 7.5000, -1.8000"), std::string::npos)
        << read.out;
}

} // namespace
} // namespace drillpath
