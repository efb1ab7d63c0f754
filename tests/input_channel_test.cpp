#include "conversion_error.h"
#include "failure_of.h"
#include "input_channel.h"
#include "work_folder.h"

#include <gtest/gtest.h>

namespace drillpath {
namespace {

using testing::failure_of;
using testing::WorkFolder;
using testing::write_file;

std::vector<std::string> lines_of(const std::string& bytes) {
    WorkFolder folder;
    write_file("f", bytes);
    InputChannel channel("f", "f");
    std::vector<std::string> lines;
    std::string line;
    while (!channel.at_end()) {
        channel.read_line(line);
        lines.push_back(line);
    }
    return lines;
}

using Lines = std::vector<std::string>;

TEST(InputChannel, EndsLinesAtCrLfCrAndLf) {
    EXPECT_EQ(lines_of(""), Lines{});
    EXPECT_EQ(lines_of("a"), Lines{"a"});
    EXPECT_EQ(lines_of("a\r\nb\r\n"), (Lines{"a", "b"}));
    EXPECT_EQ(lines_of("a\rb\r"), (Lines{"a", "b"}));
    EXPECT_EQ(lines_of("a\nb\n"), (Lines{"a", "b"}));
    EXPECT_EQ(lines_of("a\r\nb"), (Lines{"a", "b"}));
    EXPECT_EQ(lines_of("\r\n\r\n"), (Lines{"", ""}));
    EXPECT_EQ(lines_of("a\n\rb"), (Lines{"a", "", "b"}));
    EXPECT_EQ(lines_of("a\r\r\nb"), (Lines{"a", "", "b"}));
    EXPECT_EQ(lines_of(std::string("a\0b\xff\r\n", 6)), Lines{std::string("a\0b\xff", 4)});
}

TEST(InputChannel, CrLfSplitAcrossReadBuffersIsOneTerminator) {
    for (const std::size_t length : {65535u, 65536u, 65537u, 131071u}) {
        const std::string first(length, 'x');
        EXPECT_EQ(lines_of(first + "\r\nnext\r\n"), (Lines{first, "next"})) << length;
    }
}

TEST(InputChannel, MissingFileNamesTheWorkingDirectory) {
    WorkFolder folder;
    const auto error = failure_of([] { InputChannel channel("Drill.cfg", "Drill.cfg"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), ErrorKind::FileNotFound);
    EXPECT_EQ(std::string(error->what()),
              "Drill.cfg: file not found: no such file in " + folder.path().string());
}

TEST(InputChannel, FolderIsNoFile) {
    WorkFolder folder;
    std::filesystem::create_directory("list.txt");
    const auto error = failure_of([] { InputChannel channel("list.txt", "list.txt"); });
    ASSERT_TRUE(error);
    EXPECT_STREQ(error->what(), "list.txt: read error: a folder, not a file");
}

TEST(InputChannel, CountsLines) {
    WorkFolder folder;
    write_file("f", "a\nb\r\nc");
    InputChannel channel("f", "f");
    std::string line;
    channel.read_line(line);
    channel.read_line(line);
    EXPECT_EQ(channel.line_number(), 2u);
}

} // namespace
} // namespace drillpath
