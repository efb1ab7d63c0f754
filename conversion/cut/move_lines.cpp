#include "cut/move_lines.h"

#include "common/conversion_error.h"
#include "common/number_text.h"
#include "cut/plane.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace drillpath {

using namespace plane;

namespace {

// A number as the program writes it, and the value the controller reads back from that text.
struct Written {
    std::string text;
    double value = 0;
};

Written written(double value) {
    const auto single = to_single(value);
    if (!single) {
        throw ConversionError(ErrorKind::Overflow, "a milled cut",
                              "a coordinate beyond the range of numbers");
    }
    Written out{float_text(*single), 0};
    std::from_chars(out.text.data(), out.text.data() + out.text.size(), out.value);
    return out;
}

// "G1 X… Y…", "G2 X… Y… I… J…", without F.
std::string move_line(const MoveWords& words) {
    std::string line = std::string(words.code) + " X" + words.x + " Y" + words.y;
    if (!words.i.empty()) {
        line += " I" + words.i + " J" + words.j;
    }
    return line;
}

class MoveWriter {
  public:
    MoveWriter(Point start, LengthUnit unit)
        : ideal_(start), tolerance_(rules_of(unit).arc_radii), grain_(rules_of(unit).centre_grain),
          least_radius_(rules_of(unit).least_arc_radius) {
        const Written x = written(start.x);
        const Written y = written(start.y);
        at_ = {x.value, y.value};
    }

    void add(const Move& move) {
        if (move.kind == MoveKind::Line) {
            line(move.to);
            return;
        }
        const Point centre = ideal_ + move.centre;
        if (move.to != ideal_) {
            arc(move.to, centre, move.kind);
        } else if (length(move.centre) > 0) {
            arc(centre + (centre - ideal_), centre, move.kind);
            arc(move.to, centre, move.kind);
        }
    }

    std::vector<MoveWords> take() { return std::move(moves_); }

  private:
    void line(Point to) {
        const Written x = written(to.x);
        const Written y = written(to.y);
        ideal_ = to;
        if (Point{x.value, y.value} == at_) {
            return;
        }
        at_ = {x.value, y.value};
        moves_.push_back({"G1", x.text, y.text, {}, {}});
    }

    void arc(Point to, Point centre, MoveKind kind) {
        const bool clockwise = kind == MoveKind::ClockwiseArc;
        const Written x = written(to.x);
        const Written y = written(to.y);
        const Point end{x.value, y.value};
        if (end == at_) {
            ideal_ = to;
            return;
        }
        const Point middle = (at_ + end) * 0.5;
        const Point across = left_of(unit(end - at_));
        const Point placed = middle + across * dot(centre - middle, across);
        const Written i = written(std::round((placed.x - at_.x) / grain_) * grain_);
        const Written j = written(std::round((placed.y - at_.y) / grain_) * grain_);
        const Point read_centre = at_ + Point{i.value, j.value};
        const double from_radius = length(at_ - read_centre);
        const double to_radius = length(end - read_centre);
        if (std::min(from_radius, to_radius) < least_radius_) {
            // Within so small a circle the chord is as good as the arc.
            line(to);
            return;
        }
        MoveWords words{clockwise ? "G2" : "G3", x.text, y.text, i.text, j.text};
        const double differ = std::fabs(from_radius - to_radius);
        if (differ > tolerance_) {
            throw ConversionError(ErrorKind::Overflow, quoted_excerpt(move_line(words)),
                                  "an arc too large for seven digits: its radii at its ends "
                                  "would differ by " +
                                      fixed_text(differ, 6));
        }
        ideal_ = to;
        at_ = end;
        moves_.push_back(std::move(words));
    }

    Point ideal_; ///< where the path is, exactly
    Point at_;    ///< where the controller is, as the text wrote it
    double tolerance_;
    double grain_; ///< of the centre offsets, far below the tolerance, so that no noise is written
    double least_radius_;
    std::vector<MoveWords> moves_;
};

} // namespace

std::vector<MoveWords> move_words(const ToolPath& path, LengthUnit unit) {
    MoveWriter writer(path.start, unit);
    for (const Move& move : path.moves) {
        writer.add(move);
    }
    return writer.take();
}

std::vector<std::string> move_lines(const ToolPath& path, LengthUnit unit) {
    const std::vector<MoveWords> moves = move_words(path, unit);
    std::vector<std::string> lines;
    lines.reserve(moves.size());
    for (const MoveWords& words : moves) {
        lines.push_back(move_line(words));
    }
    return lines;
}

std::size_t move_line_count(const ToolPath& path) {
    std::size_t lines = 0;
    Point at = path.start;
    for (const Move& move : path.moves) {
        lines += move.kind != MoveKind::Line && move.to == at ? 2 : 1;
        at = move.to;
    }
    return lines;
}

ConversionError too_long_program(const std::string& place, const std::string& what,
                                 std::size_t lines, std::size_t most) {
    return ConversionError(ErrorKind::InvalidArgument, place,
                           what + " " + std::to_string(lines) + " lines, more than the " +
                               std::to_string(most) +
                               " a program may have: list a wider mill in Bits.cfg, or make the "
                               "board's holes and cuts in more than one program");
}

} // namespace drillpath
