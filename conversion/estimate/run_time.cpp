#include "estimate/run_time.h"

#include "common/drill_path.h"
#include "common/number_text.h"
#include "cut/move_lines.h"
#include "estimate/interpreter.h"
#include "estimate/machine.h"
#include "write/program_writer.h"
#include "write/snippets.h"
#include "write/touch_gcode.h"
#include "write/touch_line.h"

#include <string>

namespace drillpath {

namespace {

// The program's holes as add_holes writes them, followed as they go.
class HoleSteps {
  public:
    HoleSteps(Interpreter& program, const ProgramSource& source)
        : program_(program), source_(source), drill_(source.drill),
          before_path_(source.mill.before), after_path_(source.mill.after),
          unit_(unit_of(source.path)) {}

    void corner(std::size_t, Hole at) {
        program_.position(at);
        program_.pause();
    }
    void start(Hole at) {
        program_.position(at);
        program_.pause();
    }
    void group(int tool, const PathGroup& next) {
        const auto lines = tool_change_lines(source_.tool_change, tool, next, source_.path.unit);
        if (source_.touches && group_ < source_.touches->changes.size()) {
            program_.lines(with_touch(lines, source_.touches->changes[group_]));
        } else {
            program_.lines(lines);
        }
        ++group_;
    }
    void drill(std::size_t n, Hole at) {
        program_.position(at);
        program_.lines(drill_);
        check_after(n);
    }
    void mill(std::size_t n, Hole at, const Cut& cut) {
        program_.position(at);
        program_.lines(before_path_);
        program_.lines(move_lines(cut.path, unit_));
        program_.lines(after_path_);
        check_after(n);
    }

  private:
    void check_after(std::size_t n) {
        if (source_.touches && check_ < source_.touches->after.size() &&
            source_.touches->after[check_].first == n) {
            program_.lines(source_.touches->after[check_++].second);
        }
    }

    std::size_t group_ = 0;
    std::size_t check_ = 0;
    Interpreter& program_;
    const ProgramSource& source_;
    RepeatedLines drill_;
    RepeatedLines before_path_;
    RepeatedLines after_path_;
    const LengthUnit unit_;
};

} // namespace

RunTime estimate_run_time(std::string_view program, const Machine& machine) {
    Interpreter interpreter(machine);
    interpreter.text(program);
    return interpreter.time();
}

RunTime estimate_run_time(const ProgramSource& program, const Machine& machine) {
    Interpreter interpreter(machine);
    interpreter.lines(program.starter);
    HoleSteps holes(interpreter, program);
    for_each_program_step(program.path, holes);
    interpreter.lines(program.finisher);
    return interpreter.time();
}

std::string run_time_text(const RunTime& time) {
    const auto seconds = static_cast<long long>(std::llround(time.seconds));
    std::string text = "about ";
    if (seconds >= 3600) {
        text += std::to_string(seconds / 3600) + " h " + std::to_string(seconds / 60 % 60) + " min";
    } else if (seconds >= 60) {
        text += std::to_string(seconds / 60) + " min " + std::to_string(seconds % 60) + " s";
    } else {
        text += std::to_string(seconds) + " s";
    }
    if (time.stops > 0) {
        text += ", plus " + count_of(time.stops, "stop", "stops");
    }
    return text;
}

std::string run_time_line(const RunTime& time, const Machine& machine) {
    std::string line = "run time " + run_time_text(time);
    if (machine.name.empty()) {
        return line + " (estimated for a machine with X, Y and Z at 30 mm/s and 500 mm/s², "
                      "no LinuxCNC INI file given)";
    }
    return line + " (estimated for " + machine.name + ")";
}

} // namespace drillpath
