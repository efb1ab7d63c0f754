// The shortest-path order: time per size, and travel on the published boards beside the
// serpentine and a plain nearest-neighbour tour improved by full 2-opt.
#include "conversion_run.h"
#include "shortest_path.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <vector>

namespace {

namespace fs = std::filesystem;
using drillpath::Hole;

// Clustered like a real board: parts of two pin rows spread over 250 × 160.
std::vector<Hole> board_like(int count) {
    std::vector<Hole> holes;
    for (int i = 0; i < count; ++i) {
        const int part = i / 16;
        const float x0 = static_cast<float>((part * 7919) % 2300) / 10 + 10;
        const float y0 = static_cast<float>((part * 104729) % 1500) / 10 + 10;
        holes.push_back({x0 + 2.54f * static_cast<float>(i % 8), y0 + 7.62f * ((i / 8) % 2)});
    }
    return holes;
}

double tour_cost(const std::vector<Hole>& holes, Hole start) {
    double cost = 0;
    for (const Hole& h : holes) {
        cost += drillpath::move_cost(start, h);
        start = h;
    }
    return cost;
}

void BM_ShortestPath(benchmark::State& state) {
    const auto holes = board_like(static_cast<int>(state.range(0)));
    const Hole start{0, 170};
    for (auto _ : state) {
        benchmark::DoNotOptimize(drillpath::shortest_order(holes, start));
    }
}
BENCHMARK(BM_ShortestPath)->Arg(1000)->Arg(4000)->Arg(9998)->Unit(benchmark::kMillisecond);

// The plain tour to compare with: nearest neighbour, then 2-opt over every pair until none
// improves. Quadratic, so only for boards of a few hundred holes.
std::vector<Hole> plain_two_opt(std::vector<Hole> holes, Hole start) {
    std::vector<Hole> tour{start};
    while (!holes.empty()) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < holes.size(); ++i) {
            if (drillpath::move_cost(tour.back(), holes[i]) <
                drillpath::move_cost(tour.back(), holes[best])) {
                best = i;
            }
        }
        tour.push_back(holes[best]);
        holes.erase(holes.begin() + static_cast<long>(best));
    }
    const std::size_t n = tour.size();
    auto cost = [&](std::size_t a, std::size_t b) {
        return b < n ? drillpath::move_cost(tour[a], tour[b]) : 0.0;
    };
    for (bool improved = true; improved;) {
        improved = false;
        for (std::size_t i = 0; i + 2 < n; ++i) {
            for (std::size_t j = i + 2; j < n; ++j) {
                if (cost(i, j) + cost(i + 1, j + 1) < cost(i, i + 1) + cost(j, j + 1) - 1e-9) {
                    std::reverse(tour.begin() + static_cast<long>(i) + 1,
                                 tour.begin() + static_cast<long>(j) + 1);
                    improved = true;
                }
            }
        }
    }
    return {tour.begin() + 1, tour.end()};
}

// Travel (by the longer axis) from the last frame corner through every hole.
void BM_BoardTravel(benchmark::State& state, const char* file) {
    const fs::path board =
        fs::path(DRILLPATH_SOURCE_DIR).parent_path() / "shared" / "boards" / file;
    if (!fs::exists(board)) {
        state.SkipWithError("the published boards are not beside the project");
        return;
    }
    const fs::path folder = fs::temp_directory_path() / "drillpath-bench-boards";
    fs::create_directories(folder);
    const fs::path examples = fs::path(DRILLPATH_SOURCE_DIR) / "examples";
    for (const char* name : {"Starter.cfg", "Drill.cfg", "Finisher.cfg"}) {
        fs::copy_file(examples / name, folder / name, fs::copy_options::overwrite_existing);
    }
    fs::copy_file(board, folder / "board.txt", fs::copy_options::overwrite_existing);
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    drillpath::RunRequest request;
    request.drill_list = "board.txt";
    request.factor = 0.001f;
    const drillpath::DrillPath first = drillpath::run_conversion(request).path;
    const std::vector<Hole> serpentine = first.holes;
    const Hole start{first.min_x, first.max_y};
    request.order = drillpath::DrillOrder::ShortestPath;
    drillpath::DrillPath shortest;
    for (auto _ : state) {
        shortest = drillpath::run_conversion(request).path;
    }
    const double plain = tour_cost(plain_two_opt(serpentine, start), start);
    fs::current_path(previous);
    fs::remove_all(folder);
    state.counters["serpentine_mm"] = tour_cost(serpentine, start);
    state.counters["shortest_mm"] = tour_cost(shortest.holes, start);
    state.counters["nn_2opt_mm"] = plain;
}
BENCHMARK_CAPTURE(BM_BoardTravel, door_control_module, "door-control-module.xln")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BoardTravel, flight_computer, "flight-computer.xln")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BoardTravel, motor_train, "motor-train.xln")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_BoardTravel, sensor_board, "sensor-board.xln")->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
