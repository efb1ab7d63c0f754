#pragma once
// KiCad's boards among the fixtures, with the drill files KiCad wrote of them.

#include "work_folder.h"

#include <algorithm>
#include <filesystem>
#include <string>

namespace drillpath::testing {

inline std::filesystem::path kicad_folder(const std::string& board) {
    return std::filesystem::path(DRILLPATH_SOURCE_DIR) / "tests" / "data" / "kicad" / board;
}

/// A board's name as a test's: GoogleTest takes no "-".
inline std::string test_name(std::string board) {
    std::replace(board.begin(), board.end(), '-', '_');
    return board;
}

inline std::string kicad_board_bytes(const std::string& board) {
    return read_file(kicad_folder(board) / (board + ".kicad_pcb"));
}

} // namespace drillpath::testing
