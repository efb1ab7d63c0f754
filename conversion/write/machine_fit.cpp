#include "write/machine_fit.h"

#include "common/comment_text.h"
#include "common/number_text.h"
#include "cut/move_lines.h"
#include "place/board_fit.h"
#include "place/reference_order.h"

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

std::string m(std::size_t i, char axis) {
    return "#<_drillpath_m" + std::to_string(i + 1) + axis + ">";
}

// A parameter of the fit named `prefix`: the program's own fit has none; the checks' fits of
// other orders and of the references but one have theirs.
std::string f(std::string_view prefix, std::string_view name) {
    return "#<_drillpath_" + std::string(prefix) + std::string(name) + ">";
}

// Where the fit puts the file's (x, y), as the program's expressions of the fit: "[… + dx]" for
// X, "[… + dy]" for Y; a vector (an arc's centre) is turned and scaled, not moved.
std::string fitted_x(const std::string& x, const std::string& y, bool moved = true,
                     std::string_view p = "") {
    return "[" + f(p, "c") + " * " + x + " - " + f(p, "s") + " * " + y +
           (moved ? " + " + f(p, "dx") + "]" : "]");
}
std::string fitted_y(const std::string& x, const std::string& y, bool moved = true,
                     std::string_view p = "") {
    return "[" + f(p, "s") + " * " + x + " + " + f(p, "c") + " * " + y +
           (moved ? " + " + f(p, "dy") + "]" : "]");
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
    out << o + "_stale> if [" + r(i, "ready") + " NE 1]"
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

// The references that a fit takes: the file's positions and, for each, which measured one.
struct Taken {
    std::vector<Point> file;
    std::vector<std::size_t> measured;
};

Taken all_taken(const std::vector<Point>& file, const ReferenceOrder& order) {
    return {file, order};
}

ReferenceOrder identity(std::size_t n) {
    ReferenceOrder order(n);
    for (std::size_t i = 0; i < n; ++i) {
        order[i] = i;
    }
    return order;
}

Taken all_but(const std::vector<Point>& file, std::size_t left_out) {
    Taken taken;
    for (std::size_t i = 0; i < file.size(); ++i) {
        if (i != left_out) {
            taken.file.push_back(file[i]);
            taken.measured.push_back(i);
        }
    }
    return taken;
}

// The same closed form as on the PC, as parameters named `p`: both centres matched, then the
// turn (and scale). One term a line: the interpreter reads lines of at most 255 characters.
void add_fit(Lines& out, const Taken& taken, bool scale, std::string_view p) {
    const Point pc = centre_of(taken.file);
    const std::size_t count = taken.file.size();
    const std::string n = std::to_string(count);
    out << f(p, "qx") + " = 0" << f(p, "qy") + " = 0";
    for (const std::size_t i : taken.measured) {
        out << f(p, "qx") + " = [" + f(p, "qx") + " + " + m(i, 'x') + " / " + n + "]"
            << f(p, "qy") + " = [" + f(p, "qy") + " + " + m(i, 'y') + " / " + n + "]";
    }
    out << f(p, "along") + " = 0" << f(p, "across") + " = 0";
    double spread = 0;
    for (std::size_t k = 0; k < count; ++k) {
        const double px = taken.file[k].x - pc.x;
        const double py = taken.file[k].y - pc.y;
        spread += px * px + py * py;
        const std::size_t i = taken.measured[k];
        const std::string dqx = "[" + m(i, 'x') + " - " + f(p, "qx") + "]";
        const std::string dqy = "[" + m(i, 'y') + " - " + f(p, "qy") + "]";
        out << f(p, "along") + " = [" + f(p, "along") + " + " + constant(px) + " * " + dqx + " + " +
                   constant(py) + " * " + dqy + "]"
            << f(p, "across") + " = [" + f(p, "across") + " + " + constant(px) + " * " + dqy +
                   " - " + constant(py) + " * " + dqx + "]";
    }
    out << f(p, "turn") + " = ATAN[" + f(p, "across") + "]/[" + f(p, "along") + "]";
    if (scale) {
        out << f(p, "scale") + " = [SQRT[" + f(p, "along") + " ** 2 + " + f(p, "across") +
                   " ** 2] / " + constant(spread) + "]";
    } else {
        out << f(p, "scale") + " = 1";
    }
    out << f(p, "c") + " = [" + f(p, "scale") + " * COS[" + f(p, "turn") + "]]"
        << f(p, "s") + " = [" + f(p, "scale") + " * SIN[" + f(p, "turn") + "]]"
        << f(p, "dx") + " = [" + f(p, "qx") + " - [" + f(p, "c") + " * " + constant(pc.x) + " - " +
               f(p, "s") + " * " + constant(pc.y) + "]]"
        << f(p, "dy") + " = [" + f(p, "qy") + " - [" + f(p, "s") + " * " + constant(pc.x) + " + " +
               f(p, "c") + " * " + constant(pc.y) + "]]";
}

// How far the measured position `i` lies from where fit `p` puts the file's `at`, as
// parameter `name`.
void add_residual(Lines& out, std::string_view p, Point at, std::size_t i,
                  const std::string& name) {
    const std::string x = constant(at.x);
    const std::string y = constant(at.y);
    out << f(p, "fx") + " = " + fitted_x(x, y, true, p)
        << f(p, "fy") + " = " + fitted_y(x, y, true, p)
        << name + " = [SQRT[[" + m(i, 'x') + " - " + f(p, "fx") + "] ** 2 + [" + m(i, 'y') + " - " +
               f(p, "fy") + "] ** 2]]";
}

// #<_drillpath_{p}worst>: the largest residual of fit `p`.
void add_worst(Lines& out, const Taken& taken, std::string_view p) {
    const std::string worst = f(p, "worst");
    const std::string r = f(p, "r");
    out << worst + " = 0";
    for (std::size_t k = 0; k < taken.file.size(); ++k) {
        add_residual(out, p, taken.file[k], taken.measured[k], r);
        out << worst + " = [[" + r + " GT " + worst + "] * " + r + " + [" + r + " LE " + worst +
                   "] * " + worst + "]";
    }
}

// The condition that fit `p` holds within the tolerance (and the scale within its limit), as on
// the PC. Its worst residual is, for 2 references, how far their distance is off (none with a
// scale, which takes it up).
std::string fits_condition(const MachineFit& fit, std::string_view p) {
    std::string condition = "[" + f(p, "worst") + " LE " + constant(fit.tolerance) + "]";
    if (fit.scale) {
        condition += " AND [ABS[" + f(p, "scale") + " - 1] LE " + constant(ScaleLimit) + "]";
    }
    return condition;
}

std::string within_turn(const MachineFit& fit, std::string_view p) {
    return "[ABS[" + f(p, "turn") + "] LE " + constant(fit.max_turn) + "]";
}

std::string unit_word(const MachineFit& fit) {
    // A legacy list's numbers have no unit to name.
    return fit.unit ? " " + std::string(unit_symbol(*fit.unit)) : "";
}

std::string tolerance_words(const MachineFit& fit) {
    return "tolerance " + fixed_text(fit.tolerance, 4) + unit_word(fit);
}

void add_scale_check(Lines& out, const MachineFit& fit) {
    if (!fit.scale) {
        return;
    }
    out << "o<drillpath_scale> if [ABS[#<_drillpath_scale> - 1] GT " + constant(ScaleLimit) + "]"
        << comment_line("ABORT, the fitted scale #<_drillpath_scale> is beyond the 1 percent that "
                        "toner or film shrink explains: another hole, or the wrong board")
        << "o<drillpath_scale> endif";
}

// Of 2 references, the distance between measured `a` and `b` less the file's, as `name`.
void add_apart(Lines& out, const Taken& pair, const std::string& name) {
    const std::size_t a = pair.measured[0];
    const std::size_t b = pair.measured[1];
    const double in_file =
        std::hypot(pair.file[1].x - pair.file[0].x, pair.file[1].y - pair.file[0].y);
    out << name + " = [SQRT[[" + m(b, 'x') + " - " + m(a, 'x') + "] ** 2 + [" + m(b, 'y') + " - " +
               m(a, 'y') + "] ** 2] - " + constant(in_file) + "]";
}

// The worst residual of fit `p` of 2 references: how far their distance is off, nothing with a
// scale.
void add_pair_worst(Lines& out, const MachineFit& fit, const Taken& pair, std::string_view p) {
    if (fit.scale) {
        out << f(p, "worst") + " = 0";
        return;
    }
    add_apart(out, pair, f(p, "apart"));
    out << f(p, "worst") + " = ABS[" + f(p, "apart") + "]";
}

// A set alike by its distances fits in another order too, turned: each order it could pass for
// is fitted as well, and a fit of one within the turn limit stops the run. Not in the screen's
// preview, whose positions are the file's own.
void add_order_checks(Lines& out, const MachineFit& fit, const std::vector<Point>& file) {
    const auto alike = orders_alike(file, fit.scale, 3 * fit.tolerance);
    if (alike.empty()) {
        return;
    }
    const std::string limit = fixed_text(fit.max_turn, 0) + " degrees either way";
    out << "o<drillpath_orders> if [#<_task> NE 0]"
        << "#<_drillpath_fits> = [[" + fits_condition(fit, "") + "] AND " + within_turn(fit, "") +
               "]";
    for (std::size_t k = 0; k < alike.size(); ++k) {
        const std::string p = "o" + std::to_string(k + 1) + "_";
        const Taken taken = all_taken(file, alike[k]);
        add_fit(out, taken, fit.scale, p);
        if (file.size() == 2) {
            // Either way round, the same distance.
            out << f(p, "worst") + " = #<_drillpath_worst>";
        } else {
            add_worst(out, taken, p);
        }
        const std::string o = "o<drillpath_" + p;
        const std::string as = "ABORT, the positions fit the references taken as " +
                               order_text(alike[k]) + ", turned " + f(p, "turn") + " degrees";
        out << o + "fits> if [[" + fits_condition(fit, p) + "] AND " + within_turn(fit, p) + "]"
            << o + "both> if [#<_drillpath_fits>]"
            << comment_line(as +
                            ", as well as in their own order: these references are alike by "
                            "their distances and the turn limit of " +
                            limit +
                            " cannot tell which is which; choose references at unequal "
                            "distances, --align-holes, or a smaller --align-max-turn")
            << o + "both> else"
            << comment_line(as + ": measure each reference over its own hole, R1 first")
            << o + "both> endif" << o + "fits> endif";
    }
    out << "o<drillpath_orders> endif";
}

void add_distance_check(Lines& out, const MachineFit& fit, const std::vector<Point>& file) {
    const std::string unit = unit_word(fit);
    const std::string tolerance = constant(fit.tolerance);
    const double in_file = std::hypot(file[1].x - file[0].x, file[1].y - file[0].y);
    const std::string in_file_text = fixed_text(std::stod(constant(in_file)), 2) + unit;
    out << "o<drillpath_apart> if [#<_drillpath_apart> GT " + tolerance + "]"
        << comment_line("ABORT, R2 is #<_drillpath_apart>" + unit +
                        " farther from R1 than in the file's " + in_file_text +
                        ": another hole, or a scale, --align-scale")
        << "o<drillpath_apart> endif"
        << "o<drillpath_near> if [#<_drillpath_apart> LT -" + tolerance + "]"
        << "#<_drillpath_apart> = [0 - #<_drillpath_apart>]"
        << comment_line("ABORT, R2 is #<_drillpath_apart>" + unit +
                        " nearer to R1 than in the file's " + in_file_text +
                        ": another hole, or a scale, --align-scale")
        << "o<drillpath_near> endif";
}

// With 3 or 4 references: every residual; where one is beyond the tolerance, the reference that
// alone is off (the others fitting each other) is named, else none.
void add_residual_check(Lines& out, const MachineFit& fit, const std::vector<Point>& file) {
    const std::size_t count = file.size();
    const std::string tolerance = constant(fit.tolerance);
    const std::string unit = unit_word(fit);
    out << "o<drillpath_blunder> if [#<_drillpath_worst> GT " + tolerance + "]"
        << "#<_drillpath_alone> = 0";
    for (std::size_t i = 0; i < count; ++i) {
        const std::string p = "l" + std::to_string(i + 1) + "_";
        const Taken others = all_but(file, i);
        add_fit(out, others, fit.scale, p);
        if (others.file.size() == 2) {
            add_pair_worst(out, fit, others, p);
        } else {
            add_worst(out, others, p);
        }
        add_residual(out, p, file[i], i, f(p, "off"));
        out << f(p, "alone") + " = [[" + fits_condition(fit, p) + "] AND [" + f(p, "off") + " GT " +
                   tolerance + "]]"
            << "#<_drillpath_alone> = [#<_drillpath_alone> + " + f(p, "alone") + "]";
    }
    for (std::size_t i = 0; i < count; ++i) {
        const std::string p = "l" + std::to_string(i + 1) + "_";
        const std::string n = std::to_string(i + 1);
        out << "o<drillpath_r" + n + "_off> if [[#<_drillpath_alone> EQ 1] AND [" + f(p, "alone") +
                   " EQ 1]]"
            << comment_line("ABORT, R" + n + " lies " + f(p, "off") + unit +
                            " from where the other references put it, " + tolerance_words(fit) +
                            ": another hole, or the reference jogged to by mistake")
            << "o<drillpath_r" + n + "_off> endif";
    }
    out << comment_line("ABORT, one of R1 to R" + std::to_string(count) + " lies up to " +
                        "#<_drillpath_worst>" + unit +
                        " from where the fit of the references puts it, " + tolerance_words(fit) +
                        ": references taken in another order, another hole, a scale, "
                        "--align-scale, or a mirrored board, --mirror")
        << "o<drillpath_blunder> endif";
}

void add_turn_check(Lines& out, const MachineFit& fit) {
    out << "o<drillpath_turn> if [ABS[#<_drillpath_turn>] GT " + constant(fit.max_turn) + "]"
        << comment_line("ABORT, the fitted turn of #<_drillpath_turn> degrees is beyond " +
                        fixed_text(fit.max_turn, 0) +
                        " degrees either way: the references taken in another order, or a board "
                        "turned further on the bed, --align-max-turn")
        << "o<drillpath_turn> endif";
}

// The checks in the PC's order: the scale, the other orders, the blunder check, the turn.
void add_fit_checks(Lines& out, const MachineFit& fit, const std::vector<Point>& file) {
    add_scale_check(out, fit);
    const Taken own = all_taken(file, identity(file.size()));
    if (file.size() == 2) {
        add_pair_worst(out, fit, own, "");
    } else {
        add_worst(out, own, "");
    }
    add_order_checks(out, fit, file);
    if (file.size() == 2) {
        if (!fit.scale) {
            add_distance_check(out, fit, file);
        }
    } else {
        add_residual_check(out, fit, file);
    }
    add_turn_check(out, fit);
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

    add_fit(out, all_taken(file, identity(count)), fit.scale, "");
    add_fit_checks(out, fit, file);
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
        out << r(i, "ready") + " = 0";
    }
}

} // namespace drillpath
