#pragma once

#include <array>
#include <string_view>

namespace drillpath {

/// The drill list proposed at start-up, in the working directory.
inline constexpr std::string_view DefaultInputName = "EMC_CNC.TXT";
inline constexpr std::string_view DefaultUnit = "Unchanged";
inline constexpr std::string_view DefaultMultiplier = "0.1";
inline constexpr std::string_view DefaultSign = "-1";

/// The snippet files, found by these names in the folder of snippets.
inline constexpr std::string_view StarterFile = "Starter.cfg";
inline constexpr std::string_view DrillFile = "Drill.cfg";
inline constexpr std::string_view FinisherFile = "Finisher.cfg";
/// Drilled tool by tool: the lines before each drill size's holes.
inline constexpr std::string_view ToolChangeFile = "ToolChange.cfg";
/// Drilled tool by tool, where it is there: the bits on hand.
inline constexpr std::string_view BitsFile = "Bits.cfg";
/// Milling: the lines that frame each cut.
inline constexpr std::string_view MillFile = "Mill.cfg";
/// Where it is there: how the machine touches each bit's tip.
inline constexpr std::string_view TouchFile = "Touch.cfg";
/// Every snippet file a run may read.
inline constexpr std::array<std::string_view, 7> SnippetFileNames = {
    StarterFile, DrillFile, FinisherFile, ToolChangeFile, BitsFile, MillFile, TouchFile};

} // namespace drillpath
