#include "path_view.h"

#include "common/number_text.h"
#include "path_picture.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>
#include <vector>

namespace {

// A little more than a dot, so that a hole is easy to point at.
constexpr double PickReach = DotRadius + 3;
constexpr double RingRadius = DotRadius + 2.5;
// One notch of the wheel.
constexpr double ZoomStep = 1.25;
// Between the view's edge and what is drawn, and between the board and the legend.
constexpr double Side = 4;

QString coordinates(drillpath::Hole hole) {
    return QStringLiteral("X%1 Y%2").arg(QString::fromStdString(drillpath::float_text(hole.x)),
                                         QString::fromStdString(drillpath::float_text(hole.y)));
}

} // namespace

PathView::PathView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    lay_out(false);
}

void PathView::show_path(const drillpath::DrillPath& path, const QString& run_time) {
    path_ = path;
    travel_ = {QString::fromStdString(drillpath::holes_summary(path)),
               QString::fromStdString(drillpath::travel_summary(path))};
    if (!run_time.isEmpty()) {
        travel_ << run_time;
    }
    lay_out(false);
}

void PathView::show_hint(const QString& hint) {
    path_.reset();
    hint_ = hint;
    travel_.clear();
    lay_out(false);
}

void PathView::lay_out(bool keep_view) {
    hover(-1, {});
    if (dragged_to_) {
        dragged_to_.reset();
        unsetCursor();
    }
    places_stale_ = true;
    picture_stale_ = true;
    number_font_ = font();
    if (font().pointSizeF() > 0) {
        number_font_.setPointSizeF(font().pointSizeF() * 0.85);
    } else {
        number_font_.setPixelSize(std::max(1, font().pixelSize() * 85 / 100));
    }
    const QFontMetricsF metrics(font());
    const QFontMetricsF number_metrics(number_font_);
    const double line = metrics.height();
    // The summary wraps where the view is narrower than its lines.
    const double width_inside = width() - 2 * Side;
    const double figures =
        std::max(2 * line, metrics
                               .boundingRect(QRectF(0, 0, std::max(width_inside, 1.0), 1e6),
                                             Qt::TextWordWrap, travel_.join(QLatin1Char('\n')))
                               .height());
    travel_foot_ = QRectF(Side, height() - Side - figures, width_inside, figures);
    // Room for the axes and their labels left and below, and for the numbers of the top row.
    const double left = Side + line + 2 + AxisGap;
    const double top = Side + number_metrics.capHeight() + DotRadius + 2;
    const double bottom = travel_foot_.top() - Side - line - 2 - AxisGap;
    const double right = width() - Side - DotRadius - 2;
    QRectF area(QPointF(left, top), QPointF(std::max(right, left + 1), std::max(bottom, top + 1)));
    legend_ = {};
    board_area_ = QRectF(QPointF(0, 0), QPointF(width(), travel_foot_.top()));
    if (path_ && !path_->groups.empty()) {
        const auto beside = legend_beside(area);
        const auto below = legend_below(area);
        const bool wider =
            PathPlot(*path_, beside.second).scale() >= PathPlot(*path_, below.second).scale();
        const auto& [legend, board] = wider ? beside : below;
        legend_ = legend;
        area = board;
        board_area_ =
            wider ? QRectF(QPointF(0, 0), QPointF(legend.box.left() - Side, travel_foot_.top()))
                  : QRectF(QPointF(0, 0), QPointF(width(), legend.box.top() - Side / 2));
    }
    plot_area_ = area;
    if (!path_) {
        plot_ = PathPlot();
    } else if (keep_view) {
        plot_ = plot_.moved_to(plot_area_);
    } else {
        plot_ = PathPlot(*path_, plot_area_);
    }
    // The figures, and a legend below the board, close under a fitted wide board rather than
    // at the foot of the view.
    travel_fitted_ = travel_foot_;
    legend_fitted_ = legend_.box;
    const bool legend_below_board = legend_.rows > 0 && legend_.box.top() > plot_area_.bottom();
    const double foot_top = legend_below_board ? legend_.box.top() : travel_foot_.top();
    const double under = plot_.drawn().bottom() + AxisGap + 2 + line + Side;
    if (path_ && under < foot_top) {
        travel_fitted_.translate(0, under - foot_top);
        if (legend_below_board) {
            legend_fitted_.translate(0, under - foot_top);
        }
    }
    update();
}

