#pragma once

#include <cstddef>
#include <string_view>

namespace drillpath {

/// Where the file name of `path` begins: just after its last "/", or 0 where it has none.
inline std::size_t file_name_begin(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

} // namespace drillpath
