#include "estimate/run_time.h"

#include "common/gcode_text.h"
#include "common/number_text.h"
#include "common/text_lines.h"
#include "estimate/machine.h"
#include "estimate/move_shape.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace drillpath {

namespace {

constexpr double MillimetresAnInch = rules_of(LengthUnit::Inch).millimetres;
constexpr double Unlimited = std::numeric_limits<double>::infinity();

// A line of the program as its words: comments and blanks out, letters in upper case.
struct Word {
    char letter;
    double value;
};

// The number that begins at `first` and its end, or nothing. Plain decimals ("-12.5", "0.25",
// as programs write them) are read here; longer ones by from_chars, which is slow a call. An "E"
// is a word of its own in G-code, never an exponent.
std::optional<std::pair<double, const char*>> number_at(const char* first, const char* last) {
    const char* p = first;
    const bool negative = p != last && *p == '-';
    p += negative;
    std::uint64_t digits = 0;
    int count = 0;
    int fraction = -1;
    for (; p != last; ++p) {
        if (*p == '.' && fraction < 0) {
            fraction = 0;
        } else if (*p >= '0' && *p <= '9') {
            digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
            ++count;
            fraction += fraction >= 0;
        } else {
            break;
        }
    }
    if (count == 0) {
        return std::nullopt;
    }
    if (count > 15) {
        double value = 0;
        const auto [end, error] = std::from_chars(first, p, value);
        if (error != std::errc() || !std::isfinite(value)) {
            return std::nullopt;
        }
        return std::pair{value, end};
    }
    constexpr std::array<double, 16> Powers = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double value = static_cast<double>(digits) / Powers[std::max(fraction, 0)];
    return std::pair{negative ? -value : value, p};
}

// Into `words`, through `packed`: both kept from line to line, so that a long program is read
// without an allocation a line.
void words_of(std::string_view line, std::string& packed, std::vector<Word>& words) {
    packed.clear();
    words.clear();
    append_words_text(line, packed);
    for (std::size_t i = 0; i < packed.size();) {
        const char letter = packed[i++];
        const char* first = packed.data() + i;
        const char* last = packed.data() + packed.size();
        if (first != last && *first == '+') {
            ++first;
        }
        const auto number = number_at(first, last);
        if (!number || letter < 'A' || letter > 'Z') {
            // Expressions, parameters and the like: a word the estimate does not follow.
            ++i;
            continue;
        }
        words.push_back({letter, number->first});
        i = static_cast<std::size_t>(number->second - packed.data());
    }
}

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

class Estimate {
  public:
    explicit Estimate(const Machine& machine)
        : machine_(machine), inches_(machine.unit == LengthUnit::Inch) {}

    RunTime operator()(std::string_view program) {
        TextLines lines(program);
        while (const auto line = lines.next()) {
            words_of(*line, packed_, words_);
            if (!block(words_)) {
                break;
            }
        }
        return time_;
    }

