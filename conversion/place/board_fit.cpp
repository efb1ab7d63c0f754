#include "place/board_fit.h"

#include <cmath>
#include <numbers>

namespace drillpath {

namespace {

double length(double dx, double dy) {
    return std::sqrt(dx * dx + dy * dy);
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
