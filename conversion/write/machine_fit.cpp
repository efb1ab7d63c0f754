#include "write/machine_fit.h"

#include "common/comment_text.h"
#include "common/number_text.h"
#include "cut/move_lines.h"
#include "place/board_fit.h"

#include <cmath>

namespace drillpath {

namespace {

// A constant of the fit: enough digits for a micrometre on a metre-wide board.
std::string constant(double value) {
    return fixed_text(value, 7);
}

std::string r(std::size_t i, std::string_view field) {
    return "#<_drillpath_r" + std::to_string(i + 1) + "_" + std::string(field) + ">";
}

std::string off(std::size_t i) {
    return "#<_drillpath_off" + std::to_string(i + 1) + ">";
}

std::string m(std::size_t i, char axis) {
    return "#<_drillpath_m" + std::to_string(i + 1) + axis + ">";
}

// Where the fit puts the file's (x, y), as the program's expressions of the fit: "[… + dx]" for
// X, "[… + dy]" for Y; a vector (an arc's centre) is turned and scaled, not moved.
std::string fitted_x(const std::string& x, const std::string& y, bool moved = true) {
    return "[#<_drillpath_c> * " + x + " - #<_drillpath_s> * " + y +
           (moved ? " + #<_drillpath_dx>]" : "]");
}
std::string fitted_y(const std::string& x, const std::string& y, bool moved = true) {
    return "[#<_drillpath_s> * " + x + " + #<_drillpath_c> * " + y +
           (moved ? " + #<_drillpath_dy>]" : "]");
}

// The file's position of a reference as the program reads it.
Point written(Hole h) {
    return {std::stod(float_text(h.x)), std::stod(float_text(h.y))};
}

class Lines {
  public:
    explicit Lines(std::string& out) : out_(out) {}
    Lines& operator<<(std::string_view line) {
        out_ += line;
        out_ += "\r\n";
        return *this;
    }

