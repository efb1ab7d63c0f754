#pragma once
// The apertures of a Gerber drill file: the drills that flash its holes and draw its slots.

#include "common/length_unit.h"
#include "common/point.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace drillpath::gerber {

struct Aperture {
    std::string kind;  ///< "round", "oval", "the macro HorizOval"
    double width = 0;  ///< of the hole or slot, in the program's unit
    bool round = true; ///< a circle, which may also draw
    /// A flash's slot, from the flash: the ends of its centre line, equal for a round hole.
    Point from, to;
};

/// The primitives of each macro (%AM) by its name, comments left out.
using Macros = std::map<std::string, std::vector<std::string>, std::less<>>;

/// The aperture that `templated` (what follows "%ADD10": "C,0.3", "O,4X1.5", a macro's name
/// and its values) defines in a file of unit `file`. Only a drill's shapes are taken: a circle,
/// an oval, or a macro that is one line with round ends. Throws ConversionError with an empty
/// place for any other.
Aperture aperture_of(std::string_view templated, const Macros& macros, LengthUnit file,
                     LengthUnit program);

} // namespace drillpath::gerber
