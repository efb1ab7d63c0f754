#pragma once

// The published drill files with the independent readings to compare them with.

#include "published_boards.h"
#include "reference_holes.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace drillpath::testing {

/// How far a hole may lie from its reference, in millimetres.
inline constexpr double PlaceTolerance = 0.003;

inline std::string text_of(const std::string& file) {
    std::ifstream in(boards_folder() / file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// gerbv's holes of every file in `files`, together.
inline std::vector<PlacedHole> reference_of(const std::vector<std::string>& files) {
    std::vector<PlacedHole> holes;
    for (const auto& file : files) {
        const auto read = gerbv_holes(boards_folder() / file);
        EXPECT_TRUE(read) << "gerbv could not read " << file;
        if (read) {
            holes.insert(holes.end(), read->begin(), read->end());
        }
    }
    return holes;
}

// A file and the files whose gerbv reading it must match: itself, or where gerbv misreads the
// declared form or merges plated and non-plated holes, the board's mm-decimal files.
struct DrillFile {
    std::string file;
    std::vector<std::string> references;
    std::string number_form;
};

inline void PrintTo(const DrillFile& c, std::ostream* os) {
    *os << c.file;
}

inline const std::string Eagle = "implied digits 3:3, trailing zeros kept (leading suppressed)";
inline const std::string Decimal = "decimal points";

inline DrillFile itself(const std::string& file, const std::string& number_form) {
    return {file, {file}, number_form};
}

inline DrillFile merged(const std::string& board, const std::string& form,
                        const std::string& number_form) {
    return {"kicad/" + board + "." + form + ".drl",
            {"kicad/" + board + "-PTH.mm-decimal.drl", "kicad/" + board + "-NPTH.mm-decimal.drl"},
            number_form};
}

inline DrillFile inch_decimal(const std::string& part) {
    return {"kicad/" + part + ".inch-decimal.drl", {"kicad/" + part + ".mm-decimal.drl"}, Decimal};
}

inline const std::vector<DrillFile> DrillFiles = {
    itself("door-control-module.xln", Eagle),
    itself("flight-computer.xln", Eagle),
    itself("motor-train.xln", Eagle),
    itself("sensor-board.xln", Eagle),
    itself("geda/tut1.plated-drill.cnc", "implied digits 2:4, full width (no zero rule declared)"),
    itself("kicad/StickHub-PTH.mm-decimal.drl", Decimal),
    itself("kicad/pic_programmer-PTH.mm-decimal.drl", Decimal),
    itself("kicad/pic_programmer-NPTH.mm-decimal.drl", Decimal),
    itself("kicad/video-PTH.mm-decimal.drl", Decimal),
    inch_decimal("StickHub-PTH"),
    inch_decimal("pic_programmer-PTH"),
    inch_decimal("pic_programmer-NPTH"),
    merged("StickHub", "mm-leading", Eagle),
    merged("pic_programmer", "mm-leading", Eagle),
    merged("StickHub", "inch-trailing",
           "implied digits 2:4, leading zeros kept (trailing suppressed)"),
    merged("pic_programmer", "inch-trailing",
           "implied digits 2:4, leading zeros kept (trailing suppressed)"),
    merged("StickHub", "mm-keep", "implied digits 3:3, all zeros kept (full width)"),
    merged("pic_programmer", "mm-keep", "implied digits 3:3, all zeros kept (full width)"),
};

// Files that hold one oval hole and nothing else.
inline const std::vector<std::string> OnlySlots = {"kicad/StickHub-NPTH.mm-decimal.drl",
                                                   "kicad/StickHub-NPTH.inch-decimal.drl"};

} // namespace drillpath::testing

/// Skips the test, saying why, where gerbv is not installed.
#define SKIP_WITHOUT_GERBV()                                                                       \
    if (!::drillpath::testing::have_gerbv()) {                                                     \
        GTEST_SKIP() << "gerbv is not installed: no independent reading to compare with";          \
    }
