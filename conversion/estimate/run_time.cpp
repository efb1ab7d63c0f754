#include "estimate/run_time.h"

#include "common/drill_path.h"
#include "common/number_text.h"
#include "cut/move_lines.h"
#include "estimate/interpreter.h"
#include "estimate/machine.h"
#include "write/program_writer.h"
#include "write/snippets.h"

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
        program_.lines(tool_change_lines(source_.tool_change, tool, next, source_.path.unit));
    }
    void drill(std::size_t, Hole at) {
        program_.position(at);
        program_.lines(drill_);
    }
    void mill(std::size_t, Hole at, const Cut& cut) {
        program_.position(at);
        program_.lines(before_path_);
        program_.lines(move_lines(cut.path, unit_));
        program_.lines(after_path_);
    }

  private:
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
