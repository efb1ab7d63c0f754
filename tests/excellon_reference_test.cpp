// The published drill files, read by the reader and by gerbv: the same holes, the same sizes.
#include "conversion_error.h"
#include "excellon_reader.h"
#include "failure_of.h"
#include "published_boards.h"
#include "reference_holes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace drillpath {
namespace {

using testing::boards_folder;
using testing::failure_of;
using testing::PlacedHole;

constexpr double PlaceTolerance = 0.003; // mm

#define SKIP_WITHOUT_GERBV()                                                                       \
    if (!testing::have_gerbv()) {                                                                  \
        GTEST_SKIP() << "gerbv is not installed: no independent reading to compare with";          \
    }

std::string text_of(const std::string& file) {
    std::ifstream in(boards_folder() / file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// gerbv's holes of every file in `files`, together.
std::vector<PlacedHole> reference_of(const std::vector<std::string>& files) {
    std::vector<PlacedHole> holes;
    for (const auto& file : files) {
        const auto read = testing::gerbv_holes(boards_folder() / file);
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

void PrintTo(const DrillFile& c, std::ostream* os) {
    *os << c.file;
}

const std::string Eagle = "implied digits 3:3, trailing zeros kept (leading suppressed)";
const std::string Decimal = "decimal points";

DrillFile itself(const std::string& file, const std::string& number_form) {
    return {file, {file}, number_form};
}

DrillFile merged(const std::string& board, const std::string& form,
                 const std::string& number_form) {
    return {"kicad/" + board + "." + form + ".drl",
            {"kicad/" + board + "-PTH.mm-decimal.drl", "kicad/" + board + "-NPTH.mm-decimal.drl"},
            number_form};
}

DrillFile inch_decimal(const std::string& part) {
    return {"kicad/" + part + ".inch-decimal.drl", {"kicad/" + part + ".mm-decimal.drl"}, Decimal};
}

const std::vector<DrillFile> DrillFiles = {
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
const std::vector<std::string> OnlySlots = {"kicad/StickHub-NPTH.mm-decimal.drl",
                                            "kicad/StickHub-NPTH.inch-decimal.drl"};

class PublishedDrillFile : public ::testing::TestWithParam<std::tuple<DrillFile, LengthUnit>> {};

TEST_P(PublishedDrillFile, HoldsTheReferenceHolesAndSizes) {
    SKIP_WITHOUT_PUBLISHED_BOARDS();
    SKIP_WITHOUT_GERBV();
    const auto& [file, unit] = GetParam();
    const ExcellonReading reading = read_excellon(text_of(file.file), file.file, unit);
    const double to_mm = unit == LengthUnit::Inch ? 25.4 : 1.0;
    std::vector<PlacedHole> read;
    for (const DrillHole& hole : reading.holes) {
        const auto& tools = reading.report.tools;
        const auto tool = std::find_if(tools.begin(), tools.end(),
                                       [&](const DrillTool& t) { return t.number == hole.tool; });
        ASSERT_NE(tool, tools.end()) << "line " << hole.line;
        read.push_back(PlacedHole{hole.x * to_mm, hole.y * to_mm, tool->diameter * to_mm});
    }
    const auto reference = reference_of(file.references);
    EXPECT_EQ(read.size(), reference.size());
    EXPECT_EQ(testing::hole_set_difference(read, reference,
                                           {PlaceTolerance, testing::GerbvDiameterRounding}),
              "");
    EXPECT_EQ(reading.report.number_form, file.number_form);
}

INSTANTIATE_TEST_SUITE_P(
    Boards, PublishedDrillFile,
    ::testing::Combine(::testing::ValuesIn(DrillFiles),
                       ::testing::Values(LengthUnit::Millimetre, LengthUnit::Inch)),
    [](const auto& info) {
        std::string name = std::get<0>(info.param).file;
        std::replace_if(
            name.begin(), name.end(),
            [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name + (std::get<1>(info.param) == LengthUnit::Inch ? "_in" : "_mm");
    });

TEST(PublishedDrillFiles, OfOnlySlotsAreRefusedWhereGerbvFindsNoHole) {
    SKIP_WITHOUT_PUBLISHED_BOARDS();
    SKIP_WITHOUT_GERBV();
    for (const auto& file : OnlySlots) {
        const auto error =
            failure_of([&] { read_excellon(text_of(file), file, LengthUnit::Millimetre); });
        ASSERT_TRUE(error) << file;
        EXPECT_EQ(error->reason(), "only slots (1, the first on line 15) and no hole: slots are "
                                   "left out, so nothing is left to drill")
            << file;
        EXPECT_TRUE(reference_of({file}).empty()) << file;
    }
}

// A drill file added to the shared folder needs its own reference here.
TEST(PublishedDrillFiles, AreAllCompared) {
    SKIP_WITHOUT_PUBLISHED_BOARDS();
    std::set<std::string> compared(OnlySlots.begin(), OnlySlots.end());
    for (const auto& file : DrillFiles) {
        compared.insert(file.file);
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(boards_folder())) {
        const std::string file = entry.path().lexically_relative(boards_folder()).string();
        if (entry.is_regular_file() && entry.path().extension() != ".md") {
            EXPECT_TRUE(compared.count(file)) << file << " has no reference";
        }
    }
}

} // namespace
} // namespace drillpath
