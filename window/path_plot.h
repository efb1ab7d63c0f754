#pragma once

#include "describe/describe_path.h"

#include <QPointF>
#include <QRectF>

/// The most pixels a board unit is drawn with: a tenth of a millimetre is then 40 pixels.
inline constexpr double MostPixelsPerUnit = 400;

/// Where a path's board lies in a widget: what is drawn of it (the extents and a board file's
/// pads and outline) fitted into a plot area with the aspect ratio kept and Y pointing up, as on
/// the machine, then zoomed and panned from there.
class PathPlot {
  public:
    PathPlot() = default;
    /// Fits what is drawn of `path` into `area`, centred.
    PathPlot(const drillpath::DrillPath& path, const QRectF& area);

    QPointF to_widget(drillpath::Hole board) const;
    QPointF to_widget(drillpath::Point board) const;
    /// The frame, drawn: the rectangle of the extents.
    QRectF frame() const;
    /// The rectangle of all that is drawn of the board: the frame, widened over the outline.
    QRectF drawn() const;
    /// Pixels per board unit.
    double scale() const { return scale_; }
    /// Whether the whole board is shown as it was fitted.
    bool fitted() const { return scale_ == fit_scale_; }

    /// Scaled by `factor` with the board point at `fixed` staying there, between the fitted
    /// scale and MostPixelsPerUnit; back at the fitted scale, the board is fitted again.
    PathPlot zoomed(double factor, QPointF fixed) const;
    /// Moved by `offset` pixels, as far as the middle of the area stays on the board; a fitted
    /// board stays where it is.
    PathPlot panned(QPointF offset) const;
    /// The same view in another plot area: fitted there if it was fitted, else at the same scale
    /// (at least the new fit) with the board point that was in the middle of the area in the
    /// middle of the new one.
    PathPlot moved_to(const QRectF& area) const;

    friend bool operator==(const PathPlot&, const PathPlot&) = default;

  private:
    PathPlot with_centre(QPointF centre) const;
    double fit_in(const QRectF& area) const;

    double fit_scale_ = 1;
    double scale_ = 1;
    double mid_x_ = 0;
    double mid_y_ = 0;
    double width_ = 0;
    double height_ = 0;
    drillpath::Point frame_low_;
    drillpath::Point frame_high_;
    QRectF area_;
    QPointF centre_; ///< where the middle of the extents is drawn
};