std::pair<LegendPlace, QRectF> PathView::legend_beside(const QRectF& area) const {
    const double line = QFontMetricsF(font()).height();
    const double column = legend_column_width(*path_, font());
    const int count = static_cast<int>(path_->groups.size());
    const int fit = std::max(1, static_cast<int>((travel_foot_.top() - 2 * Side) / line));
    const int rows = std::min(count, fit);
    // At most half the width; entries beyond are left out.
    const int columns =
        std::clamp(static_cast<int>(width() / 2 / column), 1, (count + rows - 1) / rows);
    LegendPlace place;
    place.rows = rows;
    place.column_width = column;
    place.box = QRectF(width() - Side - columns * column, Side, columns * column, rows * line);
    QRectF board = area;
    board.setRight(std::max(board.left() + 1, place.box.left() - Side - DotRadius - 2));
    return {place, board};
}

std::pair<LegendPlace, QRectF> PathView::legend_below(const QRectF& area) const {
    const double line = QFontMetricsF(font()).height();
    const double column = legend_column_width(*path_, font());
    const int count = static_cast<int>(path_->groups.size());
    const int columns = std::clamp(static_cast<int>((width() - 2 * Side) / column), 1, count);
    const int rows = (count + columns - 1) / columns;
    LegendPlace place;
    place.rows = rows;
    place.column_width = column;
    place.box =
        QRectF(Side, travel_foot_.top() - Side / 2 - rows * line, columns * column, rows * line);
    QRectF board = area;
    board.setBottom(std::max(board.top() + 1, area.bottom() - rows * line - Side));
    return {place, board};
}

QRectF PathView::legend_box() const {
    return plot_.fitted() ? legend_fitted_ : legend_.box;
}

QRectF PathView::travel_box() const {
    return plot_.fitted() ? travel_fitted_ : travel_foot_;
}

void PathView::look(const PathPlot& plot, QPointF pointer, QPoint global) {
    if (plot == plot_) {
        return;
    }
    // The dots are placed anew, so the hovered one is looked for again.
    hover(-1, {});
    plot_ = plot;
    places_stale_ = true;
    picture_stale_ = true;
    update();
    if (!dragged_to_) {
        hover(dot_at(pointer.toPoint()), global);
    }
}

void PathView::ensure_places() const {
    if (!places_stale_) {
        return;
    }
    places_stale_ = false;
    dots_.clear();
    numbers_.clear();
    references_.clear();
    if (!path_) {
        picker_ = DotPicker();
        return;
    }
    // Equal holes are drilled one after the other; they share a dot. Only the dots in view
    // are drawn, pointed at and numbered.
    const QRectF area = board_area();
    const QRectF seen = area.adjusted(-DotRadius, -DotRadius, DotRadius, DotRadius);
    const auto& holes = path_->holes;
    for (std::size_t first = 0, next = 0; first < holes.size(); first = next) {
        while (next < holes.size() && holes[next].x == holes[first].x &&
               holes[next].y == holes[first].y) {
            ++next;
        }
        const QPointF at = plot_.to_widget(holes[first]);
        if (seen.contains(at)) {
            dots_.push_back({at, static_cast<int>(first), static_cast<int>(next - 1)});
        }
    }
    picker_ = DotPicker(dots_, QSize(width(), static_cast<int>(area.bottom())), PickReach);
    const QRectF frame = plot_.frame();
    const QRectF room = QRectF(QPointF(frame.left() - AxisGap + 1, 0),
                               QPointF(width(), frame.bottom() + AxisGap - 1)) &
                        area;
    // The numbers keep clear of the rings and of the references' names.
    references_ = reference_marks(*path_, plot_, font());
    std::vector<Ring> rings = {{plot_.to_widget(path_->start), StartRadius + 1}};
    for (const ReferenceMark& mark : references_) {
        rings.push_back({mark.at, ReferenceRadius + 1});
        const QSizeF half = mark.label.size() / 2;
        rings.push_back({mark.label.center(), std::hypot(half.width(), half.height())});
    }
    numbers_ = place_numbers(dots_, DotRadius, QFontMetricsF(number_font_), room, rings);
}

const std::vector<ReferenceMark>& PathView::references() const {
    ensure_places();
    return references_;
}

const std::vector<NumberLabel>& PathView::numbers() const {
    ensure_places();
    return numbers_;
}

int PathView::dot_at(QPoint point) const {
    ensure_places();
    return picker_.at(point);
}

std::optional<int> PathView::hole_at(QPoint point) const {
    const int dot = dot_at(point);
    if (dot < 0) {
        return std::nullopt;
    }
    return dots_[static_cast<std::size_t>(dot)].first + 1;
}

QString PathView::tip_at(QPoint point) const {
    const int dot = dot_at(point);
    return dot < 0 ? QString() : tip_for(dot);
}

