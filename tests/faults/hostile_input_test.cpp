// Drill lists and snippet files that no editor of boards would write: too many holes, huge
// files, huge lines, NUL bytes and broken UTF-8. Each gives the right program or a clear error.
#include "fault_fixture.h"

#include <cstring>

namespace drillpath::faults {
namespace {

// The grid lists begin with four header lines.
constexpr int HeaderLines = 4;

struct HoleCount {
    const char* name;
    int holes;
    std::optional<int> failing_line; // the line the error names; none: the list is named
};

void PrintTo(const HoleCount& count, std::ostream* out) {
    *out << count.name;
}

class FaultHoleCount : public FaultTestWith<HoleCount> {};

TEST_P(FaultHoleCount, AtTheLimitIsDrilledBeyondItIsNamed) {
    const HoleCount& count = GetParam();
    write_file("board.txt", grid_list(count.holes));
    write_file("board.ngc", EarlierProgram);
    const auto error = run();
    if (count.holes <= MaxHoles) {
        ASSERT_FALSE(error.has_value()) << error->what();
        EXPECT_EQ(read_file("board.ngc"), expected_program(grid_order(count.holes)));
        EXPECT_EQ(shown_.drills, std::to_string(count.holes));
        EXPECT_EQ(workspace_.hidden_entries(), std::vector<std::string>{});
        return;
    }
    const std::string place =
        count.failing_line ? "board.txt line " + std::to_string(*count.failing_line) : "board.txt";
    expect_failure(error, ErrorKind::SubscriptOutOfRange, place, "at most 9998");
    expect_failure(error, ErrorKind::SubscriptOutOfRange, place, "split the drill list");
    expect_nothing_lost(true);
}

INSTANTIATE_TEST_SUITE_P(Counts, FaultHoleCount,
                         ::testing::Values(HoleCount{"Holes9998", 9998, std::nullopt},
                                           HoleCount{"Holes9999", 9999, HeaderLines + 9999},
                                           HoleCount{"Holes10000", 10000, HeaderLines + 9999}),
                         [](const auto& info) { return std::string(info.param.name); });

// About 100 MB of lines that are no holes, with three holes among them.
struct BigList {
    const char* name;
    const char* filler; // one non-hole line, its terminator included; empty: one long line
    const char* line_end;
};

void PrintTo(const BigList& list, std::ostream* out) {
    *out << list.name;
}

class FaultBigList : public FaultTestWith<BigList> {};

TEST_P(FaultBigList, HundredMegabytesGiveTheirHoles) {
    const BigList& shape = GetParam();
    constexpr std::size_t Size = 100u << 20;
    const std::string end = shape.line_end;
    std::string list = "X30Y5D01" + end;
    std::size_t lines = 1;
    const std::string filler = *shape.filler ? shape.filler : "";
    auto fill_to = [&](std::size_t size) {
        if (filler.empty()) {
            list += "; ";
            list.append(size - list.size() - end.size(), 'M');
            list += end;
            ++lines;
            return;
        }
        while (list.size() + filler.size() <= size) {
            list += filler;
            ++lines;
        }
    };
    fill_to(Size / 2);
    list += "X10Y40D01" + end;
    ++lines;
    fill_to(Size);
    list += "X10Y7D01"; // the last line has no terminator
    ++lines;
    write_file("board.txt", list);
    const std::size_t list_size = list.size();
    list = std::string();

    const auto error = run();
    ASSERT_FALSE(error.has_value()) << error->what();
    EXPECT_EQ(read_file("board.ngc"), expected_program({{10, 7}, {10, 40}, {30, 5}}));
    EXPECT_EQ(shown_.drills, "3");
    // Every line is echoed with CR LF in place of its own terminator.
    EXPECT_EQ(shown_.received.value_or("").size(), list_size + 2 + (lines - 1) * (2 - end.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, FaultBigList,
    ::testing::Values(BigList{"CrLfLines", "T01C0.8 ; tool table and other header text\r\n",
                              "\r\n"},
                      BigList{"LfLines", "M48 ; a header line ended by LF alone\n", "\n"},
                      BigList{"CrLines", "M71 ; a header line ended by CR alone\r", "\r"},
                      BigList{"OneLongLine", "", "\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A hole line of a million characters, after an ordinary one on line 1.
struct LongLine {
    const char* name;
    const char* head;
    char filler;
    const char* tail;
    std::optional<Spot> hole;         // what the line gives ...
    std::optional<ErrorKind> failure; // ... or how it fails
    const char* reason_part;
};

void PrintTo(const LongLine& line, std::ostream* out) {
    *out << line.name;
}

class FaultLongLine : public FaultTestWith<LongLine> {};

TEST_P(FaultLongLine, IsScannedToItsEnd) {
    const LongLine& shape = GetParam();
    constexpr std::size_t Filler = 1000000;
    std::string line = shape.head;
    line.append(Filler, shape.filler);
    line += shape.tail;
    write_file("board.txt", "X1Y2D01\r\n" + line + "\r\n");
    write_file("board.ngc", EarlierProgram);

    const auto error = run();
    if (shape.hole) {
        ASSERT_FALSE(error.has_value()) << error->what();
        std::vector<Spot> order{{1, 2}, *shape.hole};
        if (shape.hole->x < 1) {
            std::swap(order[0], order[1]);
        }
        EXPECT_EQ(read_file("board.ngc"), expected_program(order));
        return;
    }
    expect_failure(error, *shape.failure, "board.txt line 2", shape.reason_part);
    // The message quotes the start of the line, not all of it.
    EXPECT_LT(std::string_view(error->what()).size(), 400u);
    EXPECT_NE(error->reason().find(std::to_string(line.size()) + " characters"), std::string::npos)
        << error->reason();
    expect_nothing_lost(true);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, FaultLongLine,
    ::testing::Values(
        LongLine{"LeadingZeros", "X", '0', "1250Y300D01", Spot{1250, 300}, std::nullopt, ""},
        LongLine{"BlanksBeforeY", "X1250", ' ', "Y300D01", Spot{1250, 300}, std::nullopt, ""},
        LongLine{"RestAfterD", "X1250Y300D", '9', "", Spot{1250, 300}, std::nullopt, ""},
        LongLine{"NoD", "X1250Y3", '.', "00", Spot{1250, 300}, std::nullopt, ""},
        LongLine{"MinusSigns", "X", '-', "5Y5D", Spot{-5, 5}, std::nullopt, ""},
        LongLine{"MillionDigits", "X", '1', "Y1D", std::nullopt, ErrorKind::Overflow,
                 "beyond the range"},
        LongLine{"NoY", "X12", 'x', "", std::nullopt, ErrorKind::TypeMismatch, "no Y"},
        LongLine{"SecondYAtTheEnd", "X1Y2", ' ', "Y3", std::nullopt, ErrorKind::TypeMismatch,
                 "a second Y"},
        LongLine{"NoXDigits", "X", ' ', "Y1D", std::nullopt, ErrorKind::TypeMismatch,
                 "without digits"}),
    [](const auto& info) { return std::string(info.param.name); });

// NUL bytes and bytes that are no UTF-8, in one file at a time; they pass unchanged.
constexpr std::string_view Odd = std::string_view("\0\xff\xfe\xc3\x28\xe2\x82\x80\x80", 9);

std::string odd(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c == '~') {
            out += Odd;
        } else {
            out += c;
        }
    }
    return out;
}

struct OddBytes {
    const char* name;
    const char* file;
    const char* text;  // "~" stands for the odd bytes
    const char* lines; // the content lines it gives, "~" likewise
};

void PrintTo(const OddBytes& bytes, std::ostream* out) {
    *out << bytes.name;
}

class FaultOddBytes : public FaultTestWith<OddBytes> {};

TEST_P(FaultOddBytes, PassThroughUnchanged) {
    const OddBytes& bytes = GetParam();
    const std::string list = "M48~\r\n~\r\nX1~2Y3~4D~01\r\nX~-5Y6D01~\r\n";
    write_file("board.txt", odd(list));
    std::string starter(StarterLines), drill(DrillLines), finisher(FinisherLines);
    const std::string file = bytes.file;
    if (file != "board.txt") {
        write_file(file, odd(bytes.text));
        (file == "Starter.cfg" ? starter
         : file == "Drill.cfg" ? drill
                               : finisher) = odd(bytes.lines);
    }

    const auto error = run();
    ASSERT_FALSE(error.has_value()) << error->what();
    EXPECT_EQ(read_file("board.ngc"),
              expected_program({{-5, 6}, {12, 34}}, starter, drill, finisher));
    EXPECT_EQ(shown_.received.value_or(""), odd(list));
    EXPECT_EQ(shown_.header, starter);
    EXPECT_EQ(shown_.drill, drill);
    EXPECT_EQ(shown_.footer, finisher);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FaultOddBytes,
    ::testing::Values(OddBytes{"DrillList", "board.txt", "", ""},
                      OddBytes{"Starter", "Starter.cfg", "'~ comment\r\nG21 ~\r\n~\r\n ' ~\r\n",
                               "G21 ~\r\n~\r\n ' ~\r\n"},
                      OddBytes{"Drill", "Drill.cfg", "G1 Z-1 ~\r\n'~\r\n~", "G1 Z-1 ~\r\n~\r\n"},
                      OddBytes{"Finisher", "Finisher.cfg", "~M2~\r~\n", "~M2~\r\n~\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FaultTest, OddBytesInABadHoleLineAreShownEscaped) {
    write_file("board.txt", "X1Y1D01\r\n" + odd("X~Y1D01") + "\r\n");
    write_file("board.ngc", EarlierProgram);
    const auto error = run();
    expect_failure(error, ErrorKind::TypeMismatch, "board.txt line 2", "without digits");
    EXPECT_NE(error->reason().find("\\x00"), std::string::npos) << error->reason();
    // what() is a C string: a raw NUL in the reason would cut the message short.
    EXPECT_EQ(error->reason().find('\0'), std::string::npos);
    EXPECT_EQ(std::strlen(error->what()), error->place().size() + error->reason().size() + 4 +
                                              kind_text(ErrorKind::TypeMismatch).size());
    expect_nothing_lost(true);
}

} // namespace
} // namespace drillpath::faults
