#include "read/scale_factor.h"

#include "common/conversion_error.h"
#include "common/number_text.h"

#include <string>

namespace drillpath {

namespace {

// 2.54, not 25.4: the multiplier supplies the power of ten.
constexpr double InchInCentimetres = 2.54;

float single_or_overflow(double value, const char* what) {
    const auto single = to_single(value);
    if (!single) {
        throw ConversionError(ErrorKind::Overflow, "scale factor",
                              std::string(what) + " makes the factor too large");
    }
    return *single;
}

} // namespace

float compose_factor(std::string_view unit, std::string_view multiplier, std::string_view sign) {
    const float m =
        single_or_overflow(number_from_text(multiplier, "multiplier"), "the multiplier");
    float factor = 0.0f;
    if (unit == UnitTexts[0]) {
        factor = m;
    } else if (unit == UnitTexts[1]) {
        factor = single_or_overflow(static_cast<double>(m) * InchInCentimetres, "the unit");
    } else if (unit == UnitTexts[2]) {
        factor = single_or_overflow(static_cast<double>(m) / InchInCentimetres, "the unit");
    } else {
        throw ConversionError(ErrorKind::InvalidArgument, "unit",
                              quoted_excerpt(unit) +
                                  " is none of Unchanged, Metric to Imperial, Imperial to Metric");
    }
    const double s = number_from_text(sign, "sign");
    if (s == 0) {
        throw ConversionError(ErrorKind::InvalidArgument, "sign",
                              quoted_excerpt(sign) +
                                  " is zero: it would put every hole on the origin; choose 01 or "
                                  "-1");
    }
    return single_or_overflow(s * static_cast<double>(factor), "the sign");
}

Scaling compose_scaling(std::string_view unit, std::string_view multiplier, std::string_view sign) {
    if (multiplier != FromTheFile) {
        return {false, compose_factor(unit, multiplier, sign)};
    }
    if (unit != UnitTexts[0]) {
        throw ConversionError(ErrorKind::InvalidArgument, "unit",
                              quoted_excerpt(unit) +
                                  " with \"From the file\": the file's own unit decides the "
                                  "conversion; choose Unchanged");
    }
    const double s = number_from_text(sign, "sign");
    if (s != 1 && s != -1) {
        throw ConversionError(ErrorKind::InvalidArgument, "sign",
                              quoted_excerpt(sign) + " with \"From the file\": the file's own "
                                                     "numbers give the size, so the sign is "
                                                     "01 (as the file says) or -1 (turned "
                                                     "half a turn)");
    }
    return {true, static_cast<float>(s)};
}

std::string scaling_text(const Scaling& scaling) {
    const std::string factor = float_text(scaling.factor);
    return scaling.from_file ? "file ×" + factor : factor;
}

} // namespace drillpath
