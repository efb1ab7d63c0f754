#pragma once

#include "read/excellon_state.h"

#include <cstddef>
#include <optional>

namespace drillpath::excellon {

/// A slot (G85) from `start` to the X and Y words from `next` on.
void slot(ReaderState& reader, const Words& found, std::size_t next,
          std::optional<WrittenPoint> start);

/// G00: route mode with the tool up, at the X and Y words from `next` on.
void start_route(ReaderState& reader, const Words& found, std::size_t& next);

/// M15: the tool goes down and cuts a slot of its own.
void plunge(ReaderState& reader);

/// G01, G02 or G03 with the X and Y words and an arc's words from `next` on.
void routed_line(ReaderState& reader, int code, const Words& found, std::size_t& next);

/// X…Y… in route mode: a move of the router, which never drills a hole.
void routed_coordinate(ReaderState& reader, WrittenPoint to);

} // namespace drillpath::excellon