  private:
    std::string& out_;
};

void add_reference_checks(Lines& out, std::size_t i, const Reference& ref) {
    const std::string n = std::to_string(i + 1);
    const std::string label = "R" + n + ", line " + literal_in_message(reference_name(ref));
    const std::string measure =
        "jog the drill over it and run o<drillpath_ref> call [" + n + "] in MDI";
    const std::string o = "o<drillpath_r" + n;
    out << o + "_missing> if [EXISTS[" + r(i, "machine_x") + "] EQ 0]"
        << comment_line("ABORT, " + label + ", is not measured: " + measure)
        << o + "_missing> endif";
    out << o + "_stale> if [" + r(i, "fresh") + " NE 1]"
        << comment_line("ABORT, " + label + ", is stale: it was used by an earlier run; " + measure)
        << o + "_stale> endif";
    // Since it was measured the program's origin has moved on the machine as far as the G5x and
    // G92 offsets have, in millimetres or in inches: the unit of the machine, which no
    // parameter tells. Anything else is a tool offset in X or Y that changed, which the
    // machine position of the spindle does not show.
    const std::string inch = float_text(static_cast<float>(InchRules.millimetres));
    out << "#<_drillpath_ox> = [#<_drillpath_origin_x> - " + r(i, "origin_x") + "]"
        << "#<_drillpath_oy> = [#<_drillpath_origin_y> - " + r(i, "origin_y") + "]"
        << "#<_drillpath_gx> = [#<_drillpath_offset_x> - " + r(i, "offset_x") + "]"
        << "#<_drillpath_gy> = [#<_drillpath_offset_y> - " + r(i, "offset_y") + "]"
        << "#<_drillpath_by_mm> = SQRT[[#<_drillpath_ox> - #<_drillpath_gx>] ** 2 + "
           "[#<_drillpath_oy> - #<_drillpath_gy>] ** 2]"
        << "#<_drillpath_by_inch> = SQRT[[#<_drillpath_ox> - " + inch +
               " * #<_drillpath_gx>] ** 2 + [#<_drillpath_oy> - " + inch +
               " * #<_drillpath_gy>] ** 2]"
        << o + "_tool> if [[#<_drillpath_by_mm> GT 0.001] AND [#<_drillpath_by_inch> GT 0.001]]"
        << comment_line("ABORT, " + label + ", was measured under another tool offset in X or Y: " +
                        measure + " with the tool the program starts with")
        << o + "_tool> endif";
    // The machine position in this program's coordinates, under the offsets in force now: the
    // program's own position and the machine's differ by just those offsets, in the program's
    // unit.
    out << "#<_drillpath_ax> = [" + r(i, "machine_x") + " / #<_drillpath_mm> - #<_abs_x>]"
        << "#<_drillpath_ay> = [" + r(i, "machine_y") + " / #<_drillpath_mm> - #<_abs_y>]"
        << m(i, 'x') + " = [#<_x> + #<_drillpath_wc> * #<_drillpath_ax> + #<_drillpath_ws> * "
                       "#<_drillpath_ay>]"
        << m(i, 'y') + " = [#<_y> - #<_drillpath_ws> * #<_drillpath_ax> + #<_drillpath_wc> * "
                       "#<_drillpath_ay>]";
}

void add_blunder_check(Lines& out, const MachineFit& fit, const std::vector<Point>& file) {
    // A legacy list's numbers have no unit to name.
    const std::string unit = fit.unit ? " " + std::string(unit_symbol(*fit.unit)) : "";
    const std::string tolerance = constant(fit.tolerance);
    if (fit.scale) {
        out << "o<drillpath_scale> if [ABS[#<_drillpath_scale> - 1] GT " + constant(ScaleLimit) +
                   "]"
            << comment_line(
                   "ABORT, the fitted scale #<_drillpath_scale> is beyond the 1 percent that "
                   "toner or film shrink explains: another hole, or the wrong board")
            << "o<drillpath_scale> endif";
    }
    if (file.size() == 2) {
        if (fit.scale) {
            return;
        }
        const double dx = file[1].x - file[0].x;
        const double dy = file[1].y - file[0].y;
        const std::string in_file = constant(std::sqrt(dx * dx + dy * dy));
        out << "#<_drillpath_apart> = [SQRT[[" + m(1, 'x') + " - " + m(0, 'x') + "] ** 2 + [" +
                   m(1, 'y') + " - " + m(0, 'y') + "] ** 2] - " + in_file + "]"
            << "o<drillpath_apart> if [#<_drillpath_apart> GT " + tolerance + "]"
            << comment_line("ABORT, R2 is #<_drillpath_apart>" + unit +
                            " farther from R1 than in the file's " +
                            fixed_text(std::stod(in_file), 2) + unit +
                            ": another hole, or a scale, --align-scale")
            << "o<drillpath_apart> endif"
            << "o<drillpath_near> if [#<_drillpath_apart> LT -" + tolerance + "]"
            << "#<_drillpath_apart> = [0 - #<_drillpath_apart>]"
            << comment_line("ABORT, R2 is #<_drillpath_apart>" + unit +
                            " nearer to R1 than in the file's " +
                            fixed_text(std::stod(in_file), 2) + unit +
                            ": another hole, or a scale, --align-scale")
            << "o<drillpath_near> endif";
        return;
    }
    // Each residual, then a stop that names the worst.
    for (std::size_t i = 0; i < file.size(); ++i) {
        const std::string x = constant(file[i].x);
        const std::string y = constant(file[i].y);
        out << "#<_drillpath_fx> = " + fitted_x(x, y) << "#<_drillpath_fy> = " + fitted_y(x, y)
            << off(i) + " = [SQRT[[" + m(i, 'x') + " - #<_drillpath_fx>] ** 2 + [" + m(i, 'y') +
                   " - #<_drillpath_fy>] ** 2]]";
    }
    out << "#<_drillpath_worst> = " + off(0);
    for (std::size_t i = 1; i < file.size(); ++i) {
        out << "#<_drillpath_worst> = [[" + off(i) + " GT #<_drillpath_worst>] * " + off(i) +
                   " + [" + off(i) + " LE #<_drillpath_worst>] * #<_drillpath_worst>]";
    }
    for (std::size_t i = 0; i < file.size(); ++i) {
        const std::string n = std::to_string(i + 1);
        out << "o<drillpath_r" + n + "_off> if [[" + off(i) + " GT " + tolerance + "] AND [" +
                   off(i) + " EQ #<_drillpath_worst>]]"
            << comment_line("ABORT, R" + n + " lies " + off(i) + unit +
                            " from where the fit of the references puts it, tolerance " +
                            fixed_text(fit.tolerance, 4) + unit +
                            ": another hole, a scale, --align-scale, or a mirrored board, --mirror")
            << "o<drillpath_r" + n + "_off> endif";
    }
}

} // namespace

void add_machine_fit(ProgramText& text, const MachineFit& fit) {
    Lines out(text.generated);
    std::vector<Point> file;
    for (const Reference& ref : fit.references) {
        file.push_back(written(ref.placed));
    }
    const std::size_t count = file.size();
    out << comment_line("Fitted to the board at the machine: " + std::to_string(count) +
                        " references, each set with o<drillpath_ref> call [n] in MDI");
    for (std::size_t i = 0; i < count; ++i) {
        out << comment_line(
            "R" + std::to_string(i + 1) + ": line " + reference_name(fit.references[i]) + ", X" +
            float_text(fit.references[i].placed.x) + " Y" + float_text(fit.references[i].placed.y));
    }
    out << "o<drillpath_measured> if [#<_task> EQ 0]"
        << comment_line("The screen's preview: the holes where the file places them");
    for (std::size_t i = 0; i < count; ++i) {
        out << m(i, 'x') + " = " + float_text(fit.references[i].placed.x)
            << m(i, 'y') + " = " + float_text(fit.references[i].placed.y);
    }
    out << "o<drillpath_measured> else"
        << "#<_drillpath_mm> = 1"
        << "o<drillpath_inch> if [#<_metric> EQ 0]"
        << "#<_drillpath_mm> = " + float_text(static_cast<float>(InchRules.millimetres))
        << "o<drillpath_inch> endif"
        // The coordinate system in force, as o<drillpath_ref> keeps it: its turn (G10 L2 R, #5230
        // for G54), its G5x and G92 offsets turned with it in the machine's unit, and where they
        // put the program's origin on the machine, in millimetres.
        << "#<_drillpath_wc> = COS[#[5230 + 20 * [#5220 - 1]]]"
        << "#<_drillpath_ws> = SIN[#[5230 + 20 * [#5220 - 1]]]"
        << "#<_drillpath_offset_x> = [#<_drillpath_wc> * #5211 * #5210 - #<_drillpath_ws> * "
           "#5212 * #5210 + #[5221 + 20 * [#5220 - 1]]]"
        << "#<_drillpath_offset_y> = [#<_drillpath_ws> * #5211 * #5210 + #<_drillpath_wc> * "
           "#5212 * #5210 + #[5222 + 20 * [#5220 - 1]]]"
        << "#<_drillpath_origin_x> = [[#<_abs_x> - #<_drillpath_wc> * #<_x> + #<_drillpath_ws> "
           "* #<_y>] * #<_drillpath_mm>]"
        << "#<_drillpath_origin_y> = [[#<_abs_y> - #<_drillpath_ws> * #<_x> - #<_drillpath_wc> "
           "* #<_y>] * #<_drillpath_mm>]";
    for (std::size_t i = 0; i < count; ++i) {
        add_reference_checks(out, i, fit.references[i]);
    }
    out << "o<drillpath_measured> endif";

    // The same closed form as on the PC: both centres matched, then the turn (and scale). One
    // term a line: the interpreter reads lines of at most 255 characters.
    const Point pc = centre_of(file);
    double spread = 0;
    const std::string n = std::to_string(count);
    out << "#<_drillpath_qx> = 0"
        << "#<_drillpath_qy> = 0";
    for (std::size_t i = 0; i < count; ++i) {
        out << "#<_drillpath_qx> = [#<_drillpath_qx> + " + m(i, 'x') + " / " + n + "]"
            << "#<_drillpath_qy> = [#<_drillpath_qy> + " + m(i, 'y') + " / " + n + "]";
    }
    out << "#<_drillpath_along> = 0"
        << "#<_drillpath_across> = 0";
    for (std::size_t i = 0; i < count; ++i) {
        const double px = file[i].x - pc.x;
        const double py = file[i].y - pc.y;
        spread += px * px + py * py;
        const std::string dqx = "[" + m(i, 'x') + " - #<_drillpath_qx>]";
        const std::string dqy = "[" + m(i, 'y') + " - #<_drillpath_qy>]";
        out << "#<_drillpath_along> = [#<_drillpath_along> + " + constant(px) + " * " + dqx +
                   " + " + constant(py) + " * " + dqy + "]"
            << "#<_drillpath_across> = [#<_drillpath_across> + " + constant(px) + " * " + dqy +
                   " - " + constant(py) + " * " + dqx + "]";
    }
    out << "#<_drillpath_turn> = ATAN[#<_drillpath_across>]/[#<_drillpath_along>]";
    if (fit.scale) {
        out << "#<_drillpath_scale> = [SQRT[#<_drillpath_along> ** 2 + #<_drillpath_across> ** "
               "2] / " +
                   constant(spread) + "]";
    } else {
        out << "#<_drillpath_scale> = 1";
    }
    out << "#<_drillpath_c> = [#<_drillpath_scale> * COS[#<_drillpath_turn>]]"
        << "#<_drillpath_s> = [#<_drillpath_scale> * SIN[#<_drillpath_turn>]]"
        << "#<_drillpath_dx> = [#<_drillpath_qx> - [#<_drillpath_c> * " + constant(pc.x) +
               " - #<_drillpath_s> * " + constant(pc.y) + "]]"
        << "#<_drillpath_dy> = [#<_drillpath_qy> - [#<_drillpath_s> * " + constant(pc.x) +
               " + #<_drillpath_c> * " + constant(pc.y) + "]]";
    add_blunder_check(out, fit, file);
    out << comment_line("DEBUG, drillpath: turned #<_drillpath_turn> degrees, moved "
                        "X#<_drillpath_dx> Y#<_drillpath_dy>, scale #<_drillpath_scale>")
        << "";
}

void append_fitted_coordinate_line(std::string& out, Hole at) {
    const std::string x = float_text(at.x);
    const std::string y = float_text(at.y);
    out += "X" + fitted_x(x, y) + " Y" + fitted_y(x, y) + "\r\n";
}

std::vector<std::string> fitted_move_lines(const ToolPath& path, LengthUnit unit) {
    const std::vector<MoveWords> moves = move_words(path, unit);
    std::vector<std::string> fitted;
    fitted.reserve(moves.size() * 5);
    for (const MoveWords& words : moves) {
        fitted.push_back("#<_drillpath_mx> = " + fitted_x(words.x, words.y));
        fitted.push_back("#<_drillpath_my> = " + fitted_y(words.x, words.y));
        std::string move = std::string(words.code) + " X#<_drillpath_mx> Y#<_drillpath_my>";
        if (!words.i.empty()) {
            fitted.push_back("#<_drillpath_mi> = " + fitted_x(words.i, words.j, false));
            fitted.push_back("#<_drillpath_mj> = " + fitted_y(words.i, words.j, false));
            move += " I#<_drillpath_mi> J#<_drillpath_mj>";
        }
        fitted.push_back(std::move(move));
    }
    return fitted;
}

void add_machine_fit_end(ProgramText& text, const MachineFit& fit) {
    Lines out(text.generated);
    out << comment_line("The references are used: the next board needs new ones");
    for (std::size_t i = 0; i < fit.references.size(); ++i) {
        out << r(i, "fresh") + " = 0";
    }
}

} // namespace drillpath
