#pragma once

#include "common/hole.h"
#include "estimate/line_words.h"
#include "estimate/machine.h"
#include "estimate/move_shape.h"
#include "estimate/run_time.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace drillpath {

/// Where a program's line starts from: what its move depends on.
struct ProgramState {
    Position at{}; ///< in the machine's unit
    int motion = 0;
    std::size_t plane = 0;         ///< G17
    bool absolute_centres = false; ///< G90.1; I, J and K from the start at G91.1
    double feed = 0;
    bool inches = false; ///< the machine's unit until G20 or G21
    bool incremental = false;
    bool ended = false;
};

/// Lines a program repeats, such as a snippet's after every hole, with what they did the last
/// time. Lines that name no X, Y or arc centre, and change no tool, move alike from wherever
/// they start in X and Y: where they start as the last time otherwise, they are not followed
/// word by word again.
class RepeatedLines {
  public:
    explicit RepeatedLines(const std::vector<std::string>& lines);

  private:
    friend class Interpreter;
    // What the lines did from a state: the time they added piece by piece, so that the sum
    // rounds as when they are followed word by word, and their stops.
    struct Memo {
        ProgramState from;
        ProgramState to;
        std::vector<double> seconds;
        std::size_t stops = 0;
    };
    LineWords words_;
    bool keep_x_y_ = true;
    std::optional<Memo> memo_;
};

/// Follows a program line by line as estimate_run_time tells, adding up its time. Once the
/// program has ended (M2, M30) nothing counts.
class Interpreter {
  public:
    explicit Interpreter(const Machine& machine);

    /// Lines of text.
    void text(std::string_view lines);
    void lines(const std::vector<std::string>& lines);
    /// Lines the program repeats, taken as the last time where that holds.
    void lines(RepeatedLines& lines);
    /// The coordinate line "X… Y…" of `at`, each number as float_text writes it.
    void position(Hole at);
    /// "M0".
    void pause();

    RunTime time() const { return time_; }

  private:
    void line(std::span<const Word> words);
    Arc arc_in_plane(const Position& to, bool clockwise, std::optional<double> turns) const;
    double to_machine() const;
    Position end_of(const std::array<std::optional<double>, 3>& axes, double scale) const;
    double speed(double scale) const;
    void straight(const Position& to, double speed);
    std::optional<double> move_seconds(const MoveShape& shape, double speed) const;
    void add(double seconds);
    double written(float value);

    const Machine machine_;
    RunTime time_;
    ProgramState state_;
    std::string packed_;
    std::vector<Word> words_;
    // The last straight move's lengths along X, Y and Z, its speed, and the time it added.
    std::array<double, 4> last_move_{-1, -1, -1, -1};
    std::optional<double> last_seconds_;
    // Where repeated lines put the time they add, the first time.
    std::vector<double>* recording_ = nullptr;
    // The values that the text of coordinates read lately gives, by their floats' bits plus
    // one (0: none): a board's holes share few coordinates.
    std::vector<std::pair<std::uint64_t, double>> written_;
};

} // namespace drillpath
