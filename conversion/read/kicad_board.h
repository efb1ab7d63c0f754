#pragma once
// What a KiCad board file (.kicad_pcb) says of its holes and copper, in KiCad's own terms:
// millimetres, Y downwards, from the page's corner.

#include "common/hole.h"
#include "common/point.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drillpath {

/// The first and last board file formats read: KiCad 6.0's and KiCad 9.0's.
inline constexpr long FirstKicadFormat = 20211014;
inline constexpr long LastKicadFormat = 20241229;

/// A pad's copper, as later choices need it: where references are seen and where the board
/// is touched.
struct KicadPad {
    std::string footprint; ///< its reference ("R5")
    std::string number;    ///< "1"; empty for a mounting hole
    Point at;              ///< the shape's centre, the drill's offset added
    double angle = 0;      ///< degrees, counterclockwise as KiCad shows the board
    std::string shape;     ///< circle, rect, oval, roundrect, trapezoid, custom
    Point size;
    std::vector<std::string> layers; ///< as written: "*.Cu", "F&B.Cu", "F.Cu"
    std::string net;                 ///< its name; empty for none
    bool back = false;               ///< its footprint is on the back
    std::size_t line = 0;
};

/// A pad's or a via's hole where KiCad's drill writer puts it.
struct KicadHole {
    Point at;
    /// Round: the diameter twice; oval: across and along the pad before it is turned.
    Point size;
    double angle = 0; ///< the pad's, degrees
    Plating plating = Plating::Plated;
    bool via = false;
    std::size_t line = 0;

    bool oval() const { return size.x != size.y; }
};

/// A via that no through drill makes, left out where the user chooses.
struct BlindVia {
    std::size_t line = 0;
    std::string layers; ///< "F.Cu to In2.Cu"
};

/// The box of the board's outline.
struct OutlineBox {
    Point low;
    Point high;
};

struct KicadBoard {
    long version = 0;
    std::optional<Point> drill_place_origin; ///< (aux_axis_origin …), where it is set
    std::vector<KicadHole> holes;            ///< in file order
    std::vector<KicadPad> pads;              ///< every pad on a copper layer, in file order
    std::vector<BlindVia> blind_vias;
    std::optional<OutlineBox> outline; ///< of the Edge.Cuts drawings, where there are any
    /// Each Edge.Cuts drawing as a line of points, in file order, its curves as chords.
    std::vector<std::vector<Point>> outline_drawings;
};

/// "KiCad 6", "KiCad 7" … for a format this reader reads.
std::string kicad_release(long version);

/// Reads a board file. Throws ConversionError naming `name` and the line for a format older
/// than KiCad 6's or newer than KiCad 9's, anything cut short and any hole it cannot place.
/// Blind and buried vias are refused by name unless `leave_blind_vias`; then they are listed.
KicadBoard read_kicad_board(std::string_view bytes, const std::string& name, bool leave_blind_vias);

} // namespace drillpath
