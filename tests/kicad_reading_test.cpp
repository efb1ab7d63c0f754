// What the board file reader makes of a KiCad board beyond its holes: the pads' copper, the
// outline, the formats of later KiCads, and what it refuses, each refusal naming its line.
#include "common/conversion_error.h"
#include "kicad_fixture.h"
#include "read/kicad_board.h"
#include "read/kicad_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace drillpath {
namespace {

using testing::kicad_board_bytes;

// Checks the board reader at two levels: read_kicad_board for pads, nets and outline in the board
// file's own axes, and kicad_holes or read_kicad_holes for the list of holes made from them, where
// y is negated. Pads and outline are compared with tables for the fixture boards. Formats,
// refusals and left-out vias use small boards written here as text. The line numbers expected of
// those count the newlines in the literals, so moving a line break in a text changes what its test
// must expect.
constexpr HoleMaking InMillimetres{LengthUnit::Millimetre, 1.0f, SlotMode::Leave, 0};

// Compares each axis by itself. The tables give places to at most six decimals, so rounding
// accounts for up to 5e-7 and the limit of 1e-6 leaves room for the arithmetic. It serves for pad
// sizes as well as places.
bool near(Point p, Point q) {
    return std::fabs(p.x - q.x) <= 1e-6 && std::fabs(p.y - q.y) <= 1e-6;
}

// Where KiCad's pcbnew puts each pad's copper (its ShapePos): turned with the footprint, the
// drill's offset turned with the pad, flipped with a footprint on the back.
struct PadCase {
    const char* board;
    // The footprint's reference on the board, such as U1, not the name of its library part.
    const char* footprint;
    // Empty for a mounting hole, whose pad has no number.
    const char* number;
    // In millimetres with y growing downwards, as in the board file; only the list of holes turns
    // y round.
    Point at;
    // In degrees, from 0 up to but not including 360, the range the test brings the reader's angle
    // into.
    double angle;
    const char* shape;
    Point size;
    const char* net;
    bool back;
    const char* layer = "*.Cu"; ///< the first
};

void PrintTo(const PadCase& c, std::ostream* os) {
    *os << c.board << " " << c.footprint << " pad " << c.number;
}

class KicadCopper : public ::testing::TestWithParam<PadCase> {};

TEST_P(KicadCopper, IsWherePcbnewPutsIt) {
    const PadCase& c = GetParam();
    const KicadBoard board = read_kicad_board(kicad_board_bytes(c.board), c.board, true);
    // Takes the first pad with this reference and number, so a row must name a pair whose first
    // pad in the board is the one meant.
    const auto pad = std::find_if(board.pads.begin(), board.pads.end(), [&](const KicadPad& p) {
        return p.footprint == c.footprint && p.number == c.number;
    });
    // Fatal, because the lines below dereference the pad.
    ASSERT_NE(pad, board.pads.end());
    EXPECT_TRUE(near(pad->at, c.at)) << pad->at.x << ", " << pad->at.y;
    // The reader's angle may be negative or a full turn; adding 360 before the remainder brings
    // both into the table's range. So -45 becomes 315, and 360 becomes 720 and then 0.
    EXPECT_DOUBLE_EQ(std::fmod(pad->angle + 360, 360), c.angle);
    EXPECT_EQ(pad->shape, c.shape);
    EXPECT_TRUE(near(pad->size, c.size));
    EXPECT_EQ(pad->net, c.net);
    EXPECT_EQ(pad->back, c.back);
    EXPECT_EQ(pad->layers.front(), c.layer);
}

// The rows at 30, 225 and 315 degrees have places that a turn in the wrong sense would miss, and
// U3, U4 and C36 are on the back, where the flip counts as well.
INSTANTIATE_TEST_SUITE_P(
    Pads, KicadCopper,
    ::testing::Values(
        PadCase{"tricky_pads", "U1", "2", {123.04, 80.3}, 0, "oval", {2.5, 1.7}, "", false},
        PadCase{
            "tricky_pads", "U2", "2", {142.782718, 78.739808}, 30, "oval", {2.5, 1.7}, "", false},
        PadCase{"tricky_pads", "U3", "2", {160.3, 83.04}, 270, "oval", {2.5, 1.7}, "", true},
        PadCase{
            "tricky_pads", "U4", "2", {118.062528, 102.361736}, 225, "oval", {2.5, 1.7}, "", true},
        PadCase{
            "tricky_pads", "U5", "2", {141.937472, 102.361736}, 315, "oval", {2.5, 1.7}, "", false},
        PadCase{"interf_u", "C5", "2", {86.995, 128.03}, 270, "oval", {2, 2}, "GND", false},
        // A surface pad of a footprint on the back, and a mounting hole's copper.
        PadCase{"StickHub",
                "C36",
                "1",
                {150.915596, 88.82019},
                45,
                "roundrect",
                {0.55, 0.8},
                "+5V",
                true,
                "B.Cu"},
        PadCase{"tricky_pads", "U1", "", {117, 80}, 0, "circle", {2.1, 2.1}, "", false, "F&B.Cu"}),
    [](const auto& info) {
        // GoogleTest needs names that are unique and made of letters, digits and underscores, so
        // an empty pad number is written "hole": U1's two rows become U1_2_tricky_pads and
        // U1_hole_tricky_pads.
        return std::string(info.param.footprint) + "_" +
               (*info.param.number ? info.param.number : "hole") + "_" +
               testing::test_name(info.param.board);
    });

// The outline's box, as pcbnew gives it less the width of its lines: KiCad's outline is the
// lines' centres.
struct OutlineCase {
    const char* board;
    double width;
    double height;
};

class KicadOutline : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(KicadOutline, IsThatOfTheEdgeCutsDrawings) {
    const OutlineCase& c = GetParam();
    const KicadBoard board = read_kicad_board(kicad_board_bytes(c.board), c.board, true);
    // The outline may be absent, and it is dereferenced below, so its absence ends the test.
    ASSERT_TRUE(board.outline);
    // Only the extent is compared, high less low, so the table needs no place of the board on its
    // page: StickHub must come out 16.5 wide and 40 high.
    EXPECT_NEAR(board.outline->high.x - board.outline->low.x, c.width, 1e-6);
    EXPECT_NEAR(board.outline->high.y - board.outline->low.y, c.height, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Boards, KicadOutline,
                         ::testing::Values(OutlineCase{"StickHub", 16.5, 40},
                                           OutlineCase{"pic_programmer", 160.02, 99.06},
                                           OutlineCase{"interf_u", 115.57, 108.204},
                                           OutlineCase{"custom_pads_test", 118, 90},
                                           OutlineCase{"tricky_pads", 80, 60}),
                         [](const auto& info) { return testing::test_name(info.param.board); });

// A pad of a footprint turned a quarter, as each release writes it: KiCad 8 names the
// footprint by a property, quotes its words and writes yes and no.
struct FormatCase {
    // The name kicad_release must give for the version in the text; its end after "KiCad " also
    // makes the test's name.
    const char* release;
    std::string text;
    // The line the via's list begins on, counted from 1. It is 6 for KiCad 6, whose text gives the
    // pad's net a line of its own, and 5 for the others.
    std::size_t via_line;
};

// As KiCad 8 and 9 write a board.
std::string quoted_words_board(const std::string& version, const std::string& generator) {
    return "(kicad_pcb (version " + version + ") (generator \"pcbnew\") (generator_version \"" +
           generator +
           "\")\n"
           "  (footprint \"R\" (layer \"F.Cu\") (uuid \"a\") (at 100 50 90)\n"
           "    (pad \"1\" thru_hole circle (at 2 0 90) (size 1.6 1.6) (drill 0.8) (layers "
           "\"*.Cu\" \"*.Mask\") (remove_unused_layers no) (net 1 \"GND\") (uuid \"b\"))\n"
           "    (property \"Reference\" \"R1\" (at 0 0 90) (layer \"F.SilkS\") (uuid \"c\")))\n"
           "  (via (at 90 40) (size 0.6) (drill 0.3) (layers \"F.Cu\" \"B.Cu\") (net 1) "
           "(uuid \"d\")))\n";
}

class KicadFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(KicadFormats, AreReadAlike) {
    const FormatCase& c = GetParam();
    const KicadBoard board = read_kicad_board(c.text, "board.kicad_pcb", false);
    EXPECT_EQ(kicad_release(board.version), c.release);
    // Fatal, because pads[0] is read next.
    ASSERT_EQ(board.pads.size(), 1u);
    // The reference R1, from an fp_text or a property as the release writes it, and not the
    // footprint's own name R.
    EXPECT_EQ(board.pads[0].footprint, "R1");
    EXPECT_EQ(board.pads[0].net, "GND");
    const ReadHoles read = kicad_holes(board, "board.kicad_pcb", InMillimetres, {});
    ASSERT_EQ(read.holes.size(), 2u);
    // The footprint is at (100, 50) and turned by 90 degrees, which with y downwards takes the
    // pad's offset (2, 0) to (0, -2). That gives (100, 48), and with y negated (100, -48).
    EXPECT_EQ(read.holes[0].at, (Hole{100, -48}));
    EXPECT_EQ(read.holes[0].line, 3u);
    EXPECT_EQ(read.holes[0].plating, Plating::Plated);
    // A via belongs to no footprint, so (90, 40) only has its y negated. It follows the pad in the
    // list.
    EXPECT_EQ(read.holes[1].at, (Hole{90, -40}));
    EXPECT_EQ(read.holes[1].line, c.via_line);
}

// The KiCad 6 row also has a bare "locked" before the pad's place and layers without quotes, which
// must change nothing in the result.
INSTANTIATE_TEST_SUITE_P(
    Releases, KicadFormats,
    ::testing::Values(
        FormatCase{"KiCad 6",
                   "(kicad_pcb (version 20211014) (generator pcbnew)\n"
                   "  (footprint \"R\" (layer \"F.Cu\") (tedit 0) (at 100 50 90)\n"
                   "    (pad \"1\" thru_hole circle locked (at 2 0 90) (size 1.6 1.6) "
                   "(drill 0.8) (layers *.Cu *.Mask)\n"
                   "      (net 1 \"GND\") (tstamp 0))\n"
                   "    (fp_text reference \"R1\" (at 0 0 90) (layer \"F.SilkS\")))\n"
                   "  (via (at 90 40) (size 0.6) (drill 0.3) (layers \"F.Cu\" "
                   "\"B.Cu\") (net 1) (tstamp 1)))\n",
                   6},
        FormatCase{"KiCad 7",
                   "(kicad_pcb (version 20221018) (generator pcbnew)\n"
                   "  (footprint \"R\" (layer \"F.Cu\") (tstamp 0) (at 100 50 90)\n"
                   "    (pad \"1\" thru_hole circle (at 2 0 90) (size 1.6 1.6) "
                   "(drill 0.8) (layers \"*.Cu\" \"*.Mask\") (net 1 \"GND\") "
                   "(tstamp 1))\n"
                   "    (fp_text reference \"R1\" (at 0 0 90) (layer \"F.SilkS\")))\n"
                   "  (via (at 90 40) (size 0.6) (drill 0.3) (layers \"F.Cu\" "
                   "\"B.Cu\") (net 1) (tstamp 2)))\n",
                   5},
        FormatCase{"KiCad 8", quoted_words_board("20240108", "8.0"), 5},
        FormatCase{"KiCad 9", quoted_words_board("20241229", "9.0"), 5}),
    [](const auto& info) { return "KiCad_" + std::string(info.param.release).substr(6); });

// A board with a pad on line 3 and whatever `rest` adds from line 4.
std::string board_with(const std::string& version, const std::string& rest) {
    // Leaves both the footprint's list and the board's list open. So `rest` begins inside the
    // footprint, and a whole board needs "  )" to end the footprint and a last ")" to end the
    // board.
    return "(kicad_pcb (version " + version +
           ") (generator pcbnew)\n"
           "  (footprint \"R\" (layer \"F.Cu\") (at 10 20)\n"
           "    (pad \"1\" thru_hole circle (at 0 0) (size 1.6 1.6) (drill 0.8) (layers *.Cu))\n" +
           rest;
}

struct RefusalCase {
    const char* name;
    std::string text;
    // The line the refusal must name, counted from 1.
    std::size_t line;
    // A piece of the reason, not the whole of it.
    const char* words;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class KicadRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(KicadRefusals, NameTheFileAndLine) {
    const RefusalCase& c = GetParam();
    try {
        // The default options do not leave blind vias out, which the three via rows need in order
        // to be refused. Reaching the FAIL below means that nothing was thrown.
        read_kicad_holes(c.text, "board.kicad_pcb", InMillimetres, {});
        FAIL() << "read";
    } catch (const ConversionError& error) {
        // The place must match in full, while the reason need only contain the row's words.
        EXPECT_EQ(error.place(), "board.kicad_pcb line " + std::to_string(c.line));
        EXPECT_NE(error.reason().find(c.words), std::string::npos) << error.reason();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boards, KicadRefusals,
    ::testing::Values(
        RefusalCase{"kicad_5", board_with("20171130", "  )\n)\n"), 1,
                    "format 20171130, older than KiCad 6's (20211014): open it in KiCad 6"},
        RefusalCase{"after_kicad_9", board_with("20250114", "  )\n)\n"), 1,
                    "format 20250114, newer than KiCad 9's (20241229)"},
        RefusalCase{"no_version", "(kicad_pcb (generator pcbnew)\n)\n", 1,
                    "no (version …): KiCad 6 or later must save it"},
        RefusalCase{"cut_short", board_with("20211014", "  (via (at 1 2)\n\n"), 6,
                    "the file ends inside the list begun on line 4: it is cut short"},
        RefusalCase{"string_never_ended", board_with("20211014", "  (property \"Ref\n\n"), 4,
                    "a string that never ends"},
        RefusalCase{"blind_via",
                    board_with("20211014", "  )\n  (via blind (at 1 2) (size 0.6) (drill 0.3) "
                                           "(layers \"F.Cu\" \"In1.Cu\"))\n)\n"),
                    5, "a blind or buried via (F.Cu to In1.Cu)"},
        RefusalCase{"buried_via",
                    board_with("20211014", "  )\n  (via blind (at 1 2) (size 0.6) (drill 0.3) "
                                           "(layers \"In1.Cu\" \"In2.Cu\"))\n)\n"),
                    5, "a blind or buried via (In1.Cu to In2.Cu)"},
        RefusalCase{"micro_via",
                    board_with("20211014", "  )\n  (via micro (at 1 2) (size 0.3) (drill 0.1) "
                                           "(layers \"F.Cu\" \"In1.Cu\"))\n)\n"),
                    5, "leave such vias out (--leave-blind-vias)"},
        RefusalCase{"pad_without_drill",
                    board_with("20211014", "    (pad \"2\" thru_hole circle (at 1 0) (size 1 1) "
                                           "(layers *.Cu))\n  )\n)\n"),
                    4, "a thru_hole pad with no (drill …)"},
        RefusalCase{"no_number",
                    board_with("20211014", "    (pad \"2\" thru_hole circle (at 1 x) (size 1 1) "
                                           "(drill 1) (layers *.Cu))\n  )\n)\n"),
                    4, "\"x\" is not a number"},
        RefusalCase{"closed_too_often", board_with("20211014", "  )\n)\n)\n"), 6,
                    "more after the board's list has ended"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same kinds of via that the table above has refused, now with the option to leave them out:
// reading succeeds and both the report and the program's comments name each via by line and
// layers.
TEST(KicadBlindVias, LeftOutAreEachNamed) {
    const std::string text = board_with("20211014", "  )\n  (via blind (at 1 2) (size 0.6) "
                                                    "(drill 0.3) (layers \"F.Cu\" \"In1.Cu\"))\n"
                                                    "  (via micro (at 3 4) (size 0.3) (drill 0.1) "
                                                    "(layers \"B.Cu\" \"In2.Cu\"))\n)\n");
    const ReadHoles read = read_kicad_holes(text, "board.kicad_pcb", InMillimetres,
                                            {BoardPlating::Both, BoardOrigin::Page, true});
    ASSERT_EQ(read.holes.size(), 1u);
    const std::string named = "2 blind or buried vias left out, not drilled: line 5 (F.Cu to "
                              "In1.Cu), line 6 (B.Cu to In2.Cu)";
    // Compares whole entries, so count, lines and layers must match to the letter, while other
    // entries may stand beside it.
    EXPECT_NE(std::find(read.report.begin(), read.report.end(), named), read.report.end());
    // The program's comment too, where the operator reads it.
    ASSERT_FALSE(read.comments.empty());
    // The layers are in square brackets here, since in G-code a ")" would end a comment begun with
    // "(".
    EXPECT_NE(read.comments.front().find("line 5 [F.Cu to In1.Cu], line 6 [B.Cu to In2.Cu]"),
              std::string::npos)
        << read.comments.front();
}

} // namespace
} // namespace drillpath
