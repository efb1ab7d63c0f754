// What the drill files say of their holes' copper, carried by every hole: the file's function,
// a tool's aperture attribute, Allegro's tool comments; each file of a board its own.
#include "published_drill_files.h"
#include "read/board_reading.h"
#include "work_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace drillpath {
namespace {

using testing::crlf_lines;

constexpr Plating Unknown = Plating::Unknown;
constexpr Plating Plated = Plating::Plated;
constexpr Plating NonPlated = Plating::NonPlated;

std::vector<ListedHole> board_holes(const std::vector<std::string>& files, SlotMode slots) {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < files.size(); ++i) {
        names.push_back("board-" + std::to_string(i + 1) + ".drl");
    }
    const auto bytes_of = [&files](std::size_t i) { return files[i]; };
    BoardReading reading;
    reading.slots = slots;
    reading.slot_drill_under = 0.1;
    return read_board(names, bytes_of, reading).holes;
}

struct PlatingCase {
    const char* name;
    std::vector<std::vector<std::string>> files;
    std::vector<Plating> holes; ///< of the board's holes in order
    SlotMode slots = SlotMode::Leave;
};

void PrintTo(const PlatingCase& c, std::ostream* os) {
    *os << c.name;
}

class HolePlating : public ::testing::TestWithParam<PlatingCase> {};

TEST_P(HolePlating, IsWhatTheFileSaysOfTheHolesTool) {
    const PlatingCase& c = GetParam();
    std::vector<std::string> files;
    for (const auto& lines : c.files) {
        files.push_back(crlf_lines(lines));
    }
    const std::vector<ListedHole> holes = board_holes(files, c.slots);
    ASSERT_EQ(holes.size(), c.holes.size());
    for (std::size_t i = 0; i < holes.size(); ++i) {
        EXPECT_EQ(holes[i].plating, c.holes[i]) << "hole " << i << " of line " << holes[i].line;
    }
}

const std::string PlatedFile = "; #@! TF.FileFunction,Plated,1,2,PTH";
const std::string NonPlatedFile = "; #@! TF.FileFunction,NonPlated,1,2,NPTH";
const std::string MixedFile = "; #@! TF.FileFunction,MixedPlating,1,2";
const std::string PlatedTool = "; #@! TA.AperFunction,Plated,PTH,ViaDrill";
const std::string NonPlatedTool = "; #@! TA.AperFunction,NonPlated,NPTH,ComponentDrill";

INSTANTIATE_TEST_SUITE_P(
    Files, HolePlating,
    ::testing::Values(
        PlatingCase{"TheFileFunctionGivesEveryHoleItsPlating",
                    {{"M48", PlatedFile, "METRIC", "T1C0.3", "T2C0.8", "%", "X0.5Y0.5", "T1",
                      "X1.0Y1.0", "T2", "X2.0Y1.0", "M30"}},
                    {Plated, Plated, Plated}},
        PlatingCase{"AToolsAttributeWinsOverTheFilesForThatToolAlone",
                    {{"M48", PlatedFile, "METRIC", NonPlatedTool, "T1C3.0", "T2C0.8", "%", "T1",
                      "X1.0Y1.0", "T2", "X2.0Y1.0", "T1", "X3.0Y1.0", "M30"}},
                    {NonPlated, Plated, NonPlated}},
        PlatingCase{"AMixedFileHasItsToolsPlating",
                    {{"M48", MixedFile, "METRIC", PlatedTool, "T1C0.3", NonPlatedTool, "T2C1.5",
                      "T3C0.8", "%", "T1", "X1.0Y1.0", "T2", "X2.0Y1.0", "T3", "X3.0Y1.0", "M30"}},
                    {Plated, NonPlated, Unknown}},
        PlatingCase{"AnAttributeNotRightBeforeADefinitionSaysNothing",
                    {{"M48", NonPlatedTool, "METRIC", "T1C0.3", "%", "T1", "X1.0Y1.0", "M30"}},
                    {Unknown}},
        PlatingCase{
            "AllegroCommentsGiveTheirTools",
            {{";T01 Holesize 1. = 12.000000 Tolerance = +0.000000/-0.000000 PLATED MILS "
              "Quantity = 1",
              ";T02 Holesize 2. = 125.000000 Tolerance = +0.000000/-0.000000 NON_PLATED "
              "MILS Quantity = 1",
              "M48", "INCH", "%", "T01", "X1.0Y1.0", "T02", "X2.0Y1.0", "T03", "X3.0Y1.0", "M30"}},
            {Plated, NonPlated, Unknown}},
        PlatingCase{"AFileThatSaysNothingLeavesItUnknown",
                    {{"M48", "METRIC", "T1C0.3", "%", "T1", "X1.0Y1.0", "M30"}},
                    {Unknown}},
        PlatingCase{"EachFileOfABoardKeepsItsOwn",
                    {{"M48", PlatedFile, "METRIC", "T1C0.3", "%", "T1", "X1.0Y1.0", "M30"},
                     {"M48", NonPlatedFile, "METRIC", "T1C0.3", "%", "T1", "X1.0Y1.0", "M30"},
                     {"M48", "METRIC", "T1C0.3", "%", "T1", "X1.0Y1.0", "M30"}},
                    {Plated, NonPlated, Unknown}},
        PlatingCase{"ADrilledSlotsPlungesHaveItsTools",
                    {{"M48", PlatedFile, "METRIC", "T1C0.8", NonPlatedTool, "T2C1.0", "%", "T1",
                      "X1.0Y1.0", "T2", "X5.0Y5.0G85X6.0Y5.0", "M30"}},
                    {Plated, NonPlated, NonPlated, NonPlated, NonPlated, NonPlated},
                    SlotMode::Drill}),
    [](const auto& info) { return std::string(info.param.name); });

// The attributes as KiCad writes them: the one file of pic_programmer's holes has 245 plated
// and 6 non-plated.
TEST(PublishedPlating, KicadsOneFileOfPlatedAndNonPlatedHoles) {
    SKIP_WITHOUT_PUBLISHED_BOARDS();
    const std::vector<ListedHole> holes =
        board_holes({testing::text_of("kicad/pic_programmer.mm-keep.drl")}, SlotMode::Leave);
    std::size_t plated = 0;
    std::size_t non_plated = 0;
    for (const ListedHole& hole : holes) {
        plated += hole.plating == Plated ? 1 : 0;
        non_plated += hole.plating == NonPlated ? 1 : 0;
    }
    EXPECT_EQ(plated, 245u);
    EXPECT_EQ(non_plated, 6u);
    EXPECT_EQ(holes.size(), plated + non_plated);
}

} // namespace
} // namespace drillpath
