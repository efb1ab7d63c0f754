// The shortest-path order beside proof: its travel over a Held–Karp lower bound (and over the
// proven optimum of each published board), and its time.
#include "held_karp.h"
#include "order/shortest_path.h"
#include "path_cases.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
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
    // The order's own share of the time a conversion may take: 0.1 s for 1000 holes.
    state.counters["allowed_ms"] = 0.1 * count;
}
BENCHMARK(BM_Uniform)->Arg(1000)->Arg(5000)->Arg(9998)->Unit(benchmark::kMillisecond);

void BM_Clustered(benchmark::State& state) {
    report(state, "clustered", drillpath::bench::clustered_board(2000));
}
BENCHMARK(BM_Clustered)->Unit(benchmark::kMillisecond);

void BM_Patches(benchmark::State& state) {
    const auto seed = static_cast<unsigned>(state.range(0));
    report(state, "patches " + std::to_string(seed), drillpath::bench::patches_board(seed));
}
BENCHMARK(BM_Patches)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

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

// A TSPLIB drilling board's travel beside a travel to measure it by: `name` and its excess in
// per cent, `excess`.
void measured_against(benchmark::State& state, const fs::path& file, const char* missing,
                      const char* name, const char* excess, double travel) {
    const auto board = drillpath::bench::board_holes(file);
    if (!board) {
        state.SkipWithError(missing);
        return;
    }
    report(state, file.filename().string(), *board);
    state.counters[name] = travel;
    state.counters[excess] = 100 * (state.counters["travel_mm"] / travel - 1);
}

// The drilling problems of the public TSP benchmark library beside the best tours known for this
// objective (the benchmarks' own README gives them).
void BM_TsplibBoard(benchmark::State& state, const char* file, double best_known) {
    measured_against(state, drillpath::bench::tsplib_boards() / file,
                     "the TSPLIB drilling boards are not beside the project", "best_known_mm",
                     "over_best_pct", best_known);
}
BENCHMARK_CAPTURE(BM_TsplibBoard, d198, "d198.drl", 1349.500)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TsplibBoard, d657, "d657.drl", 4273.100)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TsplibBoard, pcb442, "pcb442.drl", 4767.000)->Unit(benchmark::kMillisecond);

// The other drilling problems of the library, kept in the project (bench/tsplib), beside
// reference travels of a search written for them alone (bench/tsplib/README.md): no tuning saw
// these.
void BM_TsplibReference(benchmark::State& state, const char* file, double reference) {
    measured_against(state, drillpath::bench::kept_tsplib_boards() / file,
                     "bench/tsplib is missing", "reference_mm", "over_reference_pct", reference);
}
BENCHMARK_CAPTURE(BM_TsplibReference, d493, "d493.drl", 3081.600)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TsplibReference, d1291, "d1291.drl", 4856.700)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TsplibReference, d1655, "d1655.drl", 5938.300)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TsplibReference, fl1400, "fl1400.drl", 1710.901)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TsplibReference, fl1577, "fl1577.drl", 1944.301)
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

// One drillpath-convert run in `folder` on board.txt, started without a shell; true where it
// succeeded.
bool convert_shortest(const fs::path& folder, bool own_format) {
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (chdir(folder.c_str()) != 0 || null < 0 || dup2(null, STDOUT_FILENO) < 0 ||
            dup2(null, STDERR_FILENO) < 0) {
            _exit(127);
        }
        execl(DRILLPATH_CONVERT, DRILLPATH_CONVERT, "--multiplier", own_format ? "file" : "0.001",
              "--sign", "01", "--order", "shortest", "board.txt", static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
           WEXITSTATUS(status) == 0;
}

// The whole command-line run (start, reading, order, program) on `drill_file`, read by its own
// format or as a legacy list in micrometres, beside the time it may take: 0.1 s for 1000 holes,
// at least 50 ms.
void time_conversion(benchmark::State& state, const std::string& drill_file, bool own_format,
                     std::size_t holes) {
    const fs::path folder = fs::temp_directory_path() / "drillpath-path-bench";
    fs::create_directories(folder);
    const fs::path examples = fs::path(DRILLPATH_SOURCE_DIR) / "examples";
    for (const char* name : {"Starter.cfg", "Drill.cfg", "Finisher.cfg"}) {
        fs::copy_file(examples / name, folder / name, fs::copy_options::overwrite_existing);
    }
    std::ofstream(folder / "board.txt", std::ios::binary) << drill_file;
    for (auto _ : state) {
        if (!convert_shortest(folder, own_format)) {
            state.SkipWithError("drillpath-convert failed");
            break;
        }
    }
    fs::remove_all(folder);
    state.counters["holes"] = static_cast<double>(holes);
    state.counters["allowed_ms"] = std::max(50.0, 0.1 * static_cast<double>(holes));
}

std::optional<std::string> file_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void BM_ConvertShortest(benchmark::State& state, const char* file) {
    const fs::path path = drillpath::bench::published_boards() / file;
    const auto bytes = file_bytes(path);
    const auto board = drillpath::bench::board_holes(path);
    if (!bytes || !board) {
        state.SkipWithError("the published boards are not beside the project");
        return;
    }
    time_conversion(state, *bytes, path.extension() != ".xln", board->holes.size());
}
BENCHMARK_CAPTURE(BM_ConvertShortest, flight_computer, "flight-computer.xln")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertShortest, door_control_module, "door-control-module.xln")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertShortest, sensor_board, "sensor-board.xln")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertShortest, motor_train, "motor-train.xln")
    ->Unit(benchmark::kMillisecond);

void BM_ConvertTsplib(benchmark::State& state, const char* file, bool kept) {
    const fs::path path =
        (kept ? drillpath::bench::kept_tsplib_boards() : drillpath::bench::tsplib_boards()) / file;
    const auto bytes = file_bytes(path);
    const auto board = drillpath::bench::board_holes(path);
    if (!bytes || !board) {
        state.SkipWithError(kept ? "bench/tsplib is missing"
                                 : "the TSPLIB drilling boards are not beside the project");
        return;
    }
    time_conversion(state, *bytes, true, board->holes.size());
}
BENCHMARK_CAPTURE(BM_ConvertTsplib, d198, "d198.drl", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertTsplib, d657, "d657.drl", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertTsplib, pcb442, "pcb442.drl", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertTsplib, d493, "d493.drl", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertTsplib, d1291, "d1291.drl", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertTsplib, d1655, "d1655.drl", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertTsplib, fl1400, "fl1400.drl", true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ConvertTsplib, fl1577, "fl1577.drl", true)->Unit(benchmark::kMillisecond);

// The made-up boards as legacy lists: their holes lie on the micrometre grid.
std::string legacy_list(const Board& board) {
    std::string list;
    for (const Hole& h : board.holes) {
        list += "X" + std::to_string(std::lround(h.x * 1000.0)) + "Y" +
                std::to_string(std::lround(h.y * 1000.0)) + "\n";
    }
    return list;
}

void BM_ConvertClustered(benchmark::State& state) {
    const Board board = drillpath::bench::clustered_board(2000);
    time_conversion(state, legacy_list(board), false, board.holes.size());
}
BENCHMARK(BM_ConvertClustered)->Unit(benchmark::kMillisecond);

void BM_ConvertUniform(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const Board board =
        drillpath::bench::uniform_board(count, 1000u + static_cast<unsigned>(count));
    time_conversion(state, legacy_list(board), false, board.holes.size());
}
BENCHMARK(BM_ConvertUniform)->Arg(1000)->Arg(9998)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
