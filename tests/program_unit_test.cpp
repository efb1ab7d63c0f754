#include "common/conversion_error.h"
#include "failure_of.h"
#include "write/program_unit.h"

#include <gtest/gtest.h>

namespace drillpath {
namespace {

TEST(SelectedUnit, IsTheLastUnitWordOutsideComments) {
    using Lines = std::vector<std::string>;
    struct Case {
        const char* name;
        Lines starter;
        std::optional<LengthUnit> unit;
    };
    const auto mm = LengthUnit::Millimetre;
    const auto inch = LengthUnit::Inch;
    for (const Case& c : {
             Case{"metric", {"G21 (millimetres)", "G90"}, mm},
             Case{"inch", {"G17 G20 G90"}, inch},
             Case{"lower case", {"g20"}, inch},
             Case{"leading zero and fraction", {"G021.0"}, mm},
             Case{"space after the letter", {"G 20"}, inch},
             Case{"the last one counts", {"G20", "G0 Z5", "G21"}, mm},
             Case{"in a comment", {"G90 (not G20 here)"}, std::nullopt},
             Case{"after a semicolon", {"G90 ; G21"}, std::nullopt},
             Case{"comment then word", {"(set up) G20"}, inch},
             Case{"other G numbers", {"G200 G2 G210 G20.5 G1"}, std::nullopt},
             Case{"none", {"G90", "M3 S1000"}, std::nullopt},
             Case{"empty", {}, std::nullopt},
             Case{"spaces inside the word", {"G 2 0"}, inch},
             Case{"spaces inside the number", {"g2 1 .0"}, mm},
             Case{"line number first", {"N10 G20", "n20g90"}, inch},
             Case{"named parameter", {"#<safe_g20_height> = 1", "G21"}, mm},
             Case{"named parameter alone", {"#<_g20> = [1 + 1]"}, std::nullopt},
             Case{
                 "o-word", {"o<g20_setup> call", "o100 if [#1 GT 20]", "o100 endif"}, std::nullopt},
             Case{"expression elsewhere", {"G0 X[#1 + 20] Z5 G20"}, inch},
             Case{"block delete without a unit", {"/G0 Z5", "G21"}, mm},
         }) {
        EXPECT_EQ(selected_unit(c.starter), c.unit) << c.name;
    }
}

// A unit word whose value the tool cannot know: the starter is refused, naming the line.
TEST(SelectedUnit, RefusesAUnitItCannotKnow) {
    for (const char* line : {"G[10+10]", "G#1", "g#<unit>", "/G20", " / g21 (metric)"}) {
        const auto error = testing::failure_of([line] { selected_unit({"G90", line}); });
        ASSERT_TRUE(error) << line;
        EXPECT_EQ(error->place(), "Starter.cfg") << line;
        EXPECT_NE(error->reason().find(quoted_excerpt(line)), std::string::npos) << line;
        EXPECT_NE(error->reason().find("cannot be known"), std::string::npos) << line;
    }
}

// Heights written for millimetres in an inch program, and for inches in a millimetre one.
TEST(HeightWarnings, NameTheLinesWhoseZLooksWrittenForTheOtherUnit) {
    const std::vector<std::string> metric = {"G1 Z-1.8 F120", "G0 Z5", "G0 Z20 (lift)"};
    EXPECT_EQ(height_warnings(metric, "Drill.cfg", LengthUnit::Millimetre),
              std::vector<std::string>{});
    EXPECT_EQ(height_warnings(metric, "Drill.cfg", LengthUnit::Inch),
              (std::vector<std::string>{
                  "Drill.cfg: \"G1 Z-1.8 F120\": Z-1.8 in goes 45.7 mm below the zero: numbers "
                  "written for millimetres?",
                  "Drill.cfg: \"G0 Z5\": Z5 in goes 127.0 mm above the zero: numbers written "
                  "for millimetres?",
                  "Drill.cfg: \"G0 Z20 (lift)\": Z20 in goes 508.0 mm above the zero: numbers "
                  "written for millimetres?"}));
    const std::vector<std::string> inch = {"G1 Z-0.07 F5", "G0 Z0.2", "G0 Z#<lift>",
                                           "(Z-100 in a comment)"};
    EXPECT_EQ(height_warnings(inch, "Drill.cfg", LengthUnit::Inch), std::vector<std::string>{});
    EXPECT_EQ(height_warnings({"G0 Z60", "G0 Z60.1", "G1 Z-6", "G1 z-6.5"}, "Finisher.cfg",
                              LengthUnit::Millimetre)
                  .size(),
              2u);
}

} // namespace
} // namespace drillpath
