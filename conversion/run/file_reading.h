#pragma once

#include <string>

namespace drillpath {

/// The bytes of the regular file at `path`; `shown` names it in messages. Throws
/// ConversionError: file not found, access denied, or read error (also for a folder, a pipe
/// or a device under the name, which could otherwise hold the run).
std::string read_file(const std::string& path, const std::string& shown);

} // namespace drillpath
