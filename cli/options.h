#pragma once

#include "drill_path.h"

#include <optional>
#include <string>
#include <vector>

namespace drillpath {

/// What the command line asks for.
struct Options {
    std::string unit = "Unchanged";
    std::string multiplier = "0.1";
    std::string sign = "-1";
    DrillOrder order = DrillOrder::Serpentine;
    std::string svg; ///< where to draw the path, if anywhere
    std::string drill_list;
    bool help = false;
};

/// Thrown for a command line that does not fit the usage.
struct UsageError {
    std::string message;
};

/// Parses the arguments after the program name; throws UsageError.
Options parse_options(const std::vector<std::string>& args);

extern const char* const Usage;

} // namespace drillpath
