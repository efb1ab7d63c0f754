#pragma once
// The fit of the file's references to where they were measured: a turn and a move, and
// optionally one uniform scale, by least squares in closed form.

#include "common/length_unit.h"
#include "cut/tool_path.h"
#include "place/alignment.h"

#include <string>
#include <vector>

namespace drillpath {

struct BoardFit {
    double angle = 0; ///< in degrees, counter-clockwise
    double scale = 1;
    double cos_scaled = 1; ///< scale × cos(angle)
    double sin_scaled = 0; ///< scale × sin(angle)
    double dx = 0;         ///< the move, after the turn about the origin
    double dy = 0;
    /// For each reference: how far the measurement lies from where the fit puts it.
    std::vector<double> residuals;
};

/// The least-squares fit of `file` onto `measured` (as many points, at least 2): both centroids
/// matched, so that turn, scale and move are found together and none biases the others.
BoardFit fit_board(const std::vector<Point>& file, const std::vector<Point>& measured,
                   bool with_scale);

/// The fit as a map of the plane: the turn (and scale), then the move.
PlaneMap plane_map(const BoardFit& fit);
/// Where the fit puts a position of the file.
Point fitted(const BoardFit& fit, Point p);

/// The largest scale error --align-scale accepts, as a fraction.
inline constexpr double ScaleLimit = 0.01;

/// The RMS error the fit leaves at a hole `r` from the references' centre, for an error of
/// `sigma` per axis in finding each of them.
double error_at(const std::vector<Point>& references, double r, double sigma, bool with_scale);

/// The centre of the references.
Point centre_of(const std::vector<Point>& points);

/// "R2 (line 40)": a reference as messages name it.
std::string reference_label(std::size_t index, const Reference& reference);

} // namespace drillpath
