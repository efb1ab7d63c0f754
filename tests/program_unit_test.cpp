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
         }) {
        EXPECT_EQ(selected_unit(c.starter), c.unit) << c.name;
    }
}

} // namespace
} // namespace drillpath
