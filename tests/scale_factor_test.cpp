#include "common/conversion_error.h"
#include "common/number_text.h"
#include "failure_of.h"
#include "read/scale_factor.h"

#include <gtest/gtest.h>

namespace drillpath {
namespace {

using testing::failure_of;

// Every multiplier under every unit with the sign "01", shown as the window shows it.
TEST(ComposeFactor, WorkedTableOfUnitsAndMultipliers) {
    const char* expected[7][3] = {
        {"1000", "2540", "393.7008"},         {"100", "254", "39.37008"},
        {"10", "25.4", "3.937008"},           {"1", "2.54", "0.3937008"},
        {"0.1", "0.254", "0.03937008"},       {"0.01", "0.0254", "0.003937008"},
        {"0.001", "0.00254", "0.0003937008"},
    };
    for (std::size_t m = 0; m < MultiplierTexts.size(); ++m) {
        for (std::size_t u = 0; u < UnitTexts.size(); ++u) {
            EXPECT_EQ(float_text(compose_factor(UnitTexts[u], MultiplierTexts[m], "01")),
                      expected[m][u])
                << UnitTexts[u] << " " << MultiplierTexts[m];
            EXPECT_EQ(float_text(compose_factor(UnitTexts[u], MultiplierTexts[m], "-1")),
                      std::string("-") + expected[m][u]);
        }
    }
}

TEST(ComposeFactor, RoundsThroughDoubleAsSingle) {
    EXPECT_EQ(compose_factor("Metric to Imperial", "10", "01"), 25.4f);
    EXPECT_EQ(compose_factor("Imperial to Metric", "1000", "01"),
              static_cast<float>(static_cast<double>(1000.0f) / 2.54));
    EXPECT_EQ(compose_factor("Unchanged", "0.1", "-1"), -0.1f);
    EXPECT_EQ(compose_factor("Unchanged", "1", "01"), 1.0f);
    EXPECT_EQ(compose_factor("Unchanged", "0.1", "2"), 0.2f);
}

TEST(ComposeFactor, FailuresNameTheirKind) {
    struct Case {
        const char* unit;
        const char* sign;
        ErrorKind kind;
        const char* message;
    };
    for (const Case& c : {
             Case{"Unchanged", "", ErrorKind::TypeMismatch,
                  "sign: type mismatch: \"\" is not a number"},
             Case{"Unchanged", "x1", ErrorKind::TypeMismatch,
                  "sign: type mismatch: \"x1\" is not a number"},
             Case{"Unchanged", "1e300", ErrorKind::Overflow,
                  "scale factor: overflow: the sign makes the factor too large"},
             Case{"unchanged", "01", ErrorKind::InvalidArgument,
                  "unit: invalid argument: \"unchanged\" is none of Unchanged, Metric to Imperial, "
                  "Imperial to Metric"},
         }) {
        const auto error = failure_of([&c] { compose_factor(c.unit, "1000", c.sign); });
        ASSERT_TRUE(error) << c.message;
        EXPECT_EQ(error->kind(), c.kind);
        EXPECT_STREQ(error->what(), c.message);
    }
}

TEST(ComposeScaling, FromTheFileKeepsOnlyTheSign) {
    struct Case {
        const char* unit;
        const char* multiplier;
        const char* sign;
        bool from_file;
        const char* shown;
    };
    for (const Case& c : {
             Case{"Unchanged", "0.1", "-1", false, "-0.1"},
             Case{"Metric to Imperial", "1", "01", false, "2.54"},
             Case{"Unchanged", "From the file", "-1", true, "file ×-1"},
             Case{"Unchanged", "From the file", "01", true, "file ×1"},
             Case{"Unchanged", "From the file", "-01", true, "file ×-1"},
             Case{"Unchanged", "From the file", "1.0", true, "file ×1"},
             Case{"Unchanged", "From the file", "+1", true, "file ×1"},
         }) {
        const Scaling scaling = compose_scaling(c.unit, c.multiplier, c.sign);
        EXPECT_EQ(scaling.from_file, c.from_file) << c.shown;
        EXPECT_EQ(scaling_text(scaling), c.shown);
    }
}

TEST(ComposeScaling, FromTheFileRefusesAUnitConversion) {
    const auto error =
        failure_of([] { compose_scaling("Imperial to Metric", "From the file", "01"); });
    ASSERT_TRUE(error);
    EXPECT_STREQ(error->what(), "unit: invalid argument: \"Imperial to Metric\" with \"From the "
                                "file\": the file's own unit decides the conversion; choose "
                                "Unchanged");
    EXPECT_TRUE(failure_of([] { compose_scaling("Unchanged", "From the file", "x"); }));
}

// A sign of 0 puts every hole on one point; from the file the sign only turns the board.
TEST(ComposeScaling, SignIsNeverZeroAndFromTheFileOnlyOneOrMinusOne) {
    for (const char* multiplier : {"0.1", "1", "From the file"}) {
        for (const char* sign : {"0", "-0", "0.0", "+0e5"}) {
            const auto error = failure_of([&] { compose_scaling("Unchanged", multiplier, sign); });
            ASSERT_TRUE(error) << multiplier << " " << sign;
            EXPECT_EQ(error->kind(), ErrorKind::InvalidArgument);
            EXPECT_EQ(error->place(), "sign");
        }
    }
    for (const char* sign : {"2", "0.5", "-1.01"}) {
        const auto error =
            failure_of([sign] { compose_scaling("Unchanged", "From the file", sign); });
        ASSERT_TRUE(error) << sign;
        EXPECT_EQ(error->place(), "sign");
        EXPECT_NO_THROW(compose_scaling("Unchanged", "1", sign));
    }
}

} // namespace
} // namespace drillpath
