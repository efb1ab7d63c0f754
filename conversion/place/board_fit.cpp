#include "place/board_fit.h"

#include "common/conversion_error.h"
#include "common/number_text.h"

#include <cmath>
#include <numbers>

namespace drillpath {

namespace {

double length(double dx, double dy) {
    return std::sqrt(dx * dx + dy * dy);
}

std::string distance_text(double value, LengthUnit unit) {
    return length_text(value, rules_of(unit).check_decimals, unit);
}

} // namespace

Point centre_of(const std::vector<Point>& points) {
    Point c;
    for (const Point& p : points) {
        c.x += p.x;
        c.y += p.y;
    }
    c.x /= static_cast<double>(points.size());
    c.y /= static_cast<double>(points.size());
    return c;
}

BoardFit fit_board(const std::vector<Point>& file, const std::vector<Point>& measured,
                   bool with_scale) {
    const Point pc = centre_of(file);
    const Point qc = centre_of(measured);
    double along = 0;  // Σ p'·q'
    double across = 0; // Σ p'×q'
    double spread = 0; // Σ |p'|²
    for (std::size_t i = 0; i < file.size(); ++i) {
        const double px = file[i].x - pc.x;
        const double py = file[i].y - pc.y;
        const double qx = measured[i].x - qc.x;
        const double qy = measured[i].y - qc.y;
        along += px * qx + py * qy;
        across += px * qy - py * qx;
        spread += px * px + py * py;
    }
    BoardFit fit;
    const double turn = std::atan2(across, along);
    fit.angle = turn * 180 / std::numbers::pi;
    fit.scale = with_scale ? length(along, across) / spread : 1.0;
    fit.cos_scaled = fit.scale * std::cos(turn);
    fit.sin_scaled = fit.scale * std::sin(turn);
    fit.dx = qc.x - (fit.cos_scaled * pc.x - fit.sin_scaled * pc.y);
    fit.dy = qc.y - (fit.sin_scaled * pc.x + fit.cos_scaled * pc.y);
    for (std::size_t i = 0; i < file.size(); ++i) {
        const Point at = fitted(fit, file[i]);
        fit.residuals.push_back(length(measured[i].x - at.x, measured[i].y - at.y));
    }
    return fit;
}

PlaneMap plane_map(const BoardFit& fit) {
    return {fit.cos_scaled, -fit.sin_scaled, fit.sin_scaled, fit.cos_scaled, fit.dx, fit.dy};
}

Point fitted(const BoardFit& fit, Point p) {
    return mapped(p, plane_map(fit));
}

std::string reference_label(std::size_t index, const Reference& reference) {
    return "R" + std::to_string(index + 1) + " (line " + reference_name(reference) + ")";
}

void check_fit(const BoardFit& fit, const std::vector<Point>& file,
               const std::vector<Point>& measured, bool with_scale, double tolerance,
               LengthUnit unit) {
    const std::string place = "--align-measured";
    if (with_scale && std::abs(fit.scale - 1) > ScaleLimit) {
        throw ConversionError(ErrorKind::InvalidArgument, place,
                              "the fitted scale " + fixed_text(fit.scale, 5) +
                                  " is beyond the ±1 % that toner or film shrink explains: "
                                  "another hole, or the wrong board");
    }
    if (file.size() == 2) {
        if (with_scale) {
            return; // the scale takes up any difference in distance: only its limit checks
        }
        const double in_file = length(file[1].x - file[0].x, file[1].y - file[0].y);
        const double found = length(measured[1].x - measured[0].x, measured[1].y - measured[0].y);
        if (std::abs(found - in_file) > tolerance) {
            throw ConversionError(ErrorKind::InvalidArgument, place,
                                  "R2 is " + distance_text(std::abs(found - in_file), unit) +
                                      (found > in_file ? " farther from" : " nearer to") +
                                      " R1 than in the file's " + distance_text(in_file, unit) +
                                      ": another hole, or a scale (--align-scale)");
        }
        return;
    }
    std::size_t worst = 0;
    for (std::size_t i = 1; i < fit.residuals.size(); ++i) {
        if (fit.residuals[i] > fit.residuals[worst]) {
            worst = i;
        }
    }
    if (fit.residuals[worst] > tolerance) {
        throw ConversionError(
            ErrorKind::InvalidArgument, place,
            "R" + std::to_string(worst + 1) + " lies " + distance_text(fit.residuals[worst], unit) +
                " from where the fit of the references puts it (tolerance " +
                distance_text(tolerance, unit) +
                "): another hole, a scale (--align-scale), or a mirrored board (--mirror)");
    }
}

double error_at(const std::vector<Point>& references, double r, double sigma, bool with_scale) {
    const Point c = centre_of(references);
    double rho2 = 0;
    for (const Point& p : references) {
        rho2 += (p.x - c.x) * (p.x - c.x) + (p.y - c.y) * (p.y - c.y);
    }
    const double n = static_cast<double>(references.size());
    rho2 /= n;
    const double spread = (with_scale ? 2 : 1) * r * r / rho2;
    return sigma * std::sqrt((2 + spread) / n);
}

} // namespace drillpath
