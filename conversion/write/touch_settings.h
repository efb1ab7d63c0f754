#pragma once
// Touch.cfg: how the machine touches a bit's tip, read once; the program writes the G-code.

#include "common/length_unit.h"
#include "common/point.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace drillpath {

/// What the bit's tip touches.
enum class Contact {
    Setter, ///< a fixed tool setter, reached in machine coordinates
    Copper  ///< the board's copper, the probe lead on it
};

/// When a bit is touched again to catch it broken or slipped.
struct BitCheck {
    enum class When { None, Last, Every } when = When::Last;
    std::size_t every = 0; ///< with Every: holes between checks, and after the bit's last hole
};

/// Touch.cfg's settings; lengths and feeds in the program's unit.
struct TouchSettings {
    Contact contact = Contact::Setter;
    /// A setter's machine X and Y, and the machine Z at which a bit of middle stick-out touches.
    Point setter{};
    double setter_z = 0;
    /// The machine Z that clears everything, lifted to before any G53 X/Y move.
    double safe_z = 0;
    /// The copper's place, in the program's coordinates as the machine shows them.
    Point point{};
    /// The bit's contact is a clip put on for each touch (else a spindle brush or the setter).
    bool clip = false;
    double fast = 0;
    double slow = 0;
    double back_off = 0;
    /// How far any bit's tip may sit above or below the middle one.
    double stick_out = 0;
    /// How far past the longest and shortest tip the fast touch may go.
    double travel = 0;
    /// How far the slow touch may go past the fast contact.
    double slow_reach = 0;
    /// A tip higher or lower than at the bit's first touch by more stops the program.
    double limit = 0;
    /// The digital output that lets the probe input through, switched on only while touching.
    std::optional<int> gate;
    BitCheck check;
    LengthUnit unit = LengthUnit::Millimetre;

    bool permanent_contact() const { return contact == Contact::Setter || !clip; }
};

/// The settings of a Touch.cfg text named `file`: lines "name = value", comment lines begin with
/// "'". Throws ConversionError naming "FILE line N" for a line it cannot take, or the file for
/// a setting the contact needs that is missing.
TouchSettings read_touch_settings(std::string_view text, const std::string& file, LengthUnit unit);

} // namespace drillpath
