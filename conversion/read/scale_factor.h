#pragma once

#include <array>
#include <string>
#include <string_view>

namespace drillpath {

/// The texts of the unit choice, in list order.
inline constexpr std::array<std::string_view, 3> UnitTexts = {"Unchanged", "Metric to Imperial",
                                                              "Imperial to Metric"};
/// The texts of the multiplier choice, in list order.
inline constexpr std::array<std::string_view, 7> MultiplierTexts = {"1000", "100",  "10",   "1",
                                                                    "0.1",  "0.01", "0.001"};
/// The entry after the multipliers: the drill file is read by its own declared format.
inline constexpr std::string_view FromTheFile = "From the file";
/// The texts of the sign choice; any number text is accepted too.
inline constexpr std::array<std::string_view, 2> SignTexts = {"01", "-1"};

/// The scale factor from the three texts of unit, multiplier and sign. Throws ConversionError:
/// invalid argument for an unknown unit, type mismatch for a sign or multiplier that is no
/// number, overflow when the factor leaves the float range.
float compose_factor(std::string_view unit, std::string_view multiplier, std::string_view sign);

/// What a run applies to the coordinates it reads.
struct Scaling {
    /// Read the drill file by its own format, in the program's unit; else the legacy list.
    bool from_file = false;
    /// The legacy factor; from the file, the sign alone.
    float factor = 0.0f;
};

/// The scaling from the three texts; the multiplier may also be FromTheFile, which takes the
/// unit "Unchanged" only (invalid argument otherwise: the conversion is the file's).
/// Throws as compose_factor.
Scaling compose_scaling(std::string_view unit, std::string_view multiplier, std::string_view sign);

/// What Factors shows: the factor, or "file ×" and the sign.
std::string scaling_text(const Scaling& scaling);

} // namespace drillpath
