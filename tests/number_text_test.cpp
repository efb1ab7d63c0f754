#include "conversion_error.h"
#include "number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace drillpath {
namespace {

struct FloatCase {
    const char* name;
    float value;
    const char* text;
};

void PrintTo(const FloatCase& c, std::ostream* os) { *os << c.text; }

class FloatText : public ::testing::TestWithParam<FloatCase> {};

TEST_P(FloatText, IsPlainDecimalWithSevenDigits) {
    EXPECT_EQ(float_text(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, FloatText,
    ::testing::Values(FloatCase{"fraction", 12.5f, "12.5"}, FloatCase{"whole", 40.0f, "40"},
                      FloatCase{"zero", 0.0f, "0"}, FloatCase{"negative_zero", -0.0f, "0"},
                      FloatCase{"nearest_tenth", 0.1f, "0.1"},
                      FloatCase{"nearest_minus_0_254", -0.254f, "-0.254"},
                      FloatCase{"negative", -12.5f, "-12.5"},
                      FloatCase{"quarter", 7.25f, "7.25"},
                      FloatCase{"rounds_to_seven_digits", 1.23456789f, "1.234568"},
                      FloatCase{"seven_digits_before_point", 1234567.0f, "1234567"},
                      FloatCase{"ten_thousandth", 0.0001f, "0.0001"},
                      FloatCase{"tiny_without_exponent", 1.5e-7f, "0.00000015"},
                      FloatCase{"huge_without_exponent", 3.0e10f, "30000000000"},
                      FloatCase{"float_max", std::numeric_limits<float>::max(),
                                "340282300000000000000000000000000000000"},
                      FloatCase{"factor_imperial_to_metric", 0.3937008f, "0.3937008"},
                      FloatCase{"rounding_carries_up", 9.9999999f, "10"},
                      FloatCase{"tie_of_decimal_is_binary_value", 0.0000125f, "0.0000125"}),
    [](const auto& info) { return std::string(info.param.name); });

struct NumberCase {
    const char* text;
    double value;
};

void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.text; }

class NumberFromText : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberFromText, ReadsDecimalWithPoint) {
    EXPECT_EQ(number_from_text(GetParam().text, "sign"), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Accepted, NumberFromText,
                         ::testing::Values(NumberCase{"01", 1.0}, NumberCase{"-1", -1.0},
                                           NumberCase{"0.1", 0.1}, NumberCase{"+2", 2.0},
                                           NumberCase{" 2 ", 2.0}, NumberCase{".5", 0.5},
                                           NumberCase{"3.", 3.0}, NumberCase{"1e3", 1000.0},
                                           NumberCase{"-2.5E-1", -0.25}));

TEST(NumberFromText, RefusesWhatIsNoNumberAsTypeMismatch) {
    for (const char* text : {"", " ", "-", "abc", "1,5", "1.2.3", "0x10", "inf", "nan", "1e",
                             "--1", "1 2", "e5"}) {
        try {
            number_from_text(text, "sign");
            ADD_FAILURE() << "accepted \"" << text << "\"";
        } catch (const ConversionError& error) {
            EXPECT_EQ(error.kind(), ErrorKind::TypeMismatch) << text;
            EXPECT_EQ(error.place(), "sign");
            EXPECT_NE(std::string(error.what()).find("is not a number"), std::string::npos);
        }
    }
}

TEST(NumberFromText, BeyondDoubleRangeIsOverflow) {
    try {
        number_from_text("1e999", "sign");
        FAIL();
    } catch (const ConversionError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::Overflow);
    }
}

TEST(DigitsToFloat, RoundsToNearestFloatAndFlagsOverflow) {
    EXPECT_EQ(digits_to_float("0125"), 125.0f);
    // 16777217 lies between two floats; ties go to even.
    EXPECT_EQ(digits_to_float("16777217"), 16777216.0f);
    EXPECT_EQ(digits_to_float("16777219"), 16777220.0f);
    EXPECT_EQ(digits_to_float(std::string(38, '9')), 1e38f);
    EXPECT_FALSE(digits_to_float(std::string(40, '9')).has_value());
}

TEST(ToSingle, RoundsOnceAndRefusesInfinity) {
    EXPECT_EQ(to_single(0.1), 0.1f);
    EXPECT_EQ(to_single(static_cast<double>(std::numeric_limits<float>::max())),
              std::numeric_limits<float>::max());
    EXPECT_FALSE(to_single(1e39).has_value());
    EXPECT_FALSE(to_single(-1e39).has_value());
}

TEST(QuotedExcerpt, EscapesControlBytesAndCutsLongText) {
    EXPECT_EQ(quoted_excerpt(std::string("X1\0Y\t", 5)), "\"X1\\x00Y\\x09\"");
    const std::string excerpt = quoted_excerpt(std::string(1000000, '7'));
    EXPECT_LT(excerpt.size(), 120u);
    EXPECT_NE(excerpt.find("1000000 characters"), std::string::npos);
}

} // namespace
} // namespace drillpath
