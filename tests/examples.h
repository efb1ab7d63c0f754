#pragma once
// The project's example files, for tests that run with them.

#include <filesystem>
#include <initializer_list>

namespace drillpath::testing {

/// The folder of the example snippet files and drill files.
inline std::filesystem::path examples_folder() {
    return std::filesystem::path(DRILLPATH_SOURCE_DIR) / "examples";
}

/// Copies the files `names` of `from` (examples_folder() or its inch set) into the working
/// directory, each replacing what is there.
inline void copy_here(const std::filesystem::path& from, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        std::filesystem::copy_file(from / name, name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
}

} // namespace drillpath::testing