  private:
    // One line's words; false where the program ends.
    bool block(const std::vector<Word>& words) {
        std::array<std::optional<double>, 3> axes;
        std::array<std::optional<double>, 3> offsets; // I, J, K
        std::optional<double> radius;
        std::optional<double> p;
        bool dwells = false;
        bool tool_change = false;
        bool ends = false;
        for (const Word& w : words) {
            const int code = code_of(w.value);
            switch (w.letter) {
            case 'G':
                if (code == 0 || code == 1 || code == 2 || code == 3) {
                    motion_ = code;
                } else if (code == 4) {
                    dwells = true;
                } else if (code >= 17 && code <= 19) {
                    plane_ = static_cast<std::size_t>(code - 17);
                } else if (code == 20 || code == 21) {
                    inches_ = code == 20;
                } else if (code == 90 || code == 91) {
                    incremental_ = code == 91;
                } else if (is_code(w.value, 90.1) || is_code(w.value, 91.1)) {
                    absolute_centres_ = is_code(w.value, 90.1);
                }
                break;
            case 'M':
                if (code == 0 || code == 1 || code == 60) {
                    ++time_.stops;
                } else if (code == 6) {
                    tool_change = true;
                } else if (code == 2 || code == 30) {
                    ends = true;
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
                feed_ = w.value;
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
                move_to(*machine_.tool_change, Unlimited);
            }
        }
        if (dwells) {
            time_.seconds += std::max(0.0, p.value_or(0));
        } else if (std::any_of(axes.begin(), axes.end(), [](auto a) { return a.has_value(); })) {
            const double scale = to_machine();
            Position to = at_;
            for (std::size_t i = 0; i < to.size(); ++i) {
                if (axes[i]) {
                    to[i] = (incremental_ ? at_[i] : 0) + *axes[i] * scale;
                }
            }
            const double speed = motion_ == 0 ? Unlimited : feed_ / 60 * scale;
            const bool centred =
                std::any_of(offsets.begin(), offsets.end(), [](auto o) { return o.has_value(); });
            if ((motion_ == 2 || motion_ == 3) && (centred || radius)) {
                Arc arc = arc_in_plane(to, motion_ == 2, p);
                if (centred) {
                    for (std::size_t i = 0; i < offsets.size(); ++i) {
                        arc.centre[i] =
                            (absolute_centres_ ? 0 : at_[i]) + offsets[i].value_or(0) * scale;
                    }
                } else {
                    arc.centre = centre_by_radius(arc, *radius * scale);
                }
                timed(arc_shape(arc), speed);
            } else {
                timed(straight_shape(at_, to), speed);
            }
            at_ = to;
        }
        return !ends;
    }

    // An arc from here to `to` in the plane chosen (G17 X Y, G18 Z X, G19 Y Z), its centre
    // still to be set.
    Arc arc_in_plane(const Position& to, bool clockwise, std::optional<double> turns) const {
        constexpr std::array<std::pair<std::size_t, std::size_t>, 3> Planes = {
            std::pair{0, 1}, std::pair{2, 0}, std::pair{1, 2}};
        Arc arc;
        arc.from = at_;
        arc.to = to;
        arc.clockwise = clockwise;
        arc.turns = turns ? std::max(code_of(*turns), 1) : 1;
        std::tie(arc.first, arc.second) = Planes[plane_];
        return arc;
    }

    // Program units to the machine's.
    double to_machine() const {
        const bool machine_inches = machine_.unit == LengthUnit::Inch;
        return inches_ == machine_inches ? 1.0
               : inches_                 ? MillimetresAnInch
                                         : 1 / MillimetresAnInch;
    }

    void move_to(const Position& to, double speed) {
        timed(straight_shape(at_, to), speed);
        at_ = to;
    }

    // A move at most at `speed`, from standstill to standstill: the speed and acceleration
    // along it are what its slowest axis allows where it takes the largest share. In the
    // machine's unit.
    void timed(const MoveShape& shape, double speed) {
        if (!(shape.length > 0)) {
            return;
        }
        double velocity = std::min(speed, machine_.path_velocity.value_or(Unlimited));
        double acceleration = machine_.path_acceleration.value_or(Unlimited);
        for (std::size_t i = 0; i < shape.shares.size(); ++i) {
            if (shape.shares[i] > 0) {
                velocity = std::min(velocity, machine_.axes[i].velocity / shape.shares[i]);
                acceleration =
                    std::min(acceleration, machine_.axes[i].acceleration / shape.shares[i]);
            }
        }
        if (!(velocity > 0)) {
            return; // F0: LinuxCNC refuses the program; it takes no time here
        }
        // Up to speed and down again, or a triangle where the move is too short for it.
        const double length = shape.length;
        const double ramps = velocity * velocity / acceleration;
        time_.seconds += length >= ramps ? length / velocity + velocity / acceleration
                                         : 2 * std::sqrt(length / acceleration);
    }

    const Machine& machine_;
    RunTime time_;
    Position at_{}; // in the machine's unit
    int motion_ = 0;
    std::size_t plane_ = 0;         // G17
    bool absolute_centres_ = false; // G90.1; I, J and K from the start at G91.1
    double feed_ = 0;
    bool inches_; // the machine's unit until G20 or G21
    bool incremental_ = false;
    std::string packed_;
    std::vector<Word> words_;
};

} // namespace

RunTime estimate_run_time(std::string_view program, const Machine& machine) {
    return Estimate(machine)(program);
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
