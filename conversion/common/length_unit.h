#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace drillpath {

enum class LengthUnit { Millimetre, Inch };

/// What a unit sets for the lengths written in it: its size, the grains its numbers keep, the
/// limits of its checks and the defaults of its tolerances. Every length in the unit itself.
struct UnitRules {
    double millimetres;         ///< in one unit
    std::int64_t tenth_microns; ///< in one unit, the grain of lengths that compare exactly
    double kept_difference; ///< 0.1 µm: the smallest difference a program's number need not keep
    double arc_radii;       ///< 1 µm: how far a written arc's two radii may differ
    double centre_grain;    ///< of a written arc's centre offsets, far below `arc_radii`
    /// The smallest radius of a written arc: LinuxCNC refuses a smaller one as of zero radius.
    double least_arc_radius;
    /// How far off its circle a drill file's arc may end where 0.1 % of its radius is less.
    double arc_end_off;
    int file_integer_digits; ///< of a drill file's numbers when nothing declares them
    int file_fraction_digits;
    double fit_tolerance; ///< how far a reference may lie from where the fit puts it, by default
    double finding_error; ///< 0.05 mm: a reference's error per axis, found by eye
    int check_decimals;   ///< of the lengths a failed alignment check names
    int figure_decimals;  ///< of the alignment's lengths in the report
    double bit_under;     ///< how much smaller than a hole its bit may be, by default
    double bit_over;      ///< how much larger
    int bit_decimals; ///< of a bit's size in the report, at most: exact in millimetres, 0.025 µm
    int bit_least_decimals; ///< at least
};

inline constexpr UnitRules MillimetreRules{.millimetres = 1.0,
                                           .tenth_microns = 10000,
                                           .kept_difference = 1e-4,
                                           .arc_radii = 0.001,
                                           .centre_grain = 1e-6,
                                           .least_arc_radius = 0.0013,
                                           .arc_end_off = 0.005,
                                           .file_integer_digits = 3,
                                           .file_fraction_digits = 3,
                                           .fit_tolerance = 0.1,
                                           .finding_error = 0.05,
                                           .check_decimals = 2,
                                           .figure_decimals = 3,
                                           .bit_under = 0.05,
                                           .bit_over = 0.15,
                                           .bit_decimals = 4,
                                           .bit_least_decimals = 2};

inline constexpr UnitRules InchRules{.millimetres = 25.4,
                                     .tenth_microns = 254000,
                                     .kept_difference = 1e-4 / 25.4,
                                     .arc_radii = 0.001 / 25.4,
                                     .centre_grain = 1e-7,
                                     .least_arc_radius = 0.00005,
                                     .arc_end_off = 0.0002,
                                     .file_integer_digits = 2,
                                     .file_fraction_digits = 4,
                                     .fit_tolerance = 0.004,
                                     .finding_error = 0.05 / 25.4,
                                     .check_decimals = 4,
                                     .figure_decimals = 4,
                                     .bit_under = 0.002,
                                     .bit_over = 0.006,
                                     .bit_decimals = 6,
                                     .bit_least_decimals = 3};

constexpr const UnitRules& rules_of(LengthUnit unit) {
    return unit == LengthUnit::Inch ? InchRules : MillimetreRules;
}

/// "millimetres", "inches".
std::string_view unit_name(LengthUnit unit);
/// "mm", "in".
std::string_view unit_symbol(LengthUnit unit);

/// Lengths that must compare exactly (drill bits, tolerances) are held in whole tenths of a
/// micrometre: 10000 a millimetre, 254000 an inch.
std::int64_t tenth_microns_per(LengthUnit unit);
/// `length` in `unit` to the nearest whole tenth of a micrometre, held within ±2^62.
std::int64_t to_tenth_microns(double length, LengthUnit unit);
/// A length held in tenths of a micrometre, in `unit`.
double from_tenth_microns(std::int64_t tenth_microns, LengthUnit unit);

/// "0.15 mm": `length` to `decimals` decimals, then the unit's symbol.
std::string length_text(double length, int decimals, LengthUnit unit);

} // namespace drillpath
