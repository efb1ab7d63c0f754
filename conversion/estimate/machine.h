#pragma once
// The estimate stage: how long the machine runs a program, from its own moves.

#include "common/length_unit.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace drillpath {

/// An axis's top speed (a second) and acceleration (a second squared).
struct AxisLimits {
    double velocity = 0;
    double acceleration = 0;
};

/// What sets the time of a machine's moves, in its own length unit.
struct Machine {
    std::string name; ///< its INI file as given; empty for the defaults
    LengthUnit unit = LengthUnit::Millimetre;
    std::array<AxisLimits, 3> axes; ///< X, Y, Z
    /// [TRAJ]'s limits along the path, where the file gives them.
    std::optional<double> path_velocity;
    std::optional<double> path_acceleration;
    /// [EMCIO] TOOL_CHANGE_POSITION, X Y Z: where a tool change goes, where the file gives it.
    std::optional<std::array<double, 3>> tool_change;
};

/// The machine assumed without an INI file: X, Y and Z at 30 mm/s with 500 mm/s², no tool
/// change position.
Machine default_machine();

/// The machine of a LinuxCNC INI file: [TRAJ] LINEAR_UNITS, MAX_LINEAR_VELOCITY and
/// MAX_LINEAR_ACCELERATION (or MAX_VELOCITY, MAX_ACCELERATION), [AXIS_X], [AXIS_Y], [AXIS_Z]
/// MAX_VELOCITY and MAX_ACCELERATION, [EMCIO] TOOL_CHANGE_POSITION. `name` names the file in
/// messages. Throws ConversionError naming the line of a value that is no number, or the entry
/// that is missing.
Machine read_machine(std::string_view ini, const std::string& name);

} // namespace drillpath
