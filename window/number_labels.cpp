#include "number_labels.h"

#include <QString>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Coarse enough to stay small, fine enough that numbers still fit between the dots of a board.
constexpr double Cell = 2.0;
constexpr double Spacing = 3.0;
constexpr int Free = -1;
constexpr int Taken = -2; // by a number, or by the dots of more than one place

class Occupancy {
  public:
    explicit Occupancy(const QRectF& bounds)
        : bounds_(bounds), columns_(cells(bounds.width())), rows_(cells(bounds.height())),
          owner_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), Free) {}

    void mark(const QRectF& box, int owner) {
        // Clamped to the grid, a box wholly outside would take the edge cells.
        if (!bounds_.intersects(box)) {
            return;
        }
        visit(box, [&](int& cell) {
            cell = cell == Free || cell == owner ? owner : Taken;
            return true;
        });
    }
    /// Whether `box` lies inside the bounds and touches nothing but the dot of `owner`.
    bool free_for(const QRectF& box, int owner) {
        if (!bounds_.contains(box)) {
            return false;
        }
        return visit(box, [&](int& cell) { return cell == Free || cell == owner; });
    }

  private:
    static int cells(double length) {
        return std::max(1, static_cast<int>(std::ceil(length / Cell)));
    }

    // Calls `step` on every cell the box touches, while it returns true.
    template <typename Step> bool visit(const QRectF& box, Step step) {
        const int left = clamp_column((box.left() - bounds_.left()) / Cell);
        const int right = clamp_column((box.right() - bounds_.left()) / Cell);
        const int top = clamp_row((box.top() - bounds_.top()) / Cell);
        const int bottom = clamp_row((box.bottom() - bounds_.top()) / Cell);
        for (int row = top; row <= bottom; ++row) {
            int* line = owner_.data() + static_cast<std::ptrdiff_t>(row) * columns_;
            for (int column = left; column <= right; ++column) {
                if (!step(line[column])) {
                    return false;
                }
            }
        }
        return true;
    }
    int clamp_column(double at) const {
        return std::clamp(static_cast<int>(std::floor(at)), 0, columns_ - 1);
    }
    int clamp_row(double at) const {
        return std::clamp(static_cast<int>(std::floor(at)), 0, rows_ - 1);
    }

    QRectF bounds_;
    int columns_;
    int rows_;
    std::vector<int> owner_;
};

} // namespace

std::vector<NumberLabel> place_numbers(const std::vector<Dot>& dots, double dot_radius,
                                       const QFontMetricsF& metrics, const QRectF& bounds,
                                       std::span<const Ring> rings) {
    Occupancy occupancy(bounds);
    for (const Ring& ring : rings) {
        occupancy.mark({ring.at.x() - ring.radius, ring.at.y() - ring.radius, 2 * ring.radius,
                        2 * ring.radius},
                       Taken);
    }
    for (const Dot& dot : dots) {
        occupancy.mark(
            {dot.at.x() - dot_radius, dot.at.y() - dot_radius, 2 * dot_radius, 2 * dot_radius},
            dot.first);
    }
    // Digits reach from the baseline to about the cap height.
    const double height = std::ceil(metrics.capHeight()) + 1;
    std::vector<NumberLabel> labels;
    for (const Dot& dot : dots) {
        const double width = std::ceil(metrics.horizontalAdvance(QString::number(dot.first + 1)));
        const double x = dot.at.x();
        const double y = dot.at.y();
        double gap = dot_radius + 1;
        for (const Ring& ring : rings) {
            const QPointF off = dot.at - ring.at;
            if (QPointF::dotProduct(off, off) <= ring.radius * ring.radius) {
                gap = std::max(gap, ring.radius + Cell + 1);
            }
        }
        // Above right first, where a reader looks for it, then the other sides.
        const std::array<QPointF, 6> corners = {{{x + gap, y - gap - height},
                                                 {x + gap, y - height / 2},
                                                 {x + gap, y + gap},
                                                 {x - gap - width, y - gap - height},
                                                 {x - gap - width, y - height / 2},
                                                 {x - gap - width, y + gap}}};
        const auto free = std::find_if(corners.begin(), corners.end(), [&](QPointF corner) {
            return occupancy.free_for(QRectF(corner, QSizeF(width, height)), dot.first);
        });
        if (free != corners.end()) {
            const QRectF box(*free, QSizeF(width, height));
            // Numbers side by side would read as one.
            occupancy.mark(box.adjusted(-Spacing, -1, Spacing, 1), Taken);
            labels.push_back({dot.first, box});
        }
    }
    return labels;
}