bool PathView::milled(int hole) const {
    std::size_t end = 0;
    for (const drillpath::PathGroup& group : path_->groups) {
        end += group.count;
        if (static_cast<std::size_t>(hole) < end) {
            return group.mill;
        }
    }
    return false;
}

QString PathView::tip_for(int dot) const {
    const Dot& place = dots_[static_cast<std::size_t>(dot)];
    const int first = place.first + 1;
    const int last = place.last + 1;
    const QString where = coordinates(path_->holes[static_cast<std::size_t>(first - 1)]);
    QString reference;
    for (const ReferenceMark& mark : references_) {
        const QPointF off = mark.at - place.at;
        if (QPointF::dotProduct(off, off) < 0.25) {
            reference = QStringLiteral(", reference ") + mark.name;
        }
    }
    if (first == last) {
        // Named as the program's comment names it.
        const QString kind = milled(first - 1) ? QStringLiteral("Mill") : QStringLiteral("Hole");
        return QStringLiteral("%1 %2: %3%4").arg(kind).arg(first).arg(where, reference);
    }
    return QStringLiteral("Holes %1 to %2: %3%4").arg(first).arg(last).arg(where, reference);
}

QRect PathView::ring_rect(int dot) const {
    const QPointF at = dots_[static_cast<std::size_t>(dot)].at;
    const double reach = RingRadius + 2;
    return QRectF(at.x() - reach, at.y() - reach, 2 * reach, 2 * reach).toAlignedRect();
}

void PathView::hover(int dot, QPoint global) {
    if (dot == hovered_) {
        return;
    }
    if (hovered_ >= 0) {
        update(ring_rect(hovered_));
    }
    hovered_ = dot;
    if (dot < 0) {
        QToolTip::hideText();
        return;
    }
    update(ring_rect(dot));
    QToolTip::showText(global, tip_for(dot), this, ring_rect(dot));
}

bool PathView::event(QEvent* event) {
    // A pointer that rests after its tip timed out asks again.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const int dot = dot_at(help->pos());
        if (dot >= 0) {
            QToolTip::showText(help->globalPos(), tip_for(dot), this, ring_rect(dot));
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(event);
}

void PathView::changeEvent(QEvent* event) {
    // The margins and the numbers are measured in the font.
    if (event->type() == QEvent::FontChange) {
        lay_out(true);
    }
    QWidget::changeEvent(event);
}

void PathView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    const QPoint global = event->globalPosition().toPoint();
    if (dragged_to_ && (event->buttons() & Qt::LeftButton)) {
        const QPointF by = at - *dragged_to_;
        dragged_to_ = at;
        look(plot_.panned(by), at, global);
        return;
    }
    hover(dot_at(at.toPoint()), global);
    QWidget::mouseMoveEvent(event);
}

void PathView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !path_) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A tip would hide what is dragged into view.
    hover(-1, {});
    dragged_to_ = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void PathView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !dragged_to_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    dragged_to_.reset();
    unsetCursor();
    hover(dot_at(event->position().toPoint()), event->globalPosition().toPoint());
}

void PathView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !path_) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    look(PathPlot(*path_, plot_area_), event->position(), event->globalPosition().toPoint());
}

void PathView::wheelEvent(QWheelEvent* event) {
    const double notches = event->angleDelta().y() / 120.0;
    if (!path_ || notches == 0) {
        QWidget::wheelEvent(event);
        return;
    }
    look(plot_.zoomed(std::pow(ZoomStep, notches), event->position()), event->position(),
         event->globalPosition().toPoint());
}

void PathView::leaveEvent(QEvent* event) {
    hover(-1, {});
    QWidget::leaveEvent(event);
}

void PathView::resizeEvent(QResizeEvent* event) {
    lay_out(true);
    QWidget::resizeEvent(event);
}

void PathView::paintEvent(QPaintEvent*) {
    const qreal ratio = devicePixelRatioF();
    if (picture_stale_ || picture_.devicePixelRatio() != ratio) {
        picture_stale_ = false;
        if (path_) {
            ensure_places();
            LegendPlace legend = legend_;
            legend.box = legend_box();
            PathScene scene{&*path_, plot_,        dots_,  numbers_, references_, board_area(),
                            travel_, travel_box(), legend, font(),   number_font_};
            picture_ = draw_path(scene, size(), ratio);
        } else {
            picture_ = draw_hint(hint_, font(), size(), ratio);
        }
    }
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
    if (hovered_ >= 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 1.5));
        painter.drawEllipse(dots_[static_cast<std::size_t>(hovered_)].at, RingRadius, RingRadius);
    }
}
