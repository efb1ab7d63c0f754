// A full-size run (9998 holes) in-process beside the I/O floor of the same files (reading the
// drill list and writing, syncing and renaming a file of the program's size) and beside the
// run time estimate it makes.
#include "estimate/machine.h"
#include "estimate/run_time.h"
#include "read/drill_list_reader.h"
#include "read/scale_factor.h"
#include "run/conversion_run.h"
#include "write/snippets.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A folder with the example snippet files and a 9998-hole list, as the working directory.
class BenchFolder {
  public:
    BenchFolder() : previous_(fs::current_path()) {
        std::string pattern = (fs::temp_directory_path() / "drillpath-bench-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
        const fs::path examples = fs::path(DRILLPATH_SOURCE_DIR) / "examples";
        for (const char* name :
             {"Starter.cfg", "Drill.cfg", "Finisher.cfg", "ToolChange.cfg", "Mill.cfg"}) {
            fs::copy_file(examples / name, path_ / name);
        }
        std::ofstream list(path_ / "board.txt", std::ios::binary);
        list << "%\r\nM48\r\nT01C0.0310\r\n%\r\nT01\r\n";
        // A dense board: 100 columns of about 100 holes, read in a scattered order.
        for (int i = 0; i < drillpath::MaxHoles; ++i) {
            const int slot = static_cast<int>((static_cast<long>(i) * 7919) % drillpath::MaxHoles);
            list << "X-" << 25 * (slot / 100) + 40 << "Y-" << 25 * (slot % 100) + 40 << "D01\r\n";
        }
        list << "M30\r\n";
        // The same board as a drill file of today's editors: metric, 3:3, trailing zeros kept.
        std::ofstream file(path_ / "board.drl", std::ios::binary);
        file << "M48\nMETRIC,TZ,000.000\nT01C0.800\n%\nG90\nT01\n";
        for (int i = 0; i < drillpath::MaxHoles; ++i) {
            const int slot = static_cast<int>((static_cast<long>(i) * 7919) % drillpath::MaxHoles);
            file << "X-" << 2500 * (slot / 100) + 4000 << "Y-" << 2500 * (slot % 100) + 4000
                 << "\n";
        }
        file << "M30\n";
        // The same board with every tenth hole 3.5 mm, beyond the drills, and every tenth
        // another a slot 1.5 mm wide: milled with a 1.0 mm mill.
        std::ofstream milled(path_ / "milled.drl", std::ios::binary);
        milled << "M48\nMETRIC,TZ,000.000\nT01C0.800\nT02C3.500\nT03C1.500\n%\nG90\n";
        for (int i = 0; i < drillpath::MaxHoles; ++i) {
            const int slot = static_cast<int>((static_cast<long>(i) * 7919) % drillpath::MaxHoles);
            const int tool = i % 10 == 0 ? 2 : i % 10 == 5 ? 3 : 1;
            const int x = 2500 * (slot / 100) + 4000;
            const int y = 2500 * (slot % 100) + 4000;
            milled << "T0" << tool << "\nX-" << x << "Y-" << y;
            if (tool == 3) {
                milled << "G85X-" << x + 1200 << "Y-" << y;
            }
            milled << "\n";
        }
        milled << "M30\n";
        std::ofstream(path_ / "Bits.cfg") << "T1 0.8 mm\nT9 1.0 mm mill\n";
        fs::current_path(path_);
    }
    ~BenchFolder() {
        fs::current_path(previous_);
        fs::remove_all(path_);
    }

  private:
    fs::path previous_;
    fs::path path_;
};

std::vector<std::string> snippet_file(const char* name) {
    std::ifstream in(name, std::ios::binary);
    return drillpath::snippet_lines(
        std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
}

// The whole run in-process, panes included: the legacy list at the default factor, or the
// same board's drill file read by its own format.
drillpath::RunRequest full_run(const char* list, bool from_file) {
    drillpath::RunRequest request;
    request.drill_list = list;
    request.from_file = from_file;
    request.factor = from_file ? -1.0f : drillpath::compose_factor("Unchanged", "0.1", "-1");
    return request;
}

void BM_FullRun(benchmark::State& state, const char* list, bool from_file) {
    BenchFolder folder;
    const drillpath::RunRequest request = full_run(list, from_file);
    std::size_t holes = 0;
    for (auto _ : state) {
        holes = drillpath::run_conversion(request).path.holes.size();
    }
    state.counters["holes"] = static_cast<double>(holes);
    state.counters["program_bytes"] =
        static_cast<double>(fs::file_size(drillpath::output_name_for(list)));
}
BENCHMARK_CAPTURE(BM_FullRun, list, "board.txt", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FullRun, from_the_file, "board.drl", true)->Unit(benchmark::kMillisecond);

// The run time estimate of BM_FullRun's program, alone, as the run makes it: from the path and
// the snippets' lines. The run without it takes BM_FullRun less this; the estimate should cost
// no more than a tenth of that.
void BM_Estimate(benchmark::State& state, const char* list, bool from_file) {
    BenchFolder folder;
    const drillpath::RunResult run = drillpath::run_conversion(full_run(list, from_file));
    const auto starter = snippet_file("Starter.cfg");
    const auto drill = snippet_file("Drill.cfg");
    const auto finisher = snippet_file("Finisher.cfg");
    const std::vector<std::string> tool_change;
    const drillpath::MillBlock mill;
    const drillpath::ProgramSource program{starter, run.path, drill, tool_change, mill, finisher};
    const drillpath::Machine machine = drillpath::default_machine();
    drillpath::RunTime time;
    for (auto _ : state) {
        time = drillpath::estimate_run_time(program, machine);
        benchmark::DoNotOptimize(time);
    }
    if (time.seconds != run.run_time.seconds || time.stops != run.run_time.stops) {
        state.SkipWithError("not the run's estimate");
    }
}
BENCHMARK_CAPTURE(BM_Estimate, list, "board.txt", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Estimate, from_the_file, "board.drl", true)->Unit(benchmark::kMillisecond);

// The same estimate from the program's text, as estimate_run_time reads any program: the
// program joined into one text, then read line by line.
void BM_TextEstimate(benchmark::State& state, const char* list, bool from_file) {
    BenchFolder folder;
    const drillpath::RunResult run = drillpath::run_conversion(full_run(list, from_file));
    std::ifstream in(drillpath::output_name_for(list), std::ios::binary);
    const std::string program{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const drillpath::Machine machine = drillpath::default_machine();
    for (auto _ : state) {
        const std::string joined = program;
        benchmark::DoNotOptimize(drillpath::estimate_run_time(joined, machine));
    }
    if (drillpath::estimate_run_time(program, machine).seconds != run.run_time.seconds) {
        state.SkipWithError("not the run's estimate");
    }
}
BENCHMARK_CAPTURE(BM_TextEstimate, list, "board.txt", false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TextEstimate, from_the_file, "board.drl", true)->Unit(benchmark::kMillisecond);

// A board of drilled holes with a thousand milled cuts among them, tool by tool.
void BM_MilledRun(benchmark::State& state) {
    BenchFolder folder;
    drillpath::RunRequest request;
    request.drill_list = "milled.drl";
    request.from_file = true;
    request.factor = -1.0f;
    request.tool_by_tool = true;
    request.slot_mode = drillpath::SlotMode::Mill;
    request.large_holes = drillpath::LargeHoles::Mill;
    std::size_t cuts = 0;
    for (auto _ : state) {
        cuts = drillpath::run_conversion(request).path.cuts.size();
    }
    state.counters["cuts"] = static_cast<double>(cuts);
    state.counters["program_bytes"] =
        static_cast<double>(fs::file_size(drillpath::output_name_for("milled.drl")));
}
BENCHMARK(BM_MilledRun)->Unit(benchmark::kMillisecond);

void BM_IoFloor(benchmark::State& state) {
    BenchFolder folder;
    {
        drillpath::RunRequest request;
        request.drill_list = "board.txt";
        request.factor = -0.1f;
        drillpath::run_conversion(request);
    }
    const std::string program(fs::file_size("board.ngc"), 'X');
    std::string list(fs::file_size("board.txt"), '\0');
    for (auto _ : state) {
        const int in = ::open("board.txt", O_RDONLY);
        benchmark::DoNotOptimize(::read(in, list.data(), list.size()));
        ::close(in);
        const int out = ::open(".floor.tmp", O_WRONLY | O_CREAT | O_TRUNC, 0666);
        benchmark::DoNotOptimize(::write(out, program.data(), program.size()));
        ::fsync(out);
        ::close(out);
        std::rename(".floor.tmp", "floor.ngc");
    }
}
BENCHMARK(BM_IoFloor)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
