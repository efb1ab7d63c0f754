// The shortest-path order beside proof: its travel over a Held–Karp lower bound (and over the
// proven optimum of each published board), and its time.
#include "held_karp.h"
#include "order/shortest_path.h"
#include "path_cases.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

namespace {

namespace fs = std::filesystem;
using drillpath::Hole;
using drillpath::bench::Board;

double travel(const Board& board, const std::vector<int>& order) {
    double cost = 0;
    Hole at = board.start;
    for (const int i : order) {
        cost += drillpath::move_cost(at, board.holes[i]);
        at = board.holes[i];
    }
    return cost;
}

// Slow to compute, so once a case whatever the repetitions.
double bound(const std::string& name, const Board& board, double upper) {
    static std::map<std::string, double> bounds;
    const auto known = bounds.find(name);
    if (known != bounds.end()) {
        return known->second;
    }
    return bounds[name] = drillpath::bench::held_karp_bound(board.holes, board.start, upper);
}

void report(benchmark::State& state, const std::string& name, const Board& board) {
    std::vector<int> order;
    for (auto _ : state) {
        order = drillpath::shortest_order(board.holes, board.start);
        benchmark::DoNotOptimize(order);
    }
    const double length = travel(board, order);
    const double floor = bound(name, board, length);
    state.counters["holes"] = static_cast<double>(board.holes.size());
    state.counters["travel_mm"] = length;
    state.counters["bound_mm"] = floor;
    state.counters["gap_pct"] = 100 * (length / floor - 1);
}

void BM_Uniform(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    report(state, "uniform " + std::to_string(count),
           drillpath::bench::uniform_board(count, 1000u + static_cast<unsigned>(count)));
}
BENCHMARK(BM_Uniform)->Arg(1000)->Arg(5000)->Arg(9998)->Unit(benchmark::kMillisecond);

void BM_Clustered(benchmark::State& state) {
    report(state, "clustered", drillpath::bench::clustered_board(2000));
}
BENCHMARK(BM_Clustered)->Unit(benchmark::kMillisecond);

// Proven optima of the open tours from the last frame corner.
void BM_PublishedBoard(benchmark::State& state, const char* file, double optimum) {
    const auto board = drillpath::bench::board_holes(drillpath::bench::published_boards() / file);
    if (!board) {
        state.SkipWithError("the published boards are not beside the project");
        return;
    }
    report(state, file, *board);
    state.counters["optimum_mm"] = optimum;
    state.counters["over_optimum_pct"] = 100 * (state.counters["travel_mm"] / optimum - 1);
}
BENCHMARK_CAPTURE(BM_PublishedBoard, flight_computer, "flight-computer.xln", 350.680)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PublishedBoard, door_control_module, "door-control-module.xln", 558.741)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PublishedBoard, sensor_board, "sensor-board.xln", 428.457)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PublishedBoard, motor_train, "motor-train.xln", 489.366)
    ->Unit(benchmark::kMillisecond);

// The KiCad demo boards, without a proven optimum: the gap is over the bound.
void BM_KicadBoard(benchmark::State& state, const char* file) {
    const auto board = drillpath::bench::board_holes(drillpath::bench::published_boards() / file);
    if (!board) {
        state.SkipWithError("the published boards are not beside the project");
        return;
    }
    report(state, file, *board);
}
BENCHMARK_CAPTURE(BM_KicadBoard, pic_programmer, "kicad/pic_programmer-PTH.mm-decimal.drl")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KicadBoard, stick_hub, "kicad/StickHub-PTH.mm-decimal.drl")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_KicadBoard, video, "kicad/video-PTH.mm-decimal.drl")
    ->Unit(benchmark::kMillisecond);

// One drillpath-convert run in `folder`, started without a shell; true where it succeeded.
bool convert_shortest(const fs::path& folder) {
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (chdir(folder.c_str()) != 0 || null < 0 || dup2(null, STDOUT_FILENO) < 0) {
            _exit(127);
        }
        execl(DRILLPATH_CONVERT, DRILLPATH_CONVERT, "--multiplier", "0.001", "--sign", "01",
              "--order", "shortest", "board.txt", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// The whole command-line run on a published board: start, reading, order, program.
void BM_ConvertShortest(benchmark::State& state, const char* file) {
    const fs::path board = drillpath::bench::published_boards() / file;
    if (!fs::exists(board)) {
        state.SkipWithError("the published boards are not beside the project");
        return;
    }
    const fs::path folder = fs::temp_directory_path() / "drillpath-path-bench";
    fs::create_directories(folder);
    const fs::path examples = fs::path(DRILLPATH_SOURCE_DIR) / "examples";
    for (const char* name : {"Starter.cfg", "Drill.cfg", "Finisher.cfg"}) {
        fs::copy_file(examples / name, folder / name, fs::copy_options::overwrite_existing);
    }
    fs::copy_file(board, folder / "board.txt", fs::copy_options::overwrite_existing);
    for (auto _ : state) {
        if (!convert_shortest(folder)) {
            state.SkipWithError("drillpath-convert failed");
            break;
        }
    }
    fs::remove_all(folder);
}
BENCHMARK_CAPTURE(BM_ConvertShortest, flight_computer, "flight-computer.xln")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertShortest, door_control_module, "door-control-module.xln")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertShortest, sensor_board, "sensor-board.xln")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertShortest, motor_train, "motor-train.xln")
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
