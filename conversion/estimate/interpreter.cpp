#include "estimate/interpreter.h"

#include "common/length_unit.h"
#include "common/number_text.h"
#include "common/text_lines.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>
#include <tuple>

namespace drillpath {

namespace {

constexpr double MillimetresAnInch = rules_of(LengthUnit::Inch).millimetres;
constexpr double Unlimited = std::numeric_limits<double>::infinity();

// One code of a word: G0 is 0, G91 91, M6 6; -1 for G38.2 and other codes with decimals, and
// for numbers no code has.
int code_of(double value) {
    const double whole = std::round(value);
    return std::fabs(value - whole) < 1e-6 && std::fabs(whole) < 1000 ? static_cast<int>(whole)
                                                                      : -1;
}

// A code with decimals: G90.1, G91.1.
bool is_code(double value, double code) {
    return std::fabs(value - code) < 1e-6;
}

bool same_bits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// Alike but for where they are in X and Y.
bool alike_but_x_y(const ProgramState& a, const ProgramState& b) {
    return same_bits(a.at[2], b.at[2]) && same_bits(a.feed, b.feed) && a.motion == b.motion &&
           a.plane == b.plane && a.absolute_centres == b.absolute_centres && a.inches == b.inches &&
           a.incremental == b.incremental && a.ended == b.ended;
}

constexpr std::size_t WrittenBits = 10;

} // namespace

RepeatedLines::RepeatedLines(const std::vector<std::string>& lines) : words_(lines) {
    for (std::size_t i = 0; i < words_.size(); ++i) {
        for (const Word& w : words_.line(i)) {
            const bool moves_x_y = w.letter == 'X' || w.letter == 'Y' || w.letter == 'I' ||
                                   w.letter == 'J' || w.letter == 'K' || w.letter == 'R';
            if (moves_x_y || (w.letter == 'M' && code_of(w.value) == 6)) {
                keep_x_y_ = false;
            }
        }
    }
}

Interpreter::Interpreter(const Machine& machine)
    : machine_(machine), written_(std::size_t{1} << WrittenBits) {
    state_.inches = machine.unit == LengthUnit::Inch;
}

void Interpreter::text(std::string_view lines) {
    TextLines all(lines);
    while (!state_.ended) {
        const auto next = all.next();
        if (!next) {
            break;
        }
        words_of(*next, packed_, words_);
        line(words_);
    }
}

void Interpreter::lines(const std::vector<std::string>& lines) {
    for (const std::string& next : lines) {
        words_of(next, packed_, words_);
        line(words_);
    }
}

void Interpreter::lines(RepeatedLines& repeated) {
    if (state_.ended) {
        return;
    }
    auto& memo = repeated.memo_;
    if (memo && alike_but_x_y(memo->from, state_)) {
        for (const double seconds : memo->seconds) {
            time_.seconds += seconds;
        }
        time_.stops += memo->stops;
        const Position at = state_.at;
        state_ = memo->to;
        state_.at[0] = at[0];
        state_.at[1] = at[1];
        return;
    }
    RepeatedLines::Memo next{state_, {}, {}, time_.stops};
    recording_ = &next.seconds;
    for (std::size_t i = 0; i < repeated.words_.size(); ++i) {
        line(repeated.words_.line(i));
    }
    recording_ = nullptr;
    if (repeated.keep_x_y_) {
        next.to = state_;
        next.stops = time_.stops - next.stops;
        memo = std::move(next);
    }
}

// As line() takes "X… Y…", without its words.
void Interpreter::position(Hole at) {
    if (state_.ended) {
        return;
    }
    const double scale = to_machine();
    straight(end_of({written(at.x), written(at.y), std::nullopt}, scale), speed(scale));
}

void Interpreter::pause() {
    constexpr std::array<Word, 1> words = {Word{'M', 0}};
    line(words);
}

void Interpreter::line(std::span<const Word> words) {
    if (state_.ended) {
        return;
    }
    std::array<std::optional<double>, 3> axes;
    std::array<std::optional<double>, 3> offsets; // I, J, K
    std::optional<double> radius;
    std::optional<double> p;
    bool dwells = false;
    bool tool_change = false;
    for (const Word& w : words) {
        const int code = code_of(w.value);
        switch (w.letter) {
        case 'G':
            if (code == 0 || code == 1 || code == 2 || code == 3) {
                state_.motion = code;
            } else if (code == 4) {
                dwells = true;
            } else if (code >= 17 && code <= 19) {
                state_.plane = static_cast<std::size_t>(code - 17);
            } else if (code == 20 || code == 21) {
                state_.inches = code == 20;
            } else if (code == 90 || code == 91) {
                state_.incremental = code == 91;
            } else if (is_code(w.value, 90.1) || is_code(w.value, 91.1)) {
                state_.absolute_centres = is_code(w.value, 90.1);
            }
            break;
        case 'M':
            if (code == 0 || code == 1 || code == 60) {
                ++time_.stops;
            } else if (code == 6) {
                tool_change = true;
            } else if (code == 2 || code == 30) {
                state_.ended = true;
            }
            break;
        case 'X':
        case 'Y':
        case 'Z':
            axes[static_cast<std::size_t>(w.letter - 'X')] = w.value;
            break;
        case 'I':
        case 'J':
        case 'K':
            offsets[static_cast<std::size_t>(w.letter - 'I')] = w.value;
            break;
        case 'R':
            radius = w.value;
            break;
        case 'F':
            state_.feed = w.value;
            break;
        case 'P':
            p = w.value;
            break;
        default:
            break;
        }
    }
    // In LinuxCNC's order: the tool change, the dwell, the move.
    if (tool_change) {
        ++time_.stops;
        if (machine_.tool_change) {
            straight(*machine_.tool_change, Unlimited);
        }
    }
    if (dwells) {
        add(std::max(0.0, p.value_or(0)));
        return;
    }
    if (std::none_of(axes.begin(), axes.end(), [](auto a) { return a.has_value(); })) {
        return;
    }
    const double scale = to_machine();
    const Position to = end_of(axes, scale);
    const int motion = state_.motion;
    const bool centred =
        std::any_of(offsets.begin(), offsets.end(), [](auto o) { return o.has_value(); });
    if ((motion == 2 || motion == 3) && (centred || radius)) {
        Arc arc = arc_in_plane(to, motion == 2, p);
        if (centred) {
            for (std::size_t i = 0; i < offsets.size(); ++i) {
                arc.centre[i] =
                    (state_.absolute_centres ? 0 : state_.at[i]) + offsets[i].value_or(0) * scale;
            }
        } else {
            arc.centre = centre_by_radius(arc, *radius * scale);
        }
        if (const auto seconds = move_seconds(arc_shape(arc), speed(scale))) {
            add(*seconds);
        }
        state_.at = to;
    } else {
        straight(to, speed(scale));
    }
}

// Where the axes given take the tool, in the machine's unit; `scale` from the program's.
Position Interpreter::end_of(const std::array<std::optional<double>, 3>& axes, double scale) const {
    Position to = state_.at;
    for (std::size_t i = 0; i < to.size(); ++i) {
        if (axes[i]) {
            to[i] = (state_.incremental ? state_.at[i] : 0) + *axes[i] * scale;
        }
    }
    return to;
}

double Interpreter::speed(double scale) const {
    return state_.motion == 0 ? Unlimited : state_.feed / 60 * scale;
}

// An arc from here to `to` in the plane chosen (G17 X Y, G18 Z X, G19 Y Z), its centre still to
// be set.
Arc Interpreter::arc_in_plane(const Position& to, bool clockwise,
                              std::optional<double> turns) const {
    constexpr std::array<std::pair<std::size_t, std::size_t>, 3> Planes = {
        std::pair{0, 1}, std::pair{2, 0}, std::pair{1, 2}};
    Arc arc;
    arc.from = state_.at;
    arc.to = to;
    arc.clockwise = clockwise;
    arc.turns = turns ? std::max(code_of(*turns), 1) : 1;
    std::tie(arc.first, arc.second) = Planes[state_.plane];
    return arc;
}

// Program units to the machine's.
double Interpreter::to_machine() const {
    const bool machine_inches = machine_.unit == LengthUnit::Inch;
    return state_.inches == machine_inches ? 1.0
           : state_.inches                 ? MillimetresAnInch
                                           : 1 / MillimetresAnInch;
}

// A board's holes are mostly a few steps apart: a move as long as the one before takes its
// time without working it out again.
void Interpreter::straight(const Position& to, double speed) {
    const Position& from = state_.at;
    const std::array<double, 4> move = {std::fabs(to[0] - from[0]), std::fabs(to[1] - from[1]),
                                        std::fabs(to[2] - from[2]), speed};
    if (move != last_move_) {
        last_move_ = move;
        last_seconds_ = move_seconds(straight_shape({move[0], move[1], move[2]}), speed);
    }
    if (last_seconds_) {
        add(*last_seconds_);
    }
    state_.at = to;
}

// A move at most at `speed`, from standstill to standstill: the speed and acceleration along it
// are what its slowest axis allows where it takes the largest share. In the machine's unit;
// nothing for a move that takes no time.
std::optional<double> Interpreter::move_seconds(const MoveShape& shape, double speed) const {
    if (!(shape.length > 0)) {
        return std::nullopt;
    }
    double velocity = std::min(speed, machine_.path_velocity.value_or(Unlimited));
    double acceleration = machine_.path_acceleration.value_or(Unlimited);
    for (std::size_t i = 0; i < shape.shares.size(); ++i) {
        if (shape.shares[i] > 0) {
            velocity = std::min(velocity, machine_.axes[i].velocity / shape.shares[i]);
            acceleration = std::min(acceleration, machine_.axes[i].acceleration / shape.shares[i]);
        }
    }
    if (!(velocity > 0)) {
        return std::nullopt; // F0: LinuxCNC refuses the program; it takes no time here
    }
    // Up to speed and down again, or a triangle where the move is too short for it.
    const double length = shape.length;
    const double ramps = velocity * velocity / acceleration;
    return length >= ramps ? length / velocity + velocity / acceleration
                           : 2 * std::sqrt(length / acceleration);
}

void Interpreter::add(double seconds) {
    time_.seconds += seconds;
    if (recording_ != nullptr) {
        recording_->push_back(seconds);
    }
}

double Interpreter::written(float value) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    auto& known = written_[(bits * 2654435761u) >> (32 - WrittenBits)];
    if (known.first != std::uint64_t{bits} + 1) {
        known = {std::uint64_t{bits} + 1, written_value(value)};
    }
    return known.second;
}

} // namespace drillpath
