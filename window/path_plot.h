#pragma once

#include "drill_path.h"

#include <QPointF>
#include <QRectF>

/// Where a path's board lies in a widget: the board's extents fitted into a plot area with the
/// aspect ratio kept and Y pointing up, as on the machine.
class PathPlot {
  public:
    PathPlot() = default;
    /// Fits the extents of `path` into `area`, centred.
    PathPlot(const drillpath::DrillPath& path, const QRectF& area);

    QPointF to_widget(drillpath::Hole board) const;
    /// The frame, drawn: the rectangle of the extents.
    QRectF frame() const;

  private:
    double scale_ = 1;
    double mid_x_ = 0;
    double mid_y_ = 0;
    double half_width_ = 0;
    double half_height_ = 0;
    QPointF centre_;
};
