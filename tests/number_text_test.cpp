#include "common/conversion_error.h"
#include "common/number_text.h"
#include "failure_of.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace drillpath {
namespace {

using testing::failure_of;

struct FloatCase {
    const char* name;
    float value;
    const char* text;
};

void PrintTo(const FloatCase& c, std::ostream* os) {
    *os << c.text;
}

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
                      FloatCase{"negative", -12.5f, "-12.5"}, FloatCase{"quarter", 7.25f, "7.25"},
                      FloatCase{"rounds_to_seven_digits", 1.23456789f, "1.234568"},
                      FloatCase{"seven_digits_before_point", 1234567.0f, "1234567"},
                      FloatCase{"ten_thousandth", 0.0001f, "0.0001"},
                      FloatCase{"tiny_without_exponent", 1.5e-7f, "0.00000015"},
                      FloatCase{"huge_without_exponent", 3.0e10f, "30000000000"},
                      FloatCase{"float_max", std::numeric_limits<float>::max(),
                                "340282300000000000000000000000000000000"},
                      FloatCase{"factor_imperial_to_metric", 0.3937008f, "0.3937008"},
                      FloatCase{"rounding_carries_up", 9.9999999f, "10"},
                      FloatCase{"tie_of_decimal_is_binary_value", 0.0000125f, "0.0000125"},
                      FloatCase{"exact_tie_down_to_even", 123456.25f, "123456.2"},
                      FloatCase{"exact_tie_up_to_even", 123456.75f, "123456.8"},
                      FloatCase{"whole_tie_up", 12345675.0f, "12345680"},
                      FloatCase{"whole_tie_down", 12345665.0f, "12345660"}),
    [](const auto& info) { return std::string(info.param.name); });

// Rounds the C library's exact "%.6e" form into plain decimal, independently of float_text.
std::string plain_from_printf(float value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6e", static_cast<double>(value));
    std::string s = text;
    const bool negative = s[0] == '-';
    if (negative) {
        s.erase(0, 1);
    }
    const int exponent = std::stoi(s.substr(s.find('e') + 1));
    std::string digits = s.substr(0, 1) + s.substr(2, 6);
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    std::string out;
    const int point = exponent + 1;
    if (point <= 0) {
        out = "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (point >= static_cast<int>(digits.size())) {
        out = digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
    } else {
        out = digits.substr(0, static_cast<std::size_t>(point)) + "." +
              digits.substr(static_cast<std::size_t>(point));
    }
    return negative ? "-" + out : out;
}

TEST(FloatText, AgreesWithTheCLibraryOverTheWholeRange) {
    for (std::uint32_t bits = 1; bits < 0x7F800000u; bits += 2053) {
        const float value = std::bit_cast<float>(bits);
        ASSERT_EQ(float_text(value), plain_from_printf(value)) << bits;
        ASSERT_EQ(float_text(-value), plain_from_printf(-value)) << bits;
    }
}

TEST(FloatText, AgreesWithTheCLibraryWhereCoordinatesLie) {
    // A dense sweep of one binary octave of coordinates, then a stride over the range beyond.
    for (std::uint32_t bits = std::bit_cast<std::uint32_t>(8.0f);
         bits < std::bit_cast<std::uint32_t>(16.0f); bits += 7) {
        const float value = std::bit_cast<float>(bits);
        ASSERT_EQ(float_text(value), plain_from_printf(value)) << value;
    }
    for (std::uint32_t bits = std::bit_cast<std::uint32_t>(1e-5f);
         bits < std::bit_cast<std::uint32_t>(1e8f); bits += 997) {
        const float value = std::bit_cast<float>(bits);
        ASSERT_EQ(float_text(value), plain_from_printf(value)) << value;
    }
}

struct NumberCase {
    const char* text;
    double value;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.text;
}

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
    for (const char* text :
         {"", " ", "-", "abc", "1,5", "1.2.3", "0x10", "inf", "nan", "1e", "--1", "1 2", "e5"}) {
        const auto error = failure_of([text] { number_from_text(text, "sign"); });
        ASSERT_TRUE(error) << "accepted \"" << text << "\"";
        EXPECT_EQ(error->kind(), ErrorKind::TypeMismatch) << text;
        EXPECT_EQ(error->place(), "sign");
        EXPECT_NE(std::string(error->what()).find("is not a number"), std::string::npos);
    }
}

TEST(NumberFromText, BeyondDoubleRangeIsOverflow) {
    const auto error = failure_of([] { number_from_text("1e999", "sign"); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), ErrorKind::Overflow);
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

// A message is UTF-8 whatever the file's bytes: UTF-8 passes, anything else shows as \xNN.
TEST(QuotedExcerpt, ShowsBytesThatAreNoUtf8Escaped) {
    struct Case {
        const char* text;
        const char* quoted;
    };
    for (const Case& c : {
             Case{"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\xA9",
                  "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x94\xA9\""},
             Case{"X1\xE9Y2", "\"X1\\xE9Y2\""},                    // Latin-1
             Case{"\xC0\xAF", "\"\\xC0\\xAF\""},                   // overlong
             Case{"\xED\xA0\x80", "\"\\xED\\xA0\\x80\""},          // a surrogate
             Case{"\xF4\x90\x80\x80", "\"\\xF4\\x90\\x80\\x80\""}, // beyond U+10FFFF
             Case{"X\xF0\x9F\x94", "\"X\\xF0\\x9F\\x94\""},        // cut short
             Case{"\x80Y", "\"\\x80Y\""},                          // a lone continuation byte
         }) {
        EXPECT_EQ(quoted_excerpt(c.text), c.quoted) << c.text;
    }
}

} // namespace
} // namespace drillpath
