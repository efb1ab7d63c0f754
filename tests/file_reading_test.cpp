#include "common/conversion_error.h"
#include "common/text_lines.h"
#include "failure_of.h"
#include "run/file_reading.h"
#include "work_folder.h"

#include <gtest/gtest.h>

namespace drillpath {
namespace {

using testing::failure_of;
using testing::WorkFolder;
using testing::write_file;

using Lines = std::vector<std::string>;

Lines lines_of(std::string_view bytes) {
    Lines lines;
    TextLines all(bytes);
    while (const auto line = all.next()) {
        lines.emplace_back(*line);
    }
    return lines;
}

TEST(TextLines, EndsLinesAtCrLfCrAndLf) {
    EXPECT_EQ(lines_of(""), Lines{});
    EXPECT_EQ(lines_of("a"), Lines{"a"});
    EXPECT_EQ(lines_of("a\r\nb\r\n"), (Lines{"a", "b"}));
    EXPECT_EQ(lines_of("a\rb\r"), (Lines{"a", "b"}));
    EXPECT_EQ(lines_of("a\nb\n"), (Lines{"a", "b"}));
    EXPECT_EQ(lines_of("a\r\nb"), (Lines{"a", "b"}));
    EXPECT_EQ(lines_of("\r\n\r\n"), (Lines{"", ""}));
    EXPECT_EQ(lines_of("a\n\rb"), (Lines{"a", "", "b"}));
    EXPECT_EQ(lines_of("a\r\r\nb"), (Lines{"a", "", "b"}));
    EXPECT_EQ(lines_of("a\r"), Lines{"a"});
    EXPECT_EQ(lines_of(std::string_view("a\0b\xff\r\n", 6)), Lines{std::string("a\0b\xff", 4)});
}

TEST(TextLines, CountsLines) {
    TextLines lines("a\nb\r\nc");
    lines.next();
    lines.next();
    EXPECT_EQ(lines.number(), 2u);
    lines.next();
    EXPECT_FALSE(lines.next());
    EXPECT_EQ(lines.number(), 3u);
}

TEST(ReadFile, GivesEveryByte) {
    WorkFolder folder;
    for (const std::size_t length : {0u, 1u, 65535u, 65536u, 1000001u}) {
        std::string bytes(length, 'x');
        for (std::size_t i = 0; i < length; i += 97) {
            bytes[i] = static_cast<char>(i % 256);
        }
        write_file("f", bytes);
        EXPECT_EQ(read_file("f", "f"), bytes) << length;
    }
}

TEST(ReadFile, MissingFileNamesTheWorkingDirectory) {
    WorkFolder folder;
    const auto error = failure_of([] { read_file("Drill.cfg", "Drill.cfg"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), ErrorKind::FileNotFound);
    EXPECT_EQ(std::string(error->what()),
              "Drill.cfg: file not found: no such file in " + folder.path().string());
}

TEST(ReadFile, FolderIsNoFile) {
    WorkFolder folder;
    std::filesystem::create_directory("list.txt");
    const auto error = failure_of([] { read_file("list.txt", "list.txt"); });
    ASSERT_TRUE(error);
    EXPECT_STREQ(error->what(), "list.txt: read error: a folder, not a file");
}

} // namespace
} // namespace drillpath
