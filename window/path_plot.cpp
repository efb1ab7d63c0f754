#include "path_plot.h"

#include <algorithm>

PathPlot::PathPlot(const drillpath::DrillPath& path, const QRectF& area)
    : frame_low_{path.min_x, path.min_y}, frame_high_{path.max_x, path.max_y}, area_(area),
      centre_(area.center()) {
    const drillpath::PathReach reach = drillpath::drawn_reach(path);
    mid_x_ = (reach.low.x + reach.high.x) / 2;
    mid_y_ = (reach.low.y + reach.high.y) / 2;
    width_ = reach.high.x - reach.low.x;
    height_ = reach.high.y - reach.low.y;
    fit_scale_ = fit_in(area);
    scale_ = fit_scale_;
}

double PathPlot::fit_in(const QRectF& area) const {
    // A board of one row or one column is fitted by its length alone; a single point has no
    // size to fit, and any scale draws it at the centre.
    double scale = 0;
    if (width_ > 0 && height_ > 0) {
        scale = std::min(area.width() / width_, area.height() / height_);
    } else if (width_ > 0) {
        scale = area.width() / width_;
    } else if (height_ > 0) {
        scale = area.height() / height_;
    }
    return scale > 0 ? scale : 1;
}

QPointF PathPlot::to_widget(drillpath::Hole board) const {
    return {centre_.x() + (board.x - mid_x_) * scale_, centre_.y() - (board.y - mid_y_) * scale_};
}

QPointF PathPlot::to_widget(drillpath::Point board) const {
    return {centre_.x() + (board.x - mid_x_) * scale_, centre_.y() - (board.y - mid_y_) * scale_};
}

QRectF PathPlot::frame() const {
    return QRectF(to_widget(drillpath::Point{frame_low_.x, frame_high_.y}),
                  to_widget(drillpath::Point{frame_high_.x, frame_low_.y}));
}

QRectF PathPlot::drawn() const {
    const double half_width = width_ * scale_ / 2;
    const double half_height = height_ * scale_ / 2;
    return {centre_.x() - half_width, centre_.y() - half_height, 2 * half_width, 2 * half_height};
}

PathPlot PathPlot::zoomed(double factor, QPointF fixed) const {
    // A single point looks the same at every scale.
    const double most = width_ > 0 || height_ > 0 ? MostPixelsPerUnit : fit_scale_;
    double scale = std::clamp(scale_ * factor, fit_scale_, std::max(fit_scale_, most));
    // Zooming in and out again by the same steps comes back to the fit, not a hair beside it.
    if (scale < fit_scale_ * (1 + 1e-9)) {
        scale = fit_scale_;
    }
    PathPlot plot = *this;
    plot.scale_ = scale;
    if (plot.fitted()) {
        plot.centre_ = area_.center();
        return plot;
    }
    return plot.with_centre(fixed + (centre_ - fixed) * (scale / scale_));
}

PathPlot PathPlot::panned(QPointF offset) const {
    return fitted() ? *this : with_centre(centre_ + offset);
}

PathPlot PathPlot::with_centre(QPointF centre) const {
    const QPointF middle = area_.center();
    const double reach_x = width_ * scale_ / 2;
    const double reach_y = height_ * scale_ / 2;
    PathPlot plot = *this;
    plot.centre_ = {std::clamp(centre.x(), middle.x() - reach_x, middle.x() + reach_x),
                    std::clamp(centre.y(), middle.y() - reach_y, middle.y() + reach_y)};
    return plot;
}

PathPlot PathPlot::moved_to(const QRectF& area) const {
    PathPlot plot = *this;
    plot.area_ = area;
    plot.fit_scale_ = fit_in(area);
    plot.scale_ = plot.fit_scale_;
    plot.centre_ = area.center();
    if (fitted()) {
        return plot;
    }
    // The scale is kept or, where the new area fits the board at a larger one, fitted.
    plot = plot.zoomed(scale_ / plot.fit_scale_, area.center());
    return plot.fitted() ? plot : plot.with_centre(area.center() + (centre_ - area_.center()));
}
