#include "dot_picker.h"

#include <algorithm>
#include <cmath>
#include <limits>

DotPicker::DotPicker(const std::vector<Dot>& dots, QSize size, double reach)
    : size_(size.expandedTo(QSize(0, 0))),
      nearest_(static_cast<std::size_t>(size_.width()) * static_cast<std::size_t>(size_.height()),
               -1) {
    std::vector<double> distance(nearest_.size(), std::numeric_limits<double>::infinity());
    const double reach_squared = reach * reach;
    for (std::size_t i = 0; i < dots.size(); ++i) {
        const QPointF at = dots[i].at;
        const int left = std::max(0, static_cast<int>(std::floor(at.x() - reach)));
        const int right = std::min(size_.width() - 1, static_cast<int>(std::ceil(at.x() + reach)));
        const int top = std::max(0, static_cast<int>(std::floor(at.y() - reach)));
        const int bottom =
            std::min(size_.height() - 1, static_cast<int>(std::ceil(at.y() + reach)));
        for (int y = top; y <= bottom; ++y) {
            const double dy = y - at.y();
            for (int x = left; x <= right; ++x) {
                const double dx = x - at.x();
                const double squared = dx * dx + dy * dy;
                const std::size_t cell = static_cast<std::size_t>(y) * size_.width() + x;
                if (squared <= reach_squared && squared < distance[cell]) {
                    distance[cell] = squared;
                    nearest_[cell] = static_cast<int>(i);
                }
            }
        }
    }
}

int DotPicker::at(QPoint point) const {
    if (point.x() < 0 || point.y() < 0 || point.x() >= size_.width() ||
        point.y() >= size_.height()) {
        return -1;
    }
    return nearest_[static_cast<std::size_t>(point.y()) * size_.width() + point.x()];
}
