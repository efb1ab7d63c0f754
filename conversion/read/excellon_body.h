#pragma once

#include "read/excellon_state.h"

namespace drillpath::excellon {

/// X…Y… a hole, X…Y…G85X…Y… a slot, or in route mode a move of the router.
void coordinate_line(ReaderState& reader, const Words& found);

/// R<n>X<dx>Y<dy>: n more holes, each offset from the one before.
void repeat(ReaderState& reader, const Words& found);

/// A line that begins with a G code: a route's moves, drill mode or a slot.
void g_line(ReaderState& reader, const Words& found);

/// A line of one M code: the end of the program, a route's plunge and lift, or a stop.
void m_line(ReaderState& reader, const Words& found);

} // namespace drillpath::excellon
