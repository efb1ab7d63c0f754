#pragma once

#include <array>
#include <string_view>

namespace drillpath {

/// The texts of the unit choice, in list order.
inline constexpr std::array<std::string_view, 3> UnitTexts = {"Unchanged", "Metric to Imperial",
                                                              "Imperial to Metric"};
/// The texts of the multiplier choice, in list order.
inline constexpr std::array<std::string_view, 7> MultiplierTexts = {"1000", "100",  "10",   "1",
                                                                    "0.1",  "0.01", "0.001"};
/// The texts of the sign choice; any number text is accepted too.
inline constexpr std::array<std::string_view, 2> SignTexts = {"01", "-1"};

/// The scale factor from the three texts of unit, multiplier and sign. Throws ConversionError:
/// invalid argument for an unknown unit, type mismatch for a sign or multiplier that is no
/// number, overflow when the factor leaves the float range.
float compose_factor(std::string_view unit, std::string_view multiplier, std::string_view sign);

} // namespace drillpath
