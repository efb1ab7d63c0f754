#pragma once
// KiCad's boards among the fixtures, with the drill files KiCad wrote of them.

#include "work_folder.h"

#include <filesystem>
#include <string>

namespace drillpath::testing {

inline std::filesystem::path kicad_folder(const std::string& board) {
    return std::filesystem::path(DRILLPATH_SOURCE_DIR) / "tests" / "data" / "kicad" / board;
}

inline std::string kicad_board_bytes(const std::string& board) {
    return read_file(kicad_folder(board) / (board + ".kicad_pcb"));
}

} // namespace drillpath::testing
