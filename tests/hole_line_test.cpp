#include "common/conversion_error.h"
#include "failure_of.h"
#include "read/hole_line.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace drillpath {
namespace {

using testing::failure_of;

struct GoodLine {
    const char* name;
    const char* line;
    float factor;
    float x;
    float y;
};

void PrintTo(const GoodLine& c, std::ostream* os) {
    *os << c.line;
}

class HoleLine : public ::testing::TestWithParam<GoodLine> {};

TEST_P(HoleLine, GivesItsOwnScaledHole) {
    const Hole hole = scan_hole_line(GetParam().line, GetParam().factor);
    EXPECT_EQ(hole.x, GetParam().x);
    EXPECT_EQ(hole.y, GetParam().y);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, HoleLine,
    ::testing::Values(GoodLine{"normal_form", "X1250Y-300D32", 0.1f, 125.0f, -30.0f},
                      GoodLine{"negative_factor", "X1250Y-300D32", -0.1f, -125.0f, 30.0f},
                      GoodLine{"factor_one", "X1250Y-300D32", 1.0f, 1250.0f, -300.0f},
                      GoodLine{"no_d_ends_at_line_end", "X1250Y-300", 1.0f, 1250.0f, -300.0f},
                      GoodLine{"minus_among_digits", "X12-50Y300D", 1.0f, -1250.0f, 300.0f},
                      GoodLine{"minus_does_not_carry_into_y", "X-5Y5D", 1.0f, -5.0f, 5.0f},
                      GoodLine{"skipped_characters_join_digits", "X12.50Y+3.0D", 1.0f, 1250.0f,
                               30.0f},
                      GoodLine{"blanks_skipped", "X 1250 Y -300 D", 1.0f, 1250.0f, -300.0f},
                      GoodLine{"leading_zeros", "X0125Y0030D", 1.0f, 125.0f, 30.0f},
                      GoodLine{"rest_after_d_never_looked_at", "X1Y2DYY--", 1.0f, 1.0f, 2.0f},
                      GoodLine{"lower_case_letters_skipped", "X1y0Y2dD", 1.0f, 10.0f, 2.0f},
                      GoodLine{"rounded_once_after_exact_product", "X6220Y-34170", 0.001f,
                               static_cast<float>(6220.0 * static_cast<double>(0.001f)),
                               static_cast<float>(-34170.0 * static_cast<double>(0.001f))},
                      GoodLine{"rounded_to_float_before_scaling", "X1677721Y0", 0.1f,
                               static_cast<float>(1677721.0 * static_cast<double>(0.1f)), 0.0f},
                      GoodLine{"zero_by_negative_factor", "X0Y0", -0.1f, -0.0f, -0.0f}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadLine {
    const char* name;
    std::string line;
    ErrorKind kind;
    const char* reason;
};

void PrintTo(const BadLine& c, std::ostream* os) {
    *os << c.name;
}

class BadHoleLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadHoleLine, IsRefusedWithItsReason) {
    const auto error = failure_of([] { scan_hole_line(GetParam().line, 1.0f); });
    ASSERT_TRUE(error) << "accepted";
    EXPECT_EQ(error->kind(), GetParam().kind);
    EXPECT_EQ(error->reason(), GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BadHoleLine,
    ::testing::Values(
        BadLine{"x_alone", "X", ErrorKind::TypeMismatch, "no Y: a hole needs an X and a Y number"},
        BadLine{"no_y", "X1250", ErrorKind::TypeMismatch, "no Y: a hole needs an X and a Y number"},
        BadLine{"lower_case_y_only", "X100y200d", ErrorKind::TypeMismatch,
                "no Y: a hole needs an X and a Y number"},
        BadLine{"x_without_digits", "XY300D", ErrorKind::TypeMismatch,
                "a coordinate without digits"},
        BadLine{"y_without_digits", "X100YD", ErrorKind::TypeMismatch,
                "a coordinate without digits"},
        BadLine{"y_without_digits_at_end", "X100Y-", ErrorKind::TypeMismatch,
                "a coordinate without digits"},
        BadLine{"second_y", "X100Y200Y300D", ErrorKind::TypeMismatch, "a second Y"},
        BadLine{"d_before_y", "X100D", ErrorKind::TypeMismatch, "a D before the Y"},
        BadLine{"number_beyond_float", "X" + std::string(40, '9') + "Y1", ErrorKind::Overflow,
                "a coordinate beyond the range of numbers"},
        BadLine{"million_characters", "X" + std::string(1000000, '1') + "Y1", ErrorKind::Overflow,
                "a coordinate beyond the range of numbers"},
        BadLine{"more_digits_than_the_program_writes", "X16777217Y0", ErrorKind::Overflow,
                "a coordinate that cannot be written as read: the digits times the factor give "
                "16777217.0000, which seven significant digits write as 16777220; choose a "
                "smaller multiplier"},
        BadLine{"long_number_not_written_as_read", "X1.2345678901234567890123Y-0",
                ErrorKind::Overflow,
                "a coordinate that cannot be written as read: the digits times the factor give "
                "12345678901234567741440.0000, which seven significant digits write as "
                "12345680000000000000000; choose a smaller multiplier"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HoleLine, ScaledBeyondFloatRangeIsOverflow) {
    const auto error =
        failure_of([] { scan_hole_line("X" + std::string(38, '9') + "Y1", 1000.0f); });
    ASSERT_TRUE(error);
    EXPECT_EQ(error->kind(), ErrorKind::Overflow);
    EXPECT_EQ(error->reason(), "a coordinate that the factor takes beyond the range of numbers");
}

// Beyond 19 digits the number no longer fits in 64 bits and is read again from its text.
TEST(HoleLine, LongNumbersRoundOnceToTheNearestFloat) {
    const std::string long_x = "123456700000000000000";
    const Hole hole = scan_hole_line("X" + long_x + "Y" + std::string(30, '0') + "1677721", 1.0f);
    EXPECT_EQ(hole.x, std::strtof(long_x.c_str(), nullptr));
    EXPECT_EQ(hole.y, 1677721.0f);
}

TEST(HoleLine, MillionCharacterLineOfSkippedCharactersScans) {
    const std::string line = "X12" + std::string(1000000, '.') + "5Y7D";
    const Hole hole = scan_hole_line(line, 1.0f);
    EXPECT_EQ(hole.x, 125.0f);
    EXPECT_EQ(hole.y, 7.0f);
}

} // namespace
} // namespace drillpath
