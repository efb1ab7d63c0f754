#pragma once

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

namespace drillpath::testing {

/// A drill file that a real board published, in the shared folder beside the project.
struct Board {
    const char* file;
    std::size_t holes;
};

inline void PrintTo(const Board& board, std::ostream* os) {
    *os << board.file;
}

inline std::filesystem::path boards_folder() {
    return std::filesystem::path(DRILLPATH_SOURCE_DIR).parent_path() / "shared" / "boards";
}

inline const auto PublishedBoards =
    ::testing::Values(Board{"door-control-module.xln", 140}, Board{"flight-computer.xln", 84},
                      Board{"motor-train.xln", 406}, Board{"sensor-board.xln", 145});

inline std::string board_test_name(const ::testing::TestParamInfo<Board>& info) {
    std::string name = info.param.file;
    name = name.substr(0, name.find('.'));
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

} // namespace drillpath::testing

/// Skips the test, saying why, where the published boards are not beside the project.
#define SKIP_WITHOUT_PUBLISHED_BOARDS()                                                            \
    if (!std::filesystem::exists(::drillpath::testing::boards_folder())) {                         \
        GTEST_SKIP() << "no published boards: " << ::drillpath::testing::boards_folder()           \
                     << " is not beside the project";                                              \
    }
