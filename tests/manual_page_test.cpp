// Keeps each manual page in step with its program's --help, and checks the command line that
// the window answers before it opens.
#include "drillpath_version.h"
#include "process.h"

#include <algorithm>
#include <cctype>
#include <set>

#include <gtest/gtest.h>

namespace drillpath {
namespace {

using testing::Finished;
using testing::read_file;
using testing::run_program;
using testing::WorkFolder;

using OptionSet = std::set<std::string>;

bool in_word(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
}

// The page's text with the escapes that pages write around option names taken out.
std::string plain_text(std::string_view roff) {
    std::string out;
    for (std::size_t i = 0; i < roff.size(); ++i) {
        if (roff[i] != '\\' || i + 1 == roff.size()) {
            out += roff[i];
        } else if (roff[i + 1] == '-') {
            out += '-';
            ++i;
        } else if (roff[i + 1] == '&') {
            ++i;
        } else if (roff[i + 1] == 'f' && i + 2 < roff.size()) {
            i += 2;
        } else {
            out += roff[i];
        }
    }
    return out;
}

// Every -x and --word that is not inside a longer word such as drillpath-convert or -1.
OptionSet options_in(std::string_view text) {
    OptionSet options;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '-' || (i > 0 && in_word(text[i - 1]))) {
            continue;
        }
        const std::size_t name = text.compare(i, 2, "--") == 0 ? i + 2 : i + 1;
        if (name == text.size() || !std::isalpha(static_cast<unsigned char>(text[name]))) {
            continue;
        }
        std::size_t end = name;
        while (end < text.size() && in_word(text[end])) {
            ++end;
        }
        options.insert(std::string(text.substr(i, end - i)));
        i = end;
    }
    return options;
}

std::string options_section(const std::string& roff) {
    const std::string heading = "\n.SH OPTIONS\n";
    const auto begin = roff.find(heading);
    if (begin == std::string::npos) {
        return {};
    }
    const auto end = roff.find("\n.SH ", begin + heading.size());
    return roff.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

TEST(ManualPageOptions, AreReadAsThePageShowsThem) {
    struct Case {
        const char* roff;
        OptionSet options;
    };
    for (const Case& c : {
             Case{".BI \\-\\-unit \" TEXT\"", {"--unit"}},
             Case{".BR \\-h \", \" \\-\\-help", {"-h", "--help"}},
             Case{"as in \\fB\\-\\-multiplier=0.001\\fR.", {"--multiplier"}},
             Case{".B drillpath\\-convert \\-\\- board.txt", {}},
             Case{"the default \\-1 turns X1250Y\\-300D32, start\\-up", {}},
         }) {
        EXPECT_EQ(options_in(plain_text(c.roff)), c.options) << c.roff;
    }
}

struct Page {
    const char* file;
    const char* program; ///< null where it is not built
};

void PrintTo(const Page& page, std::ostream* os) {
    *os << page.file;
}

#ifdef DRILLPATH_WINDOW_PROGRAM
constexpr const char* WindowProgram = DRILLPATH_WINDOW_PROGRAM;
#else
constexpr const char* WindowProgram = nullptr;
#endif

class ManualPage : public ::testing::TestWithParam<Page> {
  protected:
    void SetUp() override {
        if (GetParam().program == nullptr) {
            GTEST_SKIP() << GetParam().file << ": its program is not built";
        }
        page_ = read_file(std::filesystem::path(DRILLPATH_SOURCE_DIR) / "docs" / "man" /
                          GetParam().file);
        ASSERT_FALSE(page_.empty()) << GetParam().file;
        const Finished help = run_program({GetParam().program, "--help"});
        ASSERT_EQ(help.status, 0) << help.err;
        documented_ = options_in(help.out);
        ASSERT_TRUE(documented_.contains("--help")) << help.out;
    }
    WorkFolder folder;
    std::string page_;
    OptionSet documented_; ///< what --help lists
};

TEST_P(ManualPage, DescribesEveryOptionOfTheHelp) {
    EXPECT_EQ(options_in(plain_text(options_section(page_))), documented_);
}

TEST_P(ManualPage, MentionsNoOptionTheHelpLacks) {
    for (const std::string& option : options_in(plain_text(page_))) {
        EXPECT_TRUE(documented_.contains(option)) << option;
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, ManualPage,
                         ::testing::Values(Page{"drillpath-convert.1", DRILLPATH_CONVERT},
                                           Page{"drillpath.1", WindowProgram}),
                         [](const auto& info) {
                             std::string name = info.param.file;
                             name.erase(name.find('.'));
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

// Answered before any QApplication exists: with no display and a platform that needs one,
// making a QApplication first would abort the program.
TEST(WindowCommandLine, IsAnsweredWithoutADisplay) {
    if (WindowProgram == nullptr) {
        GTEST_SKIP() << "the window is not built";
    }
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out_start;
        std::string err;
    };
    const std::string help = "Usage: drillpath [DRILL_FILE...]\n";
    const std::string try_help = "Try 'drillpath --help' for more information.\n";
    const WorkFolder folder;
    for (const Case& c : {
             Case{{"--version"}, 0, "drillpath " + std::string(DrillpathVersion) + "\n", ""},
             Case{{"--help"}, 0, help, ""},
             Case{{"-h"}, 0, help, ""},
             Case{{"board.drl", "--help"}, 0, help, ""},
             Case{{"--geometry"}, 2, "", "drillpath: unknown option --geometry\n" + try_help},
             Case{{"a.drl", "b.drl", "--help"}, 0, help, ""},
             Case{{"a.drl", "b.drl", "--geometry"},
                  2,
                  "",
                  "drillpath: unknown option --geometry\n" + try_help},
         }) {
        std::vector<std::string> command = {
            "env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=xcb", WindowProgram};
        command.insert(command.end(), c.args.begin(), c.args.end());
        const Finished done = run_program(command);
        const std::string args = ::testing::PrintToString(c.args);
        EXPECT_EQ(done.status, c.status) << args << "\n" << done.err;
        EXPECT_TRUE(done.out.starts_with(c.out_start)) << args << "\n" << done.out;
        EXPECT_EQ(done.out.empty(), c.out_start.empty()) << args << "\n" << done.out;
        EXPECT_EQ(done.err, c.err) << args;
    }
}

} // namespace
} // namespace drillpath
