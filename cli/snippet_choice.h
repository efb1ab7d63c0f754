#pragma once
// Where the command line reads the snippet files from when it is not told.

#include "options.h"

#include <string>

namespace drillpath {

struct SnippetChoice {
    std::string folder;   ///< empty for the working directory
    bool windows = false; ///< the window's own folder, the working directory holding none
};

/// --snippets as given (refused where it is no folder); else the working directory where it
/// holds any snippet file (refused where it lacks one that every run reads), or, where it holds
/// none, the window's own folder ($XDG_CONFIG_HOME/drillpath) where that holds those. The
/// filter reads the working directory only. Throws ConversionError (file not found).
SnippetChoice snippet_choice(const Options& options);

} // namespace drillpath
