// The published drill files, read by the reader and by gerbv: the same holes, the same sizes.
#include "common/conversion_error.h"
#include "failure_of.h"
#include "published_drill_files.h"
#include "read/excellon_reader.h"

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
using testing::DrillFile;
using testing::DrillFiles;
using testing::failure_of;
using testing::OnlySlots;
using testing::PlacedHole;
using testing::PlaceTolerance;
using testing::reference_of;
using testing::text_of;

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
