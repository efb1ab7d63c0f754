// Gerber X2 drill files: the holes and slots KiCad's Excellon files of the same board hold, and
// a refusal naming the line of whatever else a Gerber file may hold.
#include "common/conversion_error.h"
#include "read/gerber_drill.h"
#include "work_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace drillpath {
namespace {

using testing::read_file;
constexpr auto Mm = LengthUnit::Millimetre;
constexpr auto In = LengthUnit::Inch;

// The source directory is compiled in as a macro, so the fixtures are found whatever folder the
// test is started from.
const std::filesystem::path Fixtures = std::filesystem::path(DRILLPATH_SOURCE_DIR) / "tests/data";

// What a drill file's reading comes to, to compare across formats: each hole and slot with
// its diameter.
struct Drilled {
    struct Hole {
        Point at;
        // In the unit of the program that was asked for, not the file's: in_file_digits turns it
        // back to millimetres when that unit is the inch.
        double diameter;
        Plating plating;
    };
    struct Slot {
        Point a, b; // the lower end first: KiCad's two writers need not agree on the direction
        double width;
    };
    std::vector<Hole> holes;
    std::vector<Slot> slots;
};

// Each tool number is replaced by the diameter it stands for, so the two formats may number their
// tools differently and still compare equal. A tool missing from the diameters makes at() throw,
// which fails the test.
Drilled drilled(const ReadHoles& read) {
    Drilled out;
    for (const ListedHole& hole : read.holes) {
        out.holes.push_back({{hole.at.x, hole.at.y}, read.diameters.at(hole.tool), hole.plating});
    }
    for (const DrillSlot& slot : read.slots) {
        // A non-fatal check, as gtest's ASSERT macros cannot be used in a function that returns a
        // value. Only the two ends are kept below, so a slot of several lines would lose its
        // corners unnoticed without this check.
        EXPECT_EQ(slot.path.moves.size(), 1u) << "line " << slot.line;
        Point a = slot.path.start;
        Point b = slot.path.moves.back().to;
        // Ordered by x, then by y where x is equal: a slot written from (3, 1) to (1, 2) is kept
        // as (1, 2) to (3, 1), whichever writer it came from.
        if (std::tie(b.x, b.y) < std::tie(a.x, a.y)) {
            std::swap(a, b);
        }
        out.slots.push_back({a, b, read.diameters.at(slot.tool)});
    }
    return out;
}

// Each of `want` the same as one of `got`, one for one, whatever their order.
template <typename T, typename Same>
void expect_one_for_one(const std::vector<T>& got, const std::vector<T>& want, Same same,
                        const char* what) {
    // Equal sizes, together with a separate partner for each wanted item, leave no item of `got`
    // over. A fatal failure returns from this helper only; the caller goes on to its next
    // comparison.
    ASSERT_EQ(got.size(), want.size()) << what;
    // Marks the items already paired. Without it two equal holes in `want` could both be matched
    // by one hole in `got`, and a hole read twice in one format would hide another that was lost.
    std::vector<bool> taken(got.size(), false);
    for (std::size_t w = 0; w < want.size(); ++w) {
        std::size_t g = 0;
        // Takes the first free item that matches. The bound is tested first, so neither `taken`
        // nor `got` is indexed past its end; g equal to the size means that nothing matched.
        while (g < got.size() && (taken[g] || !same(got[g], want[w]))) {
            ++g;
        }
        // Non-fatal, so that each unmatched item is reported and not just the first; the test of g
        // below then keeps the mark inside the vector.
        EXPECT_LT(g, got.size()) << what << " " << w << " of the Excellon file is not matched";
        if (g < got.size()) {
            taken[g] = true;
        }
    }
}

// Excellon's diameters carry three decimals of a millimetre.
double in_file_digits(double diameter, LengthUnit unit) {
    // Brings either program unit back to millimetres before rounding, as the three decimals are
    // the file's. 0.0315 inch is 0.8001 mm and gives 0.8, the same as a Gerber aperture of 0.8001
    // mm. Both sides go through the same rounding, so the results can be compared with ==.
    const double mm = unit == In ? diameter * 25.4 : diameter;
    return std::round(mm * 1000) / 1000;
}

bool near(Point a, Point b, double limit) {
    return std::fabs(a.x - b.x) <= limit && std::fabs(a.y - b.y) <= limit;
}

// Both files of every board, in either program unit; a file with nothing in it is refused alike.
TEST(GerberDrill, HoldsTheHolesAndSlotsOfTheExcellonFilesOfTheSameBoard) {
    // Paths without their endings: the loops add "-PTH" or "-NPTH", then ".drl" for the Excellon
    // file and "-drl.gbr" for the Gerber one. A board added here needs all four files.
    const std::vector<std::filesystem::path> boards = {
        "kicad/StickHub/StickHub",
        "kicad/custom_pads_test/custom_pads_test",
        "kicad/ecc83-pp/ecc83-pp",
        "kicad/interf_u/interf_u",
        "kicad/pic_programmer/pic_programmer",
        "kicad/test_pads_inside_pads/test_pads_inside_pads",
        "kicad-ovals/ovals",
    };
    for (const auto& board : boards) {
        for (const char* plating : {"-PTH", "-NPTH"}) {
            for (const LengthUnit unit : {Mm, In}) {
                const std::string base = (Fixtures / board).string() + plating;
                // The helper's failures point at lines inside the helper, so the trace is what
                // tells which board, plating and unit they belong to.
                SCOPED_TRACE(base + (unit == In ? " in inches" : " in millimetres"));
                const std::string excellon = read_file(base + ".drl");
                const std::string gerber = read_file(base + "-drl.gbr");
                // Declared outside the try blocks so that the readings outlive them; one that
                // stays empty means that its reader refused the file.
                std::optional<ReadHoles> from_excellon, from_gerber;
                std::string refused_excellon, refused_gerber;
                try {
                    // Both readers are given the same file name "f", since the name is part of the
                    // refusal and the two texts are compared whole. Slots are read in Mill mode so
                    // that they come back as slots.
                    from_excellon = read_own_format(excellon, "f", unit, 1.0f, {}, SlotMode::Mill);
                } catch (const ConversionError& error) {
                    refused_excellon = error.what();
                }
                try {
                    from_gerber = read_gerber_drill(gerber, "f", unit, 1.0f, SlotMode::Mill);
                } catch (const ConversionError& error) {
                    refused_gerber = error.what();
                }
                // Two empty texts mean that both files were read, two equal ones that both were
                // refused for the same reason. One reader refusing alone ends the test here, so
                // the check of from_excellon below also covers the dereference of from_gerber.
                ASSERT_EQ(refused_gerber, refused_excellon);
                if (!from_excellon) {
                    continue;
                }
                const Drilled want = drilled(*from_excellon);
                const Drilled got = drilled(*from_gerber);
                // Positions are in the program's unit, so the tolerance must be too: 0.001 mm is
                // about 0.0000394 inch. Left at 0.001 for inches it would let holes 0.0254 mm
                // apart pass as the same.
                const double micron = unit == In ? 0.001 / 25.4 : 0.001;
                const auto same_size = [unit](double a, double b) {
                    return in_file_digits(a, unit) == in_file_digits(b, unit);
                };
                expect_one_for_one(
                    got.holes, want.holes,
                    [&](const Drilled::Hole& g, const Drilled::Hole& w) {
                        return near(g.at, w.at, micron) && same_size(g.diameter, w.diameter) &&
                               g.plating == w.plating;
                    },
                    "hole");
                expect_one_for_one(
                    got.slots, want.slots,
                    [&](const Drilled::Slot& g, const Drilled::Slot& w) {
                        return near(g.a, w.a, micron) && near(g.b, w.b, micron) &&
                               same_size(g.width, w.width);
                    },
                    "slot");
            }
        }
    }
}

std::string gerber_file(LengthUnit unit, const std::vector<std::string>& body) {
    std::string text = "%TF.FileFunction,NonPlated,1,2,NPTH*%\n%FSLAX24Y24*%\n";
    text += unit == In ? "%MOIN*%\n" : "%MOMM*%\n";
    for (const std::string& line : body) {
        text += line + "\n";
    }
    return text + "M02*\n";
}

// Small files of the forms a Gerber drill file may take, read in millimetres with the sign -1.
TEST(GerberDrill, ReadsEachFormOfHoleAndSlot) {
    struct Case {
        const char* name;
        LengthUnit unit;
        std::vector<std::string> body; // after the unit, line 4 on
        std::vector<Point> holes;
        std::vector<std::vector<Point>> slots; // each slot's points, start first
        // One width for each slot, in the same order as `slots`.
        std::vector<double> widths;
    };
    // A 3 by 1 oval flashed at (1, 1) is a slot of width 1 whose centre line is 3 - 1 = 2 long,
    // from x 0 to x 2; the sign -1 then gives (0, -1) to (-2, -1). In the last case the line break
    // falls inside a number: "X2" and "0000" join to X20000, which is 2 mm and becomes -2.
    const Case cases[] = {
        {"a round flash, its position kept where left out",
         Mm,
         {"%ADD10C,0.8*%", "D10*", "X10000Y-20000D03*", "Y-25000D03*", "D03*"},
         {{-1, 2}, {-1, 2.5}, {-1, 2.5}},
         {},
         {}},
        {"inches",
         In,
         {"%ADD11C,0.04*%", "D11*", "X12500Y5D03*"},
         {{-1.25 * 25.4, -0.0005 * 25.4}},
         {},
         {}},
        {"a wide oval flash: a slot along X",
         Mm,
         {"%ADD10O,3X1*%", "D10*", "X10000Y10000D03*"},
         {},
         {{{-0.0, -1}, {-2, -1}}},
         {1}},
        {"a tall oval flash: a slot along Y",
         Mm,
         {"%ADD10O,1.0X2.5*%", "D10*", "X10000Y10000D03*"},
         {},
         {{{-1, -0.25}, {-1, -1.75}}},
         {1}},
        {"an oval as wide as tall: a round hole",
         Mm,
         {"%ADD10O,1.2X1.2*%", "D10*", "X10000Y10000D03*"},
         {{-1, -1}},
         {},
         {}},
        {"a macro of a line with round ends",
         Mm,
         {"%AMHorizOval*", "0 a line with round ends*", "20,1,$1,$2,$3,$4,$5,0*", "1,1,$1,$2,$3*",
          "1,1,$1,$4,$5*%", "%ADD12HorizOval,1.0X0.5X0.25X-0.5X-0.25X0*%", "D12*",
          "X10000Y10000D03*"},
         {},
         {{{-1.5, -1.25}, {-0.5, -0.75}}},
         {1}},
        {"draws from a move: one slot of two lines, then another",
         Mm,
         {"%ADD10C,0.6*%", "D10*", "X0Y0D02*", "X10000D01*", "Y10000D01*", "X30000Y0D02*",
          "X40000D01*"},
         {},
         {{{0, 0}, {-1, 0}, {-1, -1}}, {{-3, 0}, {-4, 0}}},
         {0.6, 0.6}},
        {"attributes, comments, G01 and dark polarity between",
         Mm,
         {"G04 drills*", "%TA.AperFunction,ComponentDrill*%", "%ADD10C,0.3*%", "%TD*%", "%LPD*%",
          "G01*", "D10*", "%TO.C,R1*%", "X10000Y10000D03*", "%TD*%"},
         {{-1, -1}},
         {},
         {}},
        {"several blocks on a line, a line broken in a block",
         Mm,
         {"%ADD10C,0.3*%D10*X10000Y10000D03*X2", "0000Y10000D03*"},
         {{-1, -1}, {-2, -1}},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Mill is asked for by name: with the mode left out, as in ReportsWhatWasRead, slots are
        // left undrilled and listed in the report. The factor -1 mirrors positions but leaves
        // widths positive.
        const ReadHoles read =
            read_gerber_drill(gerber_file(c.unit, c.body), "f.gbr", Mm, -1.0f, SlotMode::Mill);
        // Fatal, because the loop below indexes the holes read by the count of those expected.
        ASSERT_EQ(read.holes.size(), c.holes.size());
        for (std::size_t i = 0; i < c.holes.size(); ++i) {
            EXPECT_NEAR(read.holes[i].at.x, c.holes[i].x, 1e-6) << i;
            EXPECT_NEAR(read.holes[i].at.y, c.holes[i].y, 1e-6) << i;
            EXPECT_EQ(read.holes[i].plating, Plating::NonPlated);
        }
        ASSERT_EQ(read.slots.size(), c.slots.size());
        for (std::size_t i = 0; i < c.slots.size(); ++i) {
            const ToolPath& path = read.slots[i].path;
            // The start and then the end of each move, so a slot of n lines gives n + 1 points:
            // the two draws (0, 0), (1, 0), (1, 1) make one slot of three points.
            std::vector<Point> points = {path.start};
            for (const Move& move : path.moves) {
                EXPECT_EQ(move.kind, MoveKind::Line);
                points.push_back(move.to);
            }
            ASSERT_EQ(points.size(), c.slots[i].size()) << i;
            for (std::size_t p = 0; p < points.size(); ++p) {
                EXPECT_NEAR(points[p].x, c.slots[i][p].x, 1e-9) << i << " " << p;
                EXPECT_NEAR(points[p].y, c.slots[i][p].y, 1e-9) << i << " " << p;
            }
            EXPECT_NEAR(read.diameters.at(read.slots[i].tool), c.widths[i], 1e-12);
        }
    }
}

// Whatever a Gerber image holds beyond a drill's holes, refused naming the file and line.
TEST(GerberDrill, RefusesWhatADrillFileDoesNotHoldNamingTheLine) {
    struct Case {
        const char* name;
        std::vector<std::string> body; // after the unit, line 4 on
        std::size_t line;
        const char* reason;
    };
    const std::string round = "%ADD10C,0.3*%";
    const Case cases[] = {
        {"a clockwise arc", {round, "D10*", "X0Y0D02*", "G02*"}, 7, "a clockwise arc (G02)"},
        {"a counterclockwise arc", {"G03*"}, 4, "a counterclockwise arc (G03)"},
        {"an arc's centre", {round, "D10*", "X0Y0D02*", "X100Y0I50J0D01*"}, 7, "an arc's centre"},
        {"a region", {"G36*"}, 4, "a region (G36)"},
        {"step and repeat", {"%SRX2Y2I5.0J5.0*%"}, 4, "step and repeat (%SR)"},
        {"clear polarity", {"%LPC*%"}, 4, "clear polarity (%LPC)"},
        {"a rotated aperture", {"%LR45.0*%"}, 4, "a rotated aperture (%LR)"},
        {"an old image code", {"%IPPOS*%"}, 4, "the extended code \"%IP\""},
        {"a rectangle", {"%ADD10R,1X2*%"}, 4, "a rectangular aperture (R)"},
        {"a polygon", {"%ADD10P,1X6*%"}, 4, "a polygon aperture (P)"},
        {"a round aperture with a hole", {"%ADD10C,1X0.5*%"}, 4, "a round aperture with a hole"},
        {"an undefined macro", {"%ADD10Thermal,1*%"}, 4, "the aperture macro \"Thermal\", not"},
        {"a macro of another shape",
         {"%AMBox*", "21,1,$1,$2,0,0,0*%", "%ADD10Box,1X1*%"},
         6,
         "the aperture macro \"Box\", which is not one line with round ends"},
        {"a draw with an oval",
         {"%ADD10O,2X1*%", "D10*", "X0Y0D02*", "X1000Y0D01*"},
         7,
         "a draw (D01) with aperture D10 (oval)"},
        {"a draw from a flash",
         {round, "D10*", "X0Y0D03*", "X1000Y0D01*"},
         7,
         "a draw (D01) that does not start where D02 moved"},
        {"a flash with no aperture", {"X0Y0D03*"}, 4, "with no aperture selected"},
        {"an aperture not defined", {round, "D11*"}, 5, "D11 selects an aperture that is not"},
        {"an aperture defined twice", {round, round}, 5, "aperture D10 defined a second time"},
        {"coordinates without an operation",
         {round, "D10*", "X0Y0*"},
         6,
         "coordinates with no D01, D02 or D03"},
        {"a position left out at first",
         {round, "D10*", "X100D03*"},
         6,
         "Y left out before any position"},
        {"more digits than the format",
         {round, "D10*", "X1234567Y0D03*"},
         6,
         "X has 7 digits, more than the 6"},
        {"a decimal point", {round, "D10*", "X1.5Y0D03*"}, 6, "X \"1.5\" has a decimal point"},
        {"a second unit", {"%MOIN*%"}, 4, "a second unit (%MO), the first on line 3"},
        {"a second format", {"%FSLAX24Y24*%"}, 4, "a second number format (%FS)"},
        {"incremental coordinates", {"G91*"}, 4, "incremental coordinates (G91)"},
        {"a copper layer's function",
         {"%TF.FileFunction,Copper,L1,Top*%"},
         4,
         "a Gerber image (its file function is \"Copper\"), not a drill file"},
        {"blind holes", {"%TF.FileFunction,Plated,1,3,Blind*%"}, 4, "the drill file of Blind"},
        {"an unknown word", {"Q12*"}, 4, "\"Q12\" is not understood"},
        {"a block after the end",
         {round, "D10*", "X0Y0D03*", "M02*", "D10*"},
         8,
         "a command after the end of the file (M02 on line 7)"},
        {"an empty extended command", {"%%"}, 4, "an extended command with no block"},
        {"an extended command left open",
         {"%ADD10C,0.3*"},
         4,
         "an extended command with no closing %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            read_gerber_drill(gerber_file(Mm, c.body), "f.gbr", Mm, 1.0f);
            // Reached only when nothing was thrown. The failure is non-fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "read";
        } catch (const ConversionError& error) {
            // The place must match exactly, the reason only in part, so its wording may grow
            // around the fragment without breaking the case.
            EXPECT_EQ(error.place(), "f.gbr line " + std::to_string(c.line)) << error.what();
            EXPECT_NE(error.reason().find(c.reason), std::string::npos) << error.what();
        }
    }
}

// A file whose head is not a drill file's, that ends too soon, or holds nothing to drill.
TEST(GerberDrill, RefusesAFileByItsHeadOrEnd) {
    struct Case {
        const char* name;
        // The whole file, not a body for gerber_file, since here the header and the end are
        // themselves what is wrong.
        std::string text;
        // The bare file name where the fault belongs to no single line, such as a missing M02 or
        // nothing to drill.
        const char* place;
        const char* reason;
    };
    const std::string function = "%TF.FileFunction,Plated,1,2,PTH*%\n";
    const std::string head = function + "%FSLAX46Y46*%\n%MOMM*%\n";
    const std::string flash = "%ADD10C,0.3*%\nD10*\nX0Y0D03*\n";
    const Case cases[] = {
        {"no end", head + "%ADD10C,0.3*%\nD10*\nX0Y0D03*\n", "f.gbr", "no M02 at the end"},
        {"a block left open", head + "%ADD10C,0.3*%\nD10*\nX0Y0D03", "f.gbr line 6",
         "a block with no closing *"},
        {"no hole", head + "M02*\n", "f.gbr", "no hole and no slot: nothing to drill"},
        {"trailing zeros omitted", function + "%FSTAX46Y46*%\n", "f.gbr line 2",
         "trailing zeros omitted (%FST…)"},
        {"incremental coordinates", function + "%FSLIX46Y46*%\n", "f.gbr line 2",
         "incremental coordinates (%FS…I…)"},
        {"a format of no digits", function + "%FSLAX06Y46*%\n", "f.gbr line 2",
         "a number format (%FS) that is not"},
        {"another unit", function + "%FSLAX46Y46*%\n%MOCM*%\n", "f.gbr line 3",
         "a unit (%MO) that is neither MM nor IN"},
        {"an aperture before the unit", function + "%FSLAX46Y46*%\n" + flash + "%MOMM*%\nM02*\n",
         "f.gbr line 3", "an aperture before the unit (%MO)"},
        {"a position before the format", function + "%MOMM*%\n" + flash + "M02*\n", "f.gbr line 5",
         "a position before the number format (%FS)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            read_gerber_drill(c.text, "f.gbr", Mm, 1.0f);
            ADD_FAILURE() << "read";
        } catch (const ConversionError& error) {
            EXPECT_EQ(error.place(), c.place);
            EXPECT_NE(error.reason().find(c.reason), std::string::npos) << error.what();
        }
    }
}

// The report names the file's form and each aperture as Excellon's names its tools.
TEST(GerberDrill, ReportsWhatWasRead) {
    const std::string text = gerber_file(In, {"%ADD10C,0.04*%", "%ADD11O,0.1X0.04*%", "D10*",
                                              "X10000Y10000D03*", "D11*", "X20000Y10000D03*"});
    const ReadHoles read = read_gerber_drill(text, "f.gbr", Mm, 1.0f);
    // The apertures are in inches and the program in millimetres: 0.04 inch is 1.016 mm. The 0.1
    // by 0.04 oval is listed by its smaller side, the width of its slot, and that slot is counted
    // even though it is not drilled.
    const std::vector<std::string> want = {
        "read as a Gerber drill file in inches (line 3: %MOIN); the program runs in millimetres",
        "non-plated holes, as its file function says (line 1)",
        "numbers: 2:4 digits, leading zeros omitted, absolute; from line 2: %FS",
        "aperture D10, round: 1.016 mm, 1 hole",
        "aperture D11, oval: 1.016 mm, 0 holes, 1 slot",
        "1 slot left out, not drilled: line 9",
    };
    // Compared as a whole, so the order of the lines and their full wording count, as does the
    // singular or plural of "hole" and "slot".
    EXPECT_EQ(read.report, want);
    EXPECT_EQ(read.left_slot_lines, std::vector<std::size_t>{9});
}

} // namespace
} // namespace drillpath
