#pragma once

#include "describe/describe_path.h"
#include "dot_picker.h"
#include "number_labels.h"
#include "path_picture.h"
#include "path_plot.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

/// Draws the drilling path of a run and names the hole under the pointer. The wheel zooms about
/// the pointer, a drag with the left button pans, a double click fits the whole board again.
/// The picture is drawn into an image when the path, the size or the view changes and only
/// copied on each paint, so that thousands of holes cost nothing while the pointer moves; the
/// hole under the pointer is read from a map made with the picture, not searched for. The legend
/// of the drill sizes stands beside or below the board, wherever the board is drawn larger, and
/// the summary below; a new size keeps the zoom and the board point in the middle of the view.
class PathView : public QWidget {
    Q_OBJECT

  public:
    explicit PathView(QWidget* parent = nullptr);

    /// Shows `path` in place of what was shown; the summary ends with `run_time` where given.
    void show_path(const drillpath::DrillPath& path, const QString& run_time = {});
    /// Shows no path, only `hint`.
    void show_hint(const QString& hint);

    const std::optional<drillpath::DrillPath>& path() const { return path_; }
    /// The hint shown in place of a path; empty while a path is shown.
    QString hint() const { return path_ ? QString() : hint_; }
    /// Where a board point is drawn, in widget coordinates.
    QPointF widget_point(drillpath::Hole board) const { return plot_.to_widget(board); }
    /// The number of the hole drawn under `point`, if any; of holes at one place, the first.
    std::optional<int> hole_at(QPoint point) const;
    /// What hovering `point` shows: the hole's number and coordinates, or nothing.
    QString tip_at(QPoint point) const;
    /// The hole numbers drawn, with their boxes.
    const std::vector<NumberLabel>& numbers() const;
    /// The reference holes of an alignment as ringed and named, R1 first.
    const std::vector<ReferenceMark>& references() const;
    /// The travel figures as drawn, one line each.
    const QStringList& travel() const { return travel_; }
    /// Where the legend of the drill sizes is drawn; empty for a path of one tool.
    QRectF legend_box() const;
    /// Where the board may be drawn: all but the legend and the figures.
    QRectF board_area() const { return board_area_; }
    /// Pixels per board unit, as now zoomed.
    double scale() const { return plot_.scale(); }

  protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    /// Places the legend, the figures and the board anew; with `keep_view`, the zoom and the
    /// middle of the view stay as they were.
    void lay_out(bool keep_view);
    /// The legend placed beside or below the board in `area`, and the area left to the board.
    std::pair<LegendPlace, QRectF> legend_beside(const QRectF& area) const;
    std::pair<LegendPlace, QRectF> legend_below(const QRectF& area) const;
    /// Takes `plot` as the view, if it differs, and hovers what then lies under `pointer`.
    void look(const PathPlot& plot, QPointF pointer, QPoint global);
    QRectF travel_box() const;
    void ensure_places() const;
    int dot_at(QPoint point) const;
    QString tip_for(int dot) const;
    /// Whether hole `hole` (from 0) is where a mill plunges for its cut.
    bool milled(int hole) const;
    void hover(int dot, QPoint global);
    QRect ring_rect(int dot) const;

    std::optional<drillpath::DrillPath> path_;
    QString hint_;
    PathPlot plot_;
    QRectF plot_area_;
    /// The board is drawn above it; under a fitted wide board the figures move up.
    QRectF travel_foot_;
    QRectF travel_fitted_;
    LegendPlace legend_;
    /// Where the legend is drawn under a fitted board, when it is below the board.
    QRectF legend_fitted_;
    QRectF board_area_;
    /// Where the last drag event was, while the left button drags.
    std::optional<QPointF> dragged_to_;
    QStringList travel_;
    QFont number_font_;
    int hovered_ = -1;

    // Made from the path, the size and the view on first use, and again only after one changes.
    mutable bool places_stale_ = true;
    mutable std::vector<Dot> dots_;
    mutable std::vector<NumberLabel> numbers_;
    mutable std::vector<ReferenceMark> references_;
    mutable DotPicker picker_;
    bool picture_stale_ = true;
    QImage picture_;
};
