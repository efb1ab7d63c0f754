// A KiCad board file's holes against the drill files KiCad's own writer made of the same board:
// every hole where KiCad drills it, of its size and plating, the oval ones as the same slots.
#include "kicad_fixture.h"
#include "read/drill_file_reading.h"
#include "read/kicad_reading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

namespace drillpath {
namespace {

using testing::kicad_folder;
using testing::read_file;

// A hole or a slot, the way the two readings are compared.
struct Drilled {
    Point a;
    Point b; ///< a slot's other end; a hole's own place
    double diameter = 0;
    Plating plating = Plating::Unknown;
    std::size_t line = 0;
};

std::ostream& operator<<(std::ostream& os, const Drilled& d) {
    return os << "(" << d.a.x << ", " << d.a.y << ")-(" << d.b.x << ", " << d.b.y << ") d "
              << d.diameter << " plating " << static_cast<int>(d.plating) << " line " << d.line;
}

// The digits of KiCad's Excellon files: sizes with three decimals of a millimetre or four of an
// inch, so that a file in inches places a hole no nearer than half its last digit, 1.27 µm.
struct Digits {
    double mm_per_unit;
    double step;
    double tolerance_mm;
};
constexpr Digits metric{1.0, 0.001, 0.001};
constexpr Digits imperial{25.4, 0.0001, 0.0013};

// Places in millimetres, sizes as the drill file writes them: in its unit, at its digits.
std::vector<Drilled> drilled(const ReadHoles& read, LengthUnit unit, const Digits& digits) {
    const double mm = unit == LengthUnit::Inch ? 25.4 : 1.0;
    const auto in_mm = [mm](Point p) { return Point{p.x * mm, p.y * mm}; };
    const auto size = [&](int tool) {
        const double written = read.diameters.at(tool) * mm / digits.mm_per_unit;
        return std::round(written / digits.step) * digits.step;
    };
    std::vector<Drilled> all;
    for (const ListedHole& hole : read.holes) {
        const Point at = in_mm({hole.at.x, hole.at.y});
        all.push_back({at, at, size(hole.tool), hole.plating, hole.line});
    }
    for (const DrillSlot& slot : read.slots) {
        all.push_back({in_mm(slot.path.start), in_mm(slot.path.moves.back().to), size(slot.tool),
                       Plating::Unknown, slot.line});
    }
    return all;
}

bool same(const Drilled& d, const Drilled& e, const Digits& digits) {
    const auto near = [&](Point p, Point q) {
        return std::fabs(p.x - q.x) <= digits.tolerance_mm &&
               std::fabs(p.y - q.y) <= digits.tolerance_mm;
    };
    const bool ends = (near(d.a, e.a) && near(d.b, e.b)) || (near(d.a, e.b) && near(d.b, e.a));
    return ends && d.diameter == e.diameter && d.plating == e.plating;
}

// The holes of KiCad's drill files of the board, each slot with the plating of its file.
std::vector<Drilled> from_drill_files(const std::filesystem::path& folder, const std::string& board,
                                      LengthUnit unit, const Digits& digits) {
    std::vector<Drilled> all;
    for (const auto& [file, plating] :
         {std::pair{"-PTH.drl", Plating::Plated}, std::pair{"-NPTH.drl", Plating::NonPlated}}) {
        const std::string bytes = read_file(folder / (board + file));
        if (bytes.find("\nX") == std::string::npos && bytes.find("\nG00") == std::string::npos) {
            continue; // KiCad writes the file of a board without such holes all the same
        }
        const ReadHoles read = read_own_format(bytes, board + file, unit, 1.0f, {}, SlotMode::Mill);
        for (Drilled d : drilled(read, unit, digits)) {
            d.plating = plating;
            all.push_back(d);
        }
    }
    return all;
}

Digits digits_of(const std::filesystem::path& folder, const std::string& board) {
    return read_file(folder / (board + "-PTH.drl")).find("\nINCH") == std::string::npos ? metric
                                                                                        : imperial;
}

// Read once for each plating, so that each slot has its own too.
std::vector<Drilled> from_board(const std::string& board, BoardOrigin origin, LengthUnit unit,
                                const Digits& digits) {
    std::vector<Drilled> all;
    for (const auto& [choice, plating] :
         {std::pair{BoardPlating::PlatedOnly, Plating::Plated},
          std::pair{BoardPlating::NonPlatedOnly, Plating::NonPlated}}) {
        ReadHoles read;
        try {
            read = read_kicad_holes(testing::kicad_board_bytes(board), board,
                                    {unit, 1.0f, SlotMode::Mill, 0}, {choice, origin, true});
        } catch (const ConversionError& none) {
            EXPECT_EQ(none.place(), board) << none.what();
            continue;
        }
        for (Drilled d : drilled(read, unit, digits)) {
            EXPECT_TRUE(d.plating == plating || d.a != d.b) << d;
            d.plating = plating;
            all.push_back(d);
        }
    }
    return all;
}

struct BoardCase {
    const char* board;
    BoardOrigin origin;
};

void PrintTo(const BoardCase& c, std::ostream* os) {
    *os << c.board << (c.origin == BoardOrigin::DrillPlace ? " from the drill/place origin" : "");
}

class KicadBoardHoles : public ::testing::TestWithParam<BoardCase> {};

TEST_P(KicadBoardHoles, AreThoseOfKicadsDrillFiles) {
    const BoardCase& c = GetParam();
    const auto folder = c.origin == BoardOrigin::Page ? kicad_folder(c.board)
                                                      : kicad_folder(c.board) / "aux-origin";
    const Digits digits = digits_of(folder, c.board);
    // A program in inches takes the same holes, each divided once; hb-f1-membrane reaches ten
    // inches from its origin, where seven significant digits of an inch keep a hole to 0.13 µm.
    for (const LengthUnit unit : {LengthUnit::Millimetre, LengthUnit::Inch}) {
        SCOPED_TRACE(unit_name(unit));
        std::vector<Drilled> expected = from_drill_files(folder, c.board, unit, digits);
        const std::vector<Drilled> read = from_board(c.board, c.origin, unit, digits);
        ASSERT_FALSE(read.empty());
        for (const Drilled& d : read) {
            const auto match = std::find_if(expected.begin(), expected.end(),
                                            [&](const Drilled& e) { return same(d, e, digits); });
            ASSERT_NE(match, expected.end()) << "not in KiCad's drill files: " << d;
            expected.erase(match);
        }
        for (const Drilled& e : expected) {
            ADD_FAILURE() << "not read from the board: " << e;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, KicadBoardHoles,
                         ::testing::Values(BoardCase{"pic_programmer", BoardOrigin::Page},
                                           BoardCase{"StickHub", BoardOrigin::Page},
                                           BoardCase{"interf_u", BoardOrigin::Page},
                                           BoardCase{"ecc83-pp", BoardOrigin::Page},
                                           BoardCase{"custom_pads_test", BoardOrigin::Page},
                                           BoardCase{"test_pads_inside_pads", BoardOrigin::Page},
                                           BoardCase{"tricky_pads", BoardOrigin::Page},
                                           BoardCase{"esp32-weather-kit", BoardOrigin::Page},
                                           BoardCase{"usb-hub-dac", BoardOrigin::Page},
                                           BoardCase{"pic_programmer", BoardOrigin::DrillPlace},
                                           BoardCase{"interf_u", BoardOrigin::DrillPlace},
                                           BoardCase{"tricky_pads", BoardOrigin::DrillPlace},
                                           BoardCase{"hb-f1-membrane", BoardOrigin::DrillPlace}),
                         [](const auto& info) {
                             return testing::test_name(std::string(info.param.board) +
                                                       (info.param.origin == BoardOrigin::DrillPlace
                                                            ? "_drill_place"
                                                            : ""));
                         });

} // namespace
} // namespace drillpath
