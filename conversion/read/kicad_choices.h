#pragma once
// What the user chooses of a board file's holes.

namespace drillpath {

/// Of a board file's holes (KiCad's .kicad_pcb): which are drilled.
enum class BoardPlating { Both, PlatedOnly, NonPlatedOnly };

/// Where a board file's holes are measured from: KiCad's page origin, as its drill files write
/// them by default, or the drill/place origin set on the board.
enum class BoardOrigin { Page, DrillPlace };

/// Which of a board file's holes are drilled, from where, and whether its blind and buried vias
/// (which no through drill makes) are left out, each named, instead of refused.
struct BoardChoices {
    BoardPlating plating = BoardPlating::Both;
    BoardOrigin origin = BoardOrigin::Page;
    bool leave_blind_vias = false;
};

} // namespace drillpath
