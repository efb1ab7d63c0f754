#include "path_cases.h"

#include "read/drill_list_reader.h"
#include "read/excellon_reader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>

namespace drillpath::bench {

namespace {

// The last frame corner, where the tour starts.
Hole frame_corner(const std::vector<Hole>& holes) {
    const Extents box = extents_of(holes, [](Hole h) { return h; });
    return {box.min_x, box.max_y};
}

// mt19937 is the same everywhere; the standard distributions are not.
class Uniform {
  public:
    explicit Uniform(unsigned seed) : engine_(seed) {}
    double below(double limit) { return static_cast<double>(engine_() >> 11) * 0x1p-53 * limit; }

  private:
    std::mt19937_64 engine_;
};

// On the micrometre grid, as drill files give them.
float micrometres(double mm) {
    return static_cast<float>(std::round(mm * 1000) / 1000);
}

} // namespace

std::optional<Board> board_holes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string name = file.filename().string();
    Board board;
    // The EAGLE files as the command line reads them with the multiplier 0.001; the others by
    // their own format, in millimetres.
    if (file.extension() == ".xln") {
        for (const ListedHole& hole : read_drill_list(bytes, 0.001f, name).holes) {
            board.holes.push_back(hole.at);
        }
    } else {
        for (const DrillHole& hole : read_excellon(bytes, name, LengthUnit::Millimetre).holes) {
            board.holes.push_back({static_cast<float>(hole.x), static_cast<float>(hole.y)});
        }
    }
    if (board.holes.empty()) {
        return std::nullopt;
    }
    board.start = frame_corner(board.holes);
    return board;
}

std::filesystem::path published_boards() {
    return std::filesystem::path(DRILLPATH_SOURCE_DIR).parent_path() / "shared" / "boards";
}

std::filesystem::path tsplib_boards() {
    return std::filesystem::path(DRILLPATH_SOURCE_DIR).parent_path() / "shared" / "benchmarks" /
           "tsplib";
}

std::filesystem::path kept_tsplib_boards() {
    return std::filesystem::path(DRILLPATH_SOURCE_DIR) / "bench" / "tsplib";
}

Board uniform_board(int count, unsigned seed) {
    Uniform random(seed);
    Board board;
    for (int i = 0; i < count; ++i) {
        const double x = random.below(100);
        board.holes.push_back({micrometres(x), micrometres(random.below(160))});
    }
    board.start = frame_corner(board.holes);
    return board;
}

Board clustered_board(unsigned seed) {
    constexpr double Pitch = 2.54;
    constexpr double Width = 220;
    constexpr double Height = 160;
    Uniform random(seed);
    struct Box {
        double x0, y0, x1, y1;
    };
    std::vector<Box> parts;
    Board board;
    while (parts.size() < 40) {
        const bool across = random.below(1) < 0.5;
        const double long_side = 19 * Pitch;
        const double w = across ? long_side : Pitch;
        const double h = across ? Pitch : long_side;
        const double x0 = random.below(Width - w);
        const double y0 = random.below(Height - h);
        const Box placed{x0, y0, x0 + w, y0 + h};
        const bool clear = std::none_of(parts.begin(), parts.end(), [&](const Box& o) {
            return placed.x0 < o.x1 + 2 * Pitch && o.x0 < placed.x1 + 2 * Pitch &&
                   placed.y0 < o.y1 + 2 * Pitch && o.y0 < placed.y1 + 2 * Pitch;
        });
        if (!clear) {
            continue;
        }
        parts.push_back(placed);
        for (int pin = 0; pin < 40; ++pin) {
            const double along = (pin % 20) * Pitch;
            const double side = (pin / 20) * Pitch;
            board.holes.push_back({micrometres(placed.x0 + (across ? along : side)),
                                   micrometres(placed.y0 + (across ? side : along))});
        }
    }
    for (int via = 0; via < 400; ++via) {
        const double x = random.below(Width);
        board.holes.push_back({micrometres(x), micrometres(random.below(Height))});
    }
    board.start = frame_corner(board.holes);
    return board;
}

Board patches_board(unsigned seed) {
    constexpr double Side = 300;
    Uniform random(seed);
    Board board;
    for (int patch = 0; patch < 14; ++patch) {
        const double x0 = random.below(Side);
        const double y0 = random.below(Side);
        const int columns = 4 + static_cast<int>(random.below(14));
        const int rows = 4 + static_cast<int>(random.below(14));
        const double pitch = 0.4 + random.below(0.8);
        for (int i = 0; i < columns; ++i) {
            for (int j = 0; j < rows; ++j) {
                if (random.below(1) < 0.7) {
                    board.holes.push_back(
                        {micrometres(x0 + i * pitch), micrometres(y0 + j * pitch)});
                }
            }
        }
    }
    for (int lone = 0; lone < 60; ++lone) {
        const double x = random.below(Side);
        board.holes.push_back({micrometres(x), micrometres(random.below(Side))});
    }
    // Patches may overlap: a place drilled twice would be one hole to the order anyway.
    std::sort(board.holes.begin(), board.holes.end(),
              [](Hole a, Hole b) { return std::pair(a.x, a.y) < std::pair(b.x, b.y); });
    board.holes.erase(std::unique(board.holes.begin(), board.holes.end()), board.holes.end());
    board.start = frame_corner(board.holes);
    return board;
}

} // namespace drillpath::bench
