#include "path_plot.h"

#include <algorithm>

PathPlot::PathPlot(const drillpath::DrillPath& path, const QRectF& area)
    : mid_x_((static_cast<double>(path.min_x) + path.max_x) / 2),
      mid_y_((static_cast<double>(path.min_y) + path.max_y) / 2), centre_(area.center()) {
    const double width = static_cast<double>(path.max_x) - path.min_x;
    const double height = static_cast<double>(path.max_y) - path.min_y;
    // A board of one row or one column is fitted by its length alone; a single point has no
    // size to fit, and any scale draws it at the centre.
    double scale = 0;
    if (width > 0 && height > 0) {
        scale = std::min(area.width() / width, area.height() / height);
    } else if (width > 0) {
        scale = area.width() / width;
    } else if (height > 0) {
        scale = area.height() / height;
    }
    scale_ = scale > 0 ? scale : 1;
    half_width_ = width * scale_ / 2;
    half_height_ = height * scale_ / 2;
}

QPointF PathPlot::to_widget(drillpath::Hole board) const {
    return {centre_.x() + (board.x - mid_x_) * scale_, centre_.y() - (board.y - mid_y_) * scale_};
}

QRectF PathPlot::frame() const {
    return {centre_.x() - half_width_, centre_.y() - half_height_, 2 * half_width_,
            2 * half_height_};
}
