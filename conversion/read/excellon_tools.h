#pragma once

#include "read/excellon_state.h"

namespace drillpath::excellon {

/// T<n> and its words: defines the tool's diameter (C), and in the body selects the tool.
void tool_line(ReaderState& reader, const Words& found, bool selects);

/// A tool's size that a comment gives, for a tool that the file defines none for, and its
/// plating.
void commented_tool(ReaderState& reader, const CommentTool& tool);

/// The plating an attribute comment gives the file or the tool defined next.
void attributed_plating(ReaderState& reader, const PlatingComment& plating);

/// The diameters defined before the file declared its unit, in the unit now declared.
void define_pending(ReaderState& reader, LengthUnit unit);

} // namespace drillpath::excellon
