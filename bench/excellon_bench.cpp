// Reading a full-size Excellon drill file (9998 holes) from memory, in the forms editors write.
#include "read/excellon_reader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace {

using drillpath::LengthUnit;

constexpr int Holes = 9998;

// A dense board of 100 columns, four tools, every number in the file's own form.
std::string board(bool decimal, LengthUnit unit) {
    std::string text = "M48\n; FORMAT={";
    text += decimal ? "-:-" : unit == LengthUnit::Inch ? "2:4" : "3:3";
    text += unit == LengthUnit::Inch ? "/ absolute / inch / " : "/ absolute / metric / ";
    text += decimal ? "decimal}\n" : "suppress leading zeros}\n";
    text += unit == LengthUnit::Inch ? "INCH" : "METRIC";
    text += decimal ? "\n" : ",TZ\n";
    for (int tool = 1; tool <= 4; ++tool) {
        text += "T" + std::to_string(tool) + "C0." + std::to_string(tool * 2) + "00\n";
    }
    text += "%\nG90\nG05\n";
    for (int i = 0; i < Holes; ++i) {
        if (i % (Holes / 4 + 1) == 0) {
            text += "T" + std::to_string(i / (Holes / 4 + 1) + 1) + "\n";
        }
        const int x = 2540 * (i / 100) + 4000;
        const int y = -(1270 * (i % 100) + 4000);
        if (decimal) {
            char line[32];
            std::snprintf(line, sizeof line, "X%d.%03dY-%d.%03d\n", x / 1000, x % 1000, -y / 1000,
                          -y % 1000);
            text += line;
        } else {
            text += "X" + std::to_string(x) + "Y" + std::to_string(y) + "\n";
        }
    }
    text += "T0\nM30\n";
    return text;
}

void read_board(benchmark::State& state, bool decimal, LengthUnit file, LengthUnit program) {
    const std::string text = board(decimal, file);
    std::size_t holes = 0;
    for (auto _ : state) {
        const auto reading = drillpath::read_excellon(text, "board.drl", program);
        holes = reading.holes.size();
        benchmark::DoNotOptimize(reading.holes.data());
    }
    state.counters["holes"] = static_cast<double>(holes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

BENCHMARK_CAPTURE(read_board, metric_tz, false, LengthUnit::Millimetre, LengthUnit::Millimetre)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(read_board, metric_decimal, true, LengthUnit::Millimetre, LengthUnit::Millimetre)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(read_board, inch_tz_to_mm, false, LengthUnit::Inch, LengthUnit::Millimetre)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(read_board, metric_tz_to_inch, false, LengthUnit::Millimetre, LengthUnit::Inch)
    ->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
