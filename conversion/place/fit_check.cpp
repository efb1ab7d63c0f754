#include "place/fit_check.h"

#include "common/conversion_error.h"
#include "common/number_text.h"
#include "place/reference_order.h"

#include <cmath>

namespace drillpath {

namespace {

const std::string Place = "--align-measured";

double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

std::string distance_text(double value, LengthUnit unit) {
    return length_text(value, rules_of(unit).check_decimals, unit);
}

std::string turn_text(double degrees) {
    // No "-0.00°" for a turn of a rounding's size.
    return fixed_text(std::abs(degrees) < 0.005 ? 0.0 : degrees, 2) + "°";
}

bool within_turn(const BoardFit& fit, double max_turn) {
    return std::abs(fit.angle) <= max_turn;
}

std::vector<Point> without(const std::vector<Point>& points, std::size_t left_out) {
    std::vector<Point> rest;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i != left_out) {
            rest.push_back(points[i]);
        }
    }
    return rest;
}

void check_scale(const BoardFit& fit, bool with_scale) {
    if (with_scale && std::abs(fit.scale - 1) > ScaleLimit) {
        throw ConversionError(ErrorKind::InvalidArgument, Place,
                              "the fitted scale " + fixed_text(fit.scale, 5) +
                                  " is beyond the ±1 % that toner or film shrink explains: "
                                  "another hole, or the wrong board");
    }
}

// A symmetric set measured in another order fits as well as in its own, turned: only the turn
// limit can tell them apart.
void check_other_orders(const BoardFit& fit, const std::vector<Point>& file,
                        const std::vector<Point>& measured, const FitLimits& limits) {
    const bool own_fits = fits_within(fit, file, measured, limits.scale, limits.tolerance) &&
                          within_turn(fit, limits.max_turn);
    const std::string limit = "±" + fixed_text(limits.max_turn, 0) + "°";
    for (const ReferenceOrder& order : other_orders(file.size())) {
        const std::vector<Point> other = in_order(measured, order);
        const BoardFit other_fit = fit_board(file, other, limits.scale);
        if (!fits_within(other_fit, file, other, limits.scale, limits.tolerance) ||
            !within_turn(other_fit, limits.max_turn)) {
            continue;
        }
        const std::string taken = "the positions fit the references taken as " + order_text(order) +
                                  ", turned " + turn_text(other_fit.angle);
        throw ConversionError(
            ErrorKind::InvalidArgument, Place,
            own_fits ? taken +
                           ", as well as in their own order: these references are alike by "
                           "their distances and the turn limit of " +
                           limit +
                           " cannot tell which is which; choose references at unequal "
                           "distances (--align-holes) or a smaller --align-max-turn"
                     : taken + ": measure each reference over its own hole, R1 first");
    }
}

void check_distance(const std::vector<Point>& file, const std::vector<Point>& measured,
                    double tolerance, LengthUnit unit) {
    const double in_file = distance(file[0], file[1]);
    const double found = distance(measured[0], measured[1]);
    if (std::abs(found - in_file) > tolerance) {
        throw ConversionError(ErrorKind::InvalidArgument, Place,
                              "R2 is " + distance_text(std::abs(found - in_file), unit) +
                                  (found > in_file ? " farther from" : " nearer to") +
                                  " R1 than in the file's " + distance_text(in_file, unit) +
                                  ": another hole, or a scale (--align-scale)");
    }
}

void check_residuals(const BoardFit& fit, const std::vector<Point>& file,
                     const std::vector<Point>& measured, const FitLimits& limits, LengthUnit unit) {
    double worst = 0;
    for (const double r : fit.residuals) {
        worst = std::max(worst, r);
    }
    if (worst <= limits.tolerance) {
        return;
    }
    const std::string tolerance = " (tolerance " + distance_text(limits.tolerance, unit) + ")";
    if (const auto off = reference_off(file, measured, limits.scale, limits.tolerance)) {
        throw ConversionError(ErrorKind::InvalidArgument, Place,
                              "R" + std::to_string(off->index + 1) + " lies " +
                                  distance_text(off->off, unit) +
                                  " from where the other references put it" + tolerance +
                                  ": another hole, or the reference jogged to by mistake");
    }
    throw ConversionError(ErrorKind::InvalidArgument, Place,
                          "one of R1–R" + std::to_string(file.size()) + " lies up to " +
                              distance_text(worst, unit) +
                              " from where the fit of the references puts it" + tolerance +
                              ": references taken in another order, another hole, a scale "
                              "(--align-scale), or a mirrored board (--mirror)");
}

void check_turn(const BoardFit& fit, double max_turn) {
    if (!within_turn(fit, max_turn)) {
        throw ConversionError(ErrorKind::InvalidArgument, Place,
                              "the fitted turn of " + turn_text(fit.angle) + " is beyond ±" +
                                  fixed_text(max_turn, 0) +
                                  "°: the references taken in another order, or a board "
                                  "turned further on the bed (--align-max-turn)");
    }
}

} // namespace

std::optional<OffReference> reference_off(const std::vector<Point>& file,
                                          const std::vector<Point>& measured, bool with_scale,
                                          double tolerance) {
    std::optional<OffReference> found;
    for (std::size_t i = 0; i < file.size(); ++i) {
        const std::vector<Point> others = without(file, i);
        const std::vector<Point> others_measured = without(measured, i);
        const BoardFit fit = fit_board(others, others_measured, with_scale);
        if (!fits_within(fit, others, others_measured, with_scale, tolerance)) {
            continue;
        }
        const double off = distance(fitted(fit, file[i]), measured[i]);
        if (off <= tolerance) {
            continue;
        }
        if (found) {
            return std::nullopt;
        }
        found = OffReference{i, off};
    }
    return found;
}

void check_fit(const BoardFit& fit, const std::vector<Point>& file,
               const std::vector<Point>& measured, const FitLimits& limits, LengthUnit unit) {
    check_scale(fit, limits.scale);
    check_other_orders(fit, file, measured, limits);
    if (file.size() == 2) {
        if (!limits.scale) {
            // The scale takes up any difference in distance: only its limit checks.
            check_distance(file, measured, limits.tolerance, unit);
        }
    } else {
        check_residuals(fit, file, measured, limits, unit);
    }
    check_turn(fit, limits.max_turn);
}

} // namespace drillpath
