#pragma once

#include "describe/describe_path.h"
#include "number_labels.h"
#include "path_plot.h"

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <span>
#include <vector>

/// The radius of a hole's dot, in pixels.
inline constexpr double DotRadius = 2.0;
/// The radius of the ring around the start point.
inline constexpr double StartRadius = 5.0;
/// How far from its frame an axis is drawn.
inline constexpr double AxisGap = 7.0;
/// The radius of the ring around a reference hole of an alignment.
inline constexpr double ReferenceRadius = 7.0;

/// Where the legend of the drill sizes goes: entries in columns, top to bottom, then left to
/// right, as many as the box holds; no entries for a path of one tool.
struct LegendPlace {
    QRectF box;
    int rows = 0;
    double column_width = 0;
};

/// A reference hole of an alignment, ringed and named ("R1") beside its ring, towards the
/// middle of the board so that the name stays inside the frame.
struct ReferenceMark {
    QPointF at;
    QString name;
    QRectF label; ///< where the name is drawn
};

/// A path laid out in widget coordinates, ready to be drawn.
struct PathScene {
    const drillpath::DrillPath* path = nullptr;
    PathPlot plot;
    std::span<const Dot> dots;
    std::span<const NumberLabel> numbers;
    std::span<const ReferenceMark> references;
    QRectF board_area; ///< what of the board is drawn; zoomed in, a part of it
    QStringList travel;
    QRectF travel_box;
    LegendPlace legend;
    QFont font;
    QFont number_font;
};

/// The picture of a path: a board file's pads and outline, axes with the extents, the frame, the
/// area each cut's mill sweeps, the moves from the first frame corner through the frame, the start
/// point and every hole, the holes with their numbers, the start point, the references ringed and
/// named, and the travel figures; the content of the SVG picture, for the screen. Of the board,
/// only what lies in the scene's board area is drawn.
QImage draw_path(const PathScene& scene, QSize size, qreal pixel_ratio);

/// The width of one column of the legend of `path`, drawn in `font`; 0 for a path of one tool.
double legend_column_width(const drillpath::DrillPath& path, const QFont& font);

/// The reference holes of `path` as drawn by `plot`, their names in `font`.
std::vector<ReferenceMark> reference_marks(const drillpath::DrillPath& path, const PathPlot& plot,
                                           const QFont& font);

/// An empty picture with a hint in its middle.
QImage draw_hint(const QString& hint, const QFont& font, QSize size, qreal pixel_ratio);
