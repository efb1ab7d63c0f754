// The bits on hand: Bits.cfg read exactly, each drill size mapped to the nearest bit in reach,
// and a run drilled bit by bit.
#include "order/bit_choice.h"
#include "published_boards.h"
#include "read/bits_file.h"
#include "run_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace drillpath {
namespace {

using testing::crlf_lines;
using testing::RunTest;
using testing::write_file;

std::string failure_text(const std::function<void()>& run) {
    try {
        run();
    } catch (const ConversionError& error) {
        return error.what();
    }
    return "";
}

TEST(BitsFile, ReadsEveryFormOfALine) {
    const auto bits = read_bits("' the rack\r\nT3 0.8 mm\r\n\r\n  T04\t1.0mm  \nt7 0.0315 IN\n"
                                "T9 1.0 mm mill\n",
                                "Bits.cfg");
    const std::vector<Bit> expected = {{3, 8000, "0.8 mm", false, 2},
                                       {4, 10000, "1.0 mm", false, 4},
                                       {7, 8001, "0.0315 in", false, 5},
                                       {9, 10000, "1.0 mm", true, 6}};
    EXPECT_EQ(bits, expected);
    // Without numbers; inches to the nearest tenth of a micrometre, half up.
    EXPECT_EQ(read_bits("1 mm\n.5 mm\n0.00001 in\n", "Bits.cfg")[2].size, 3);
    EXPECT_EQ(read_bits("1 mm\n.5 mm\n", "Bits.cfg")[1].size, 5000);
}

TEST(BitsFile, RefusesWhatIsNoBitNamingTheLines) {
    struct Case {
        const char* text;
        std::string message;
    };
    const std::string form = "a bit is an optional tool number, a diameter and its unit";
    for (const Case& c : {
             Case{"0.8\n", "Bits.cfg line 1: type mismatch: \"0.8\": " + form},
             Case{"' c\nT3 0.8 cm\n", "Bits.cfg line 2: type mismatch: \"T3 0.8 cm\": " + form},
             Case{"T 0.8 mm\n", "Bits.cfg line 1: type mismatch"},
             Case{"0.8 mm drill\n", "Bits.cfg line 1: type mismatch"},
             Case{"-0.8 mm\n", "Bits.cfg line 1: type mismatch"},
             Case{"1e1 mm\n", "Bits.cfg line 1: type mismatch"},
             Case{"T0 1 mm\n", "Bits.cfg line 1: invalid argument: \"T0\": a tool number runs "
                               "from 1 to 99999"},
             Case{"T100000 1 mm\n", "Bits.cfg line 1: invalid argument: \"T100000\""},
             Case{"0.00001 mm\n", "Bits.cfg line 1: invalid argument: \"0.00001\": a bit of no "
                                  "diameter"},
             Case{"1000 mm\n", "Bits.cfg line 1: overflow: \"1000\": a bit's diameter is below "
                               "1000 with at most nine decimals"},
             Case{"1.0000000001 mm\n", "Bits.cfg line 1: overflow"},
             Case{"T3 0.8 mm\nT4 1.0 mm\nT3 1.2 mm\n",
                  "Bits.cfg line 3: invalid argument: T3 as on line 1: each bit needs a tool "
                  "number of its own"},
             Case{"T3 1.0 mm mill\nT3 1.2 mm\n",
                  "Bits.cfg line 2: invalid argument: T3 as on line 1"},
             Case{"1.0 mm\n0.8 mm\n0.03937 in\n",
                  "Bits.cfg line 3: invalid argument: a drill of 0.03937 in (1.0 mm) as on line "
                  "1: one drill a diameter, so that each size has one bit to take"},
             Case{"T1 0.8 mm\n1.0 mm\n",
                  "Bits.cfg line 2: invalid argument: line 1 gives a tool number and line 2 "
                  "none: either every bit has its number in the tool table or none has"},
             Case{"' only\n\n", "Bits.cfg: invalid argument: lists no bit"},
         }) {
        const std::string what = failure_text([&] { read_bits(c.text, "Bits.cfg"); });
        EXPECT_TRUE(what.starts_with(c.message)) << c.text << "\n" << what;
    }
    // A drill and a mill of one diameter, each with its own number, are two bits.
    EXPECT_EQ(read_bits("T1 1.0 mm\nT2 1.0 mm mill\n", "Bits.cfg").size(), 2u);
}

// One size of one file tool, as group_by_tool gives it.
std::vector<ToolGroup> one_size(double diameter, std::size_t holes = 3) {
    ToolGroup size{diameter, {{0, 4, diameter, holes}}, {}, 0};
    for (std::size_t i = 0; i < holes; ++i) {
        size.holes.push_back({{static_cast<float>(i), 0}, i + 10, 4, 0});
    }
    return {size};
}

// The edges of the mapping: exactly at each limit and a tenth of a micrometre past it, ties,
// mills, inch bits on a metric file and the reverse.
TEST(BitChoice, TakesTheNearestBitInReachComparedInTenthsOfAMicrometre) {
    struct Case {
        const char* name;
        LengthUnit unit;
        double hole; ///< as the reader gives it, in the program's unit
        const char* bits;
        const char* chosen; ///< the report's line for T4, or the start of the failure
    };
    const auto mm = LengthUnit::Millimetre;
    const auto in = LengthUnit::Inch;
    for (const Case& c : {
             Case{"the same size", mm, 0.8, "0.8 mm\n1.0 mm\n",
                  "T4 0.80 mm, 3 holes → bit 0.8 mm (±0.00)"},
             Case{"exactly 0.05 smaller", mm, 0.85, "0.8 mm\n",
                  "T4 0.85 mm, 3 holes → bit 0.8 mm (-0.05)"},
             Case{"0.0501 smaller", mm, 0.8501, "0.8 mm\n",
                  "Bits.cfg: invalid argument: 1 drill size has no drill from 0.05 mm smaller to "
                  "0.15 mm larger: 0.8501 mm (T4, 3 holes; nearest 0.8 mm -0.0501); add bits to "
                  "Bits.cfg or widen the bit tolerance"},
             Case{"exactly 0.15 larger", mm, 1.0, "1.15 mm\n",
                  "T4 1.00 mm, 3 holes → bit 1.15 mm (+0.15)"},
             Case{"0.1501 larger", mm, 1.0, "0.5 mm\n1.1501 mm\n",
                  "Bits.cfg: invalid argument: 1 drill size has no drill from 0.05 mm smaller to "
                  "0.15 mm larger: 1.00 mm (T4, 3 holes; nearest 0.5 mm -0.50, 1.1501 mm "
                  "+0.1501)"},
             Case{"a tie goes to the larger", mm, 1.0, "0.96 mm\n1.04 mm\n",
                  "T4 1.00 mm, 3 holes → bit 1.04 mm (+0.04)"},
             Case{"nearer smaller wins", mm, 1.0, "0.97 mm\n1.04 mm\n",
                  "T4 1.00 mm, 3 holes → bit 0.97 mm (-0.03)"},
             Case{"a mill never drills", mm, 1.0, "T1 1.0 mm mill\nT2 1.1 mm\n",
                  "T4 1.00 mm, 3 holes → bit T2 1.1 mm (+0.10)"},
             Case{"no drill at all", mm, 1.0, "T1 1.0 mm mill\n",
                  "Bits.cfg: invalid argument: 1 drill size has no drill from 0.05 mm smaller to "
                  "0.15 mm larger: 1.00 mm (T4, 3 holes; no drill)"},
             Case{"a mill that fits is suggested", mm, 1.0, "T1 0.8 mm mill\nT2 2.0 mm mill\n",
                  "Bits.cfg: invalid argument: 1 drill size has no drill from 0.05 mm smaller to "
                  "0.15 mm larger: 1.00 mm (T4, 3 holes; no drill); add bits to Bits.cfg or "
                  "widen the bit tolerance; or mill those a mill of Bits.cfg fits: --large-holes "
                  "mill (Mill large holes)"},
             Case{"an inch bit on a metric file", mm, 0.8, "0.0315 in\n",
                  "T4 0.80 mm, 3 holes → bit 0.0315 in (+0.0001)"},
             Case{"a metric bit in an inch program", in, 0.0315, "0.8 mm\n",
                  "T4 0.0315 in, 3 holes → bit 0.8 mm (-0.000004)"},
             Case{"exactly 0.002 in smaller", in, 0.0335, "0.0315 in\n",
                  "T4 0.0335 in, 3 holes → bit 0.0315 in (-0.002)"},
             Case{"0.0021 in smaller", in, 0.0336, "0.0315 in\n",
                  "Bits.cfg: invalid argument: 1 drill size has no drill from 0.002 in smaller to "
                  "0.006 in larger"},
             Case{"exactly 0.006 in larger", in, 0.0315, "0.0375 in\n",
                  "T4 0.0315 in, 3 holes → bit 0.0375 in (+0.006)"},
             // 0.002 in is 0.0508 mm: 0.0508 mm smaller is in reach, 0.0509 mm is not.
             Case{"a millimetre file in an inch program", in, 0.8508 / 25.4, "0.8 mm\n",
                  "T4 0.033496 in, 3 holes → bit 0.8 mm (-0.002)"},
             Case{"a millimetre file in an inch program", in, 0.8509 / 25.4, "0.8 mm\n",
                  "Bits.cfg: invalid argument: 1 drill size has no drill from 0.002 in smaller"},
         }) {
        const auto bits = read_bits(c.bits, "Bits.cfg");
        std::string chosen;
        const std::string what = failure_text([&] {
            const BitChoice choice = drill_with_bits(
                one_size(c.hole), bits, default_bit_tolerance(c.unit), c.unit, false, "Bits.cfg");
            ASSERT_EQ(choice.report.size(), 2u);
            chosen = choice.report[1];
            ASSERT_EQ(choice.groups.size(), 1u);
            EXPECT_EQ(choice.groups[0].holes.size(), 3u);
        });
        EXPECT_TRUE((what.empty() ? chosen : what).starts_with(c.chosen))
            << c.name << ": " << chosen << what;
    }
}

TEST(BitChoice, SizesOfOneBitAreOneGroupAndEverySizeWithoutABitIsListed) {
    std::vector<ToolGroup> sizes;
    for (const auto& [tool, diameter] : std::vector<std::pair<int, double>>{
             {1, 0.6}, {2, 0.75}, {3, 0.8}, {4, 1.27}, {5, 3.5}, {6, 0.9}}) {
        sizes.push_back({diameter, {{0, tool, diameter, 2}}, {}, 0});
        sizes.back().holes.assign(2, ListedHole{{0, 0}, 7, tool, 0});
    }
    std::sort(sizes.begin(), sizes.end(),
              [](const ToolGroup& a, const ToolGroup& b) { return a.diameter < b.diameter; });
    const auto bits = read_bits("T8 1.0 mm\nT5 0.8 mm\nT2 0.6 mm\n", "Bits.cfg");
    EXPECT_EQ(failure_text([&] {
                  drill_with_bits(sizes, bits, default_bit_tolerance(LengthUnit::Millimetre),
                                  LengthUnit::Millimetre, false, "Bits.cfg");
              }),
              "Bits.cfg: invalid argument: 2 drill sizes have no drill from 0.05 mm smaller to "
              "0.15 mm larger: 1.27 mm (T4, 2 holes; nearest T8 1.0 mm -0.27); 3.50 mm (T5, 2 "
              "holes; nearest T8 1.0 mm -2.50); add bits to Bits.cfg or widen the bit "
              "tolerance");

    sizes.erase(std::remove_if(sizes.begin(), sizes.end(),
                               [](const ToolGroup& s) { return s.diameter > 1.2; }),
                sizes.end());
    const BitChoice choice =
        drill_with_bits(sizes, bits, {0.05, 0.1}, LengthUnit::Millimetre, true, "Bits.cfg");
    ASSERT_EQ(choice.groups.size(), 3u);
    EXPECT_EQ(choice.groups[0].tool, 2);
    EXPECT_EQ(choice.groups[1].tool, 5);
    EXPECT_EQ(choice.groups[1].diameter, 0.8);
    EXPECT_EQ(choice.groups[1].holes.size(), 4u); // 0.75 and 0.8
    EXPECT_EQ(file_tools_text(choice.groups[1].file_tools, true), "1:T2 1:T3");
    EXPECT_EQ(choice.groups[2].tool, 8);
    EXPECT_EQ(choice.report,
              (std::vector<std::string>{
                  "bits from Bits.cfg: each size drilled with the nearest from 0.05 mm smaller to "
                  "0.10 mm larger, a tie to the larger",
                  "1:T1 0.60 mm, 2 holes → bit T2 0.6 mm (±0.00)",
                  "1:T2 0.75 mm, 2 holes → bit T5 0.8 mm (+0.05)",
                  "1:T3 0.80 mm, 2 holes → bit T5 0.8 mm (±0.00)",
                  "1:T6 0.90 mm, 2 holes → bit T8 1.0 mm (+0.10)"}));
    EXPECT_EQ(choice.comments[2], "(1:T2 0.75 mm, 2 holes → bit T5 0.8 mm, +0.05)");
}

TEST(BitChoice, ToleranceFromText) {
    EXPECT_EQ(bit_tolerance_from_text("0.05,0.15", "x"), (BitTolerance{0.05, 0.15}));
    EXPECT_EQ(bit_tolerance_from_text(" 0 , 0.2 ", "x"), (BitTolerance{0, 0.2}));
    EXPECT_EQ(failure_text([] { bit_tolerance_from_text("0.1,0.2,0.3", "x"); }).substr(0, 18),
              "x: type mismatch: ");
    EXPECT_EQ(failure_text([] { bit_tolerance_from_text("0.1,11", "x"); }).substr(0, 21),
              "x: invalid argument: ");
}

class BitByBit : public RunTest {
  protected:
    void SetUp() override {
        RunTest::SetUp();
        write_file("Starter.cfg", crlf_lines({"G21", "G90"}));
        write_file(
            "ToolChange.cfg",
            crlf_lines({"(MSG, T{tool} {diameter} {unit}: {holes} holes, {file_tools})", "M0"}));
        write_file("board.txt",
                   crlf_lines({"M48", "METRIC", "T1C0.75", "T2C0.80", "T3C1.10", "%", "T3",
                               "X30.Y0.", "T1", "X10.Y0.", "T2", "X20.Y0.", "X21.Y0.", "M30"}));
        write_file("Bits.cfg", crlf_lines({"' on the rack", "T12 1.2 mm", "T11 0.8 mm"}));
        request.from_file = true;
        request.factor = 1.0f;
        request.tool_by_tool = true;
    }
};

TEST_F(BitByBit, DrillsEachSizeWithItsBitAndSaysSo) {
    ASSERT_FALSE(run());
    const std::string program = output();
    EXPECT_NE(program.find(
                  crlf_lines({"(MSG, T11 0.8 mm: 3 holes, T1 T2)", "M0", "(Drill 1)", "X10 Y0"})),
              std::string::npos)
        << program;
    EXPECT_NE(
        program.find(crlf_lines({"(MSG, T12 1.2 mm: 1 holes, T3)", "M0", "(Drill 4)", "X30 Y0"})),
        std::string::npos);
    EXPECT_NE(program.find(crlf_lines({"(bits from Bits.cfg, each size drilled with the nearest "
                                       "from 0.05 mm smaller to 0.15 mm larger)",
                                       "(T1 0.75 mm, 1 hole → bit T11 0.8 mm, +0.05)",
                                       "(T2 0.80 mm, 2 holes → bit T11 0.8 mm, ±0.00)",
                                       "(T3 1.10 mm, 1 hole → bit T12 1.2 mm, +0.10)"})),
              std::string::npos);
    ASSERT_GE(result->report.size(), 7u);
    // Before the run time, the report's last line.
    const std::vector<std::string> tail(result->report.end() - 7, result->report.end() - 1);
    EXPECT_EQ(tail,
              (std::vector<std::string>{
                  "bits from Bits.cfg: each size drilled with the nearest from 0.05 mm "
                  "smaller to 0.15 mm larger, a tie to the larger",
                  "T1 0.75 mm, 1 hole → bit T11 0.8 mm (+0.05)",
                  "T2 0.80 mm, 2 holes → bit T11 0.8 mm (±0.00)",
                  "T3 1.10 mm, 1 hole → bit T12 1.2 mm (+0.10)",
                  "tool change 1: 0.8 mm (T1 T2), 3 holes", "tool change 2: 1.2 mm (T3), 1 hole"}));
}

TEST_F(BitByBit, TheToleranceIsInTheProgramsUnitAndASizeOutOfReachFailsTheRun) {
    write_file("board.ngc", "earlier\r\n");
    request.bit_tolerance = BitTolerance{0.05, 0.05};
    const auto failure = run();
    ASSERT_TRUE(failure);
    EXPECT_STREQ(failure->what(),
                 "Bits.cfg: invalid argument: 1 drill size has no drill from 0.05 mm smaller to "
                 "0.05 mm larger: 1.10 mm (T3, 1 hole; nearest T11 0.8 mm -0.30, T12 1.2 mm "
                 "+0.10); add bits to Bits.cfg or widen the bit tolerance");
    EXPECT_EQ(output(), "earlier\r\n");

    // In an inch program the same limits in inches reach further.
    write_file("Starter.cfg", crlf_lines({"G20"}));
    request.bit_tolerance = BitTolerance{0.002, 0.004};
    ASSERT_FALSE(run());
    EXPECT_NE(output().find("(T3 0.043307 in, 1 hole → bit T12 1.2 mm, +0.003937)"),
              std::string::npos)
        << output();
}

TEST_F(BitByBit, WithoutBitsCfgEachSizeHasItsDrillAndWithoutToolByToolNoneIsRead) {
    write_file("Bits.cfg", "not a bit\r\n");
    request.tool_by_tool = false;
    ASSERT_FALSE(run());
    std::filesystem::remove("Bits.cfg");
    request.tool_by_tool = true;
    ASSERT_FALSE(run());
    EXPECT_EQ(result->path.groups.size(), 3u);
    EXPECT_EQ(output().find("bits from"), std::string::npos);
}

// Milling is suggested only where Bits.cfg holds a mill no wider than a size out of reach.
TEST(DrillWithBits, SuggestsMillingWhereAMillFits) {
    const auto mm = LengthUnit::Millimetre;
    for (const auto& [bits, suggested] :
         {std::pair{"T1 0.8 mm mill\nT3 1.5 mm\n", true},
          std::pair{"T2 2.0 mm mill\nT3 1.5 mm\n", false}, std::pair{"T3 1.5 mm\n", false}}) {
        const std::string what = failure_text([&] {
            drill_with_bits(one_size(1.0), read_bits(bits, "Bits.cfg"), default_bit_tolerance(mm),
                            mm, false, "Bits.cfg");
        });
        EXPECT_EQ(what.find("--large-holes mill") != std::string::npos, suggested) << what;
        EXPECT_TRUE(what.ends_with(suggested ? "(Mill large holes)" : "widen the bit tolerance"))
            << what;
    }
}

// KiCad's pic_programmer drills 13 sizes; with five common drills, the failure names exactly the
// six sizes none of them reaches.
TEST_F(BitByBit, APublishedBoardsSizesWithoutABitAreEveryOneListed) {
    SKIP_WITHOUT_PUBLISHED_BOARDS();
    std::filesystem::copy_file(testing::boards_folder() / "kicad/pic_programmer-PTH.mm-decimal.drl",
                               "pic_programmer-PTH.drl");
    request.drill_list = "pic_programmer-PTH.drl";
    write_file("Bits.cfg", crlf_lines({"0.6 mm", "0.8 mm", "1.0 mm", "1.2 mm", "3.0 mm"}));
    const auto failure = run();
    ASSERT_TRUE(failure);
    const std::string what = failure->what();
    const std::string head = "Bits.cfg: invalid argument: 6 drill sizes have no drill from 0.05 "
                             "mm smaller to 0.15 mm larger: ";
    ASSERT_TRUE(what.starts_with(head)) << what;
    std::vector<double> listed;
    for (std::size_t at = head.size(); at < what.size();) {
        const std::size_t mm = what.find(" mm (", at);
        ASSERT_NE(mm, std::string::npos) << what.substr(at);
        listed.push_back(std::stod(what.substr(at, mm - at)));
        at = what.find("); ", mm) + 3;
        if (what.compare(at, 4, "add ") == 0) {
            break;
        }
    }
    EXPECT_EQ(listed, (std::vector<double>{1.27, 1.3, 1.5, 2.0, 3.2, 3.5})) << what;
    EXPECT_NE(what.find("1.27 mm (T8, "), std::string::npos) << what;
    EXPECT_NE(what.find("3.50 mm (T13, "), std::string::npos) << what;
    EXPECT_NE(what.find("nearest 1.2 mm -0.07, 3.0 mm +1.73)"), std::string::npos) << what;
}

} // namespace
} // namespace drillpath
