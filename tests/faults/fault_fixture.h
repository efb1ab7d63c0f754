#pragma once

#include "common/conversion_error.h"
#include "read/drill_list_reader.h"
#include "run/conversion_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace drillpath::faults {

namespace fs = std::filesystem;

inline constexpr std::string_view StarterText = "' starter\r\nG21\r\nG90\r\nG0 Z3\r\n";
inline constexpr std::string_view StarterLines = "G21\r\nG90\r\nG0 Z3\r\n";
inline constexpr std::string_view DrillText = "' drill\r\nG1 Z-1.6 F60\r\nG0 Z3\r\n";
inline constexpr std::string_view DrillLines = "G1 Z-1.6 F60\r\nG0 Z3\r\n";
inline constexpr std::string_view FinisherText = "G0 Z20\r\nM2\r\n";
inline constexpr std::string_view FinisherLines = FinisherText;
/// What stands at the program's name before a run that must not touch it.
inline constexpr std::string_view EarlierProgram = "(an earlier program)\r\nX1 Y1\r\nM2\r\n";

/// A fresh temporary folder, the working directory while the object lives: the run reads its
/// snippet files from there.
class Workspace {
  public:
    Workspace() : previous_(fs::current_path()) {
        std::string pattern = (fs::temp_directory_path() / "drillpath-faults-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("no temporary folder");
        }
        path_ = pattern;
        fs::current_path(path_);
    }
    ~Workspace() {
        std::error_code ignored;
        fs::current_path(previous_, ignored);
        fs::remove_all(path_, ignored);
    }
    Workspace(const Workspace&) = delete;
    Workspace& operator=(const Workspace&) = delete;

    const fs::path& path() const { return path_; }

    /// Names that begin with "." anywhere below the folder: temporaries left behind.
    std::vector<std::string> hidden_entries() const {
        std::vector<std::string> found;
        for (const auto& entry : fs::recursive_directory_iterator(path_)) {
            if (entry.path().filename().string().front() == '.') {
                found.push_back(entry.path().string());
            }
        }
        return found;
    }

  private:
    fs::path previous_;
    fs::path path_;
};

inline void write_file(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

inline std::string read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A hole in whole units, so that its text is known without the core's number writer.
struct Spot {
    long x;
    long y;
};

/// The program for holes already in drilling order, laid out line by line.
inline std::string expected_program(const std::vector<Spot>& order,
                                    std::string_view starter = StarterLines,
                                    std::string_view drill = DrillLines,
                                    std::string_view finisher = FinisherLines) {
    auto line = [](long x, long y) {
        return "X" + std::to_string(x) + " Y" + std::to_string(y) + "\r\n";
    };
    const auto [min_x, max_x] = std::minmax_element(
        order.begin(), order.end(), [](const Spot& a, const Spot& b) { return a.x < b.x; });
    const auto [min_y, max_y] = std::minmax_element(
        order.begin(), order.end(), [](const Spot& a, const Spot& b) { return a.y < b.y; });
    std::string out(starter);
    out += "\r\n";
    out += "(X-Min Y-Min)\r\n" + line(min_x->x, min_y->y) + "M0\r\n";
    out += "(X-Max Y-Min)\r\n" + line(max_x->x, min_y->y) + "M0\r\n";
    out += "(X-Max Y-Max)\r\n" + line(max_x->x, max_y->y) + "M0\r\n";
    out += "(X-Min Y-Max)\r\n" + line(min_x->x, max_y->y) + "M0\r\n";
    out += "(Startpoint)\r\n" + line(order.front().x, order.front().y) + "M0\r\n\r\n";
    for (std::size_t i = 0; i < order.size(); ++i) {
        out += "(Drill " + std::to_string(i + 1) + ")\r\n";
        out += line(order[i].x, order[i].y);
        out += drill;
        out += "\r\n";
    }
    out += finisher;
    return out;
}

/// `count` holes on a grid of columns of 100, written in falling order so that the ordering
/// has work to do.
inline std::string grid_list(int count, std::string_view line_end = "\r\n") {
    std::string list = "%\r\nM48\r\nT01C0.8\r\n%\r\n";
    for (int k = count - 1; k >= 0; --k) {
        list += "X" + std::to_string(k / 100 + 1) + "Y" + std::to_string(k % 100 + 1) + "D01";
        list += line_end;
    }
    return list;
}

/// The serpentine over grid_list(count): odd columns with Y rising, even ones with Y falling.
inline std::vector<Spot> grid_order(int count) {
    std::vector<Spot> order;
    for (int column = 0; column * 100 < count; ++column) {
        const int rows = std::min(100, count - column * 100);
        for (int r = 0; r < rows; ++r) {
            const int row = column % 2 == 0 ? r : rows - 1 - r;
            order.push_back({column + 1, row + 1});
        }
    }
    return order;
}

/// A work folder with the three snippet files and a request at the factor 1, to run on
/// "board.txt" and write "board.ngc".
class FaultFixture {
  protected:
    FaultFixture() {
        write_file("Starter.cfg", StarterText);
        write_file("Drill.cfg", DrillText);
        write_file("Finisher.cfg", FinisherText);
        request_.factor = 1.0f;
    }

    std::optional<ConversionError> run(const std::string& input = "board.txt") {
        request_.drill_list = input;
        try {
            shown_ = run_conversion(request_).shown;
        } catch (const RunFailure& failure) {
            if (failure.shown()) {
                shown_ = *failure.shown();
            }
            return failure;
        }
        return std::nullopt;
    }

    /// The run ended in this kind at this place, with a message that says both.
    static void expect_failure(const std::optional<ConversionError>& error, ErrorKind kind,
                               std::string_view place, std::string_view reason_part) {
        ASSERT_TRUE(error.has_value()) << "the run succeeded";
        EXPECT_EQ(kind_text(error->kind()), kind_text(kind)) << error->what();
        EXPECT_EQ(error->place(), place) << error->what();
        EXPECT_NE(error->reason().find(reason_part), std::string::npos) << error->what();
        const std::string head = std::string(place) + ": " + std::string(kind_text(kind));
        EXPECT_EQ(std::string_view(error->what()).substr(0, head.size()), head);
    }

    /// After a failed run: the earlier program as it was, or none, and no temporary.
    void expect_nothing_lost(bool program_before, const fs::path& program = "board.ngc") const {
        if (program_before) {
            EXPECT_EQ(read_file(program), EarlierProgram);
        } else {
            EXPECT_FALSE(fs::exists(program));
        }
        EXPECT_EQ(workspace_.hidden_entries(), std::vector<std::string>{});
    }

    Workspace workspace_;
    RunRequest request_;
    /// What the last run that got under way showed.
    RunShown shown_;
};

class FaultTest : public FaultFixture, public ::testing::Test {};

template <typename Param>
class FaultTestWith : public FaultFixture, public ::testing::TestWithParam<Param> {};

} // namespace drillpath::faults
