#include "path_picture.h"

#include "common/number_text.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

const QColor AxisColour(0x88, 0x88, 0x88);
const QColor FrameColour(0x44, 0xaa, 0x77);
const QColor MoveColour(0x33, 0x66, 0xcc);
const QColor HoleColour(0xcc, 0x33, 0x33);
const QColor StartColour(0x00, 0x88, 0x00);
// As in the SVG picture.
const QColor ReferenceColour(0xd3, 0x54, 0x00);
const QColor PadColour(0xc8, 0xa0, 0x40, 77);
const QColor OutlineColour(0x66, 0x66, 0x66);

QFont reference_font(QFont font) {
    font.setBold(true);
    return font;
}

QImage blank(QSize size, qreal pixel_ratio) {
    QImage image(size * pixel_ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixel_ratio);
    image.fill(Qt::white);
    return image;
}

QString extent(const char* axis, float value) {
    return QLatin1String(axis) + QLatin1Char(' ') +
           QString::fromStdString(drillpath::float_text(value));
}

// Both extents of one axis along a line of `length` pixels from `start`: the low one at the
// start and the high one at the end, or one label in the middle where the two would meet.
void draw_extents(QPainter& painter, QPointF start, double length, const char* axis, float low,
                  float high) {
    const QFontMetricsF metrics(painter.font());
    const QString low_text = extent(axis, low);
    const QString high_text = extent(axis, high);
    const double baseline = start.y() + metrics.ascent();
    const double low_width = metrics.horizontalAdvance(low_text);
    const double high_width = metrics.horizontalAdvance(high_text);
    if (low_width + high_width + metrics.averageCharWidth() * 2 <= length) {
        painter.drawText(QPointF(start.x(), baseline), low_text);
        painter.drawText(QPointF(start.x() + length - high_width, baseline), high_text);
        return;
    }
    const QString both = low == high ? low_text
                                     : low_text + QStringLiteral(" to ") +
                                           QString::fromStdString(drillpath::float_text(high));
    const double width = metrics.horizontalAdvance(both);
    painter.drawText(QPointF(start.x() + (length - width) / 2, baseline), both);
}

void draw_axes(QPainter& painter, const drillpath::DrillPath& path, const QRectF& frame) {
    painter.setPen(QPen(AxisColour, 1));
    const double below = frame.bottom() + AxisGap;
    const double beside = frame.left() - AxisGap;
    painter.drawLine(QPointF(frame.left(), below), QPointF(frame.right(), below));
    painter.drawLine(QPointF(beside, frame.bottom()), QPointF(beside, frame.top()));
    painter.setPen(Qt::black);
    draw_extents(painter, QPointF(frame.left(), below + 2), frame.width(), "X", path.min_x,
                 path.max_x);
    // The Y labels read upwards along their axis.
    painter.save();
    painter.translate(beside - 2, frame.bottom());
    painter.rotate(-90);
    const QFontMetricsF metrics(painter.font());
    draw_extents(painter, QPointF(0, -metrics.height()), frame.height(), "Y", path.min_y,
                 path.max_y);
    painter.restore();
}

QPolygonF widget_line(const PathPlot& plot, const std::vector<drillpath::Point>& line) {
    QPolygonF widget;
    widget.reserve(static_cast<qsizetype>(line.size()));
    for (const drillpath::Point p : line) {
        widget << plot.to_widget(p);
    }
    return widget;
}

// A board file's pads faintly and its outline thinly, to be drawn over by all the rest; only
// what reaches into the view.
void draw_board(QPainter& painter, const PathScene& scene) {
    const drillpath::BoardDrawing& board = scene.path->board;
    painter.setPen(Qt::NoPen);
    painter.setBrush(PadColour);
    for (const std::vector<drillpath::Point>& pad : board.pads) {
        const QPolygonF polygon = widget_line(scene.plot, pad);
        if (polygon.boundingRect().intersects(scene.board_area)) {
            painter.drawPolygon(polygon);
        }
    }
    painter.setPen(QPen(OutlineColour, 1));
    painter.setBrush(Qt::NoBrush);
    for (const std::vector<drillpath::Point>& line : board.outline) {
        painter.drawPolyline(widget_line(scene.plot, line));
    }
}

// Whether the move from `a` to `b` may cross `view`: whether their boxes meet.
bool may_cross(const QRectF& view, QPointF a, QPointF b) {
    return std::max(a.x(), b.x()) >= view.left() && std::min(a.x(), b.x()) <= view.right() &&
           std::max(a.y(), b.y()) >= view.top() && std::min(a.y(), b.y()) <= view.bottom();
}

void draw_moves(QPainter& painter, const PathScene& scene) {
    const drillpath::DrillPath& path = *scene.path;
    std::vector<QPointF> stops;
    stops.reserve(path.holes.size() + path.frame.size() + 1);
    for (const drillpath::Hole corner : path.frame) {
        stops.push_back(scene.plot.to_widget(corner));
    }
    stops.push_back(scene.plot.to_widget(path.start));
    for (const drillpath::Hole hole : path.holes) {
        stops.push_back(scene.plot.to_widget(hole));
    }
    painter.setPen(QPen(MoveColour, 0.7));
    painter.setBrush(Qt::NoBrush);
    // Zoomed in, most moves lie wholly outside the view; only the runs of moves that may
    // cross it are drawn.
    const QRectF view = scene.board_area.adjusted(-1, -1, 1, 1);
    std::size_t run = 0;
    for (std::size_t i = 1; i <= stops.size(); ++i) {
        if (i == stops.size() || !may_cross(view, stops[i - 1], stops[i])) {
            if (i - run > 1) {
                painter.drawPolyline(stops.data() + run, static_cast<int>(i - run));
            }
            run = i;
        }
    }
}

// An arc of a cut from `from`, in widget coordinates. Qt's angles turn counterclockwise on
// screen, as the board's do with Y up.
void add_arc(QPainterPath& line, const PathPlot& plot, drillpath::Point from,
             const drillpath::Move& arc) {
    using std::numbers::pi;
    const drillpath::Point c{from.x + arc.centre.x, from.y + arc.centre.y};
    const double r = std::hypot(arc.centre.x, arc.centre.y) * plot.scale();
    const double start = std::atan2(from.y - c.y, from.x - c.x);
    const double end = std::atan2(arc.to.y - c.y, arc.to.x - c.x);
    const bool clockwise = arc.kind == drillpath::MoveKind::ClockwiseArc;
    // The turn in (0, 2π]: an arc back to its start is a full circle.
    double turn = std::fmod(clockwise ? start - end : end - start, 2 * pi);
    if (turn <= 0) {
        turn += 2 * pi;
    }
    const QPointF centre = plot.to_widget(c);
    line.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), start * 180 / pi,
               (clockwise ? -turn : turn) * 180 / pi);
}

// Where `cut` may draw, in widget coordinates: its points and its arcs' whole circles, and
// the mill's width around them. Found without building the path, which costs far more.
QRectF reach_of(const PathPlot& plot, const drillpath::Cut& cut) {
    const drillpath::PathReach reach = drillpath::reach_of(cut.path);
    const double width = cut.mill * plot.scale();
    return QRectF(plot.to_widget(reach.low), plot.to_widget(reach.high))
        .normalized()
        .adjusted(-width, -width, width, width);
}

// The mill's centre line of `cut` in widget coordinates.
QPainterPath cut_line(const PathPlot& plot, const drillpath::Cut& cut) {
    QPainterPath line(plot.to_widget(cut.path.start));
    drillpath::Point at = cut.path.start;
    for (const drillpath::Move& move : cut.path.moves) {
        if (move.kind == drillpath::MoveKind::Line) {
            line.lineTo(plot.to_widget(move.to));
        } else {
            add_arc(line, plot, at, move);
        }
        at = move.to;
    }
    return line;
}

// The area each mill sweeps, a stroke as wide as the mill in its group's colour, light enough
// that the plunge's dot shows on it; only the cuts that reach into the view are drawn.
void draw_cuts(QPainter& painter, const PathScene& scene) {
    const drillpath::DrillPath& path = *scene.path;
    std::size_t cut = 0;
    for (std::size_t g = 0; g < path.groups.size(); ++g) {
        if (!path.groups[g].mill) {
            continue;
        }
        QColor colour(QString::fromLatin1(drillpath::group_colour(g)));
        colour.setAlphaF(0.35f);
        for (std::size_t i = 0; i < path.groups[g].count && cut < path.cuts.size(); ++i) {
            const drillpath::Cut& c = path.cuts[cut++];
            const double width = c.mill * scene.plot.scale();
            if (!reach_of(scene.plot, c).intersects(scene.board_area)) {
                continue;
            }
            const QPainterPath line = cut_line(scene.plot, c);
            if (c.path.moves.empty()) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(colour);
                painter.drawEllipse(line.currentPosition(), width / 2, width / 2);
            } else {
                painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                painter.setBrush(Qt::NoBrush);
                painter.drawPath(line);
            }
        }
    }
}

// The colour of each drill size, found by the first hole of a dot.
class GroupColours {
  public:
    explicit GroupColours(const drillpath::DrillPath& path) {
        std::size_t end = 0;
        for (std::size_t g = 0; g < path.groups.size(); ++g) {
            end += path.groups[g].count;
            ends_.push_back(static_cast<int>(end));
            colours_.emplace_back(QString::fromLatin1(drillpath::group_colour(g)));
        }
    }
    QColor of(int hole) const {
        const auto group = std::upper_bound(ends_.begin(), ends_.end(), hole) - ends_.begin();
        return colours_.empty() ? HoleColour : colours_[static_cast<std::size_t>(group)];
    }

  private:
    std::vector<int> ends_;
    std::vector<QColor> colours_;
};

void draw_holes(QPainter& painter, const PathScene& scene) {
    painter.setPen(Qt::NoPen);
    const GroupColours colours(*scene.path);
    for (const Dot& dot : scene.dots) {
        painter.setBrush(colours.of(dot.first));
        painter.drawEllipse(dot.at, DotRadius, DotRadius);
    }
    painter.setFont(scene.number_font);
    painter.setPen(Qt::black);
    for (const NumberLabel& label : scene.numbers) {
        painter.drawText(label.box.bottomLeft(), QString::number(label.hole + 1));
    }
}

void draw_references(QPainter& painter, const PathScene& scene) {
    painter.setPen(QPen(ReferenceColour, 2));
    painter.setBrush(Qt::NoBrush);
    painter.setFont(reference_font(scene.font));
    for (const ReferenceMark& mark : scene.references) {
        painter.drawEllipse(mark.at, ReferenceRadius, ReferenceRadius);
        painter.drawText(mark.label.bottomLeft(), mark.name);
    }
}

// Each drill size's colour, diameter and hole count, outside the board.
void draw_legend(QPainter& painter, const drillpath::DrillPath& path, const LegendPlace& place) {
    const QFontMetricsF metrics(painter.font());
    const double line = metrics.height();
    const auto room = static_cast<std::size_t>(place.rows) *
                      static_cast<std::size_t>(place.box.width() / place.column_width + 0.5);
    for (std::size_t g = 0; g < path.groups.size() && g < room; ++g) {
        const auto row = static_cast<double>(static_cast<int>(g) % place.rows);
        const auto column = static_cast<double>(static_cast<int>(g) / place.rows);
        const QPointF at = place.box.topLeft() + QPointF(column * place.column_width, row * line);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(QString::fromLatin1(drillpath::group_colour(g))));
        painter.drawEllipse(at + QPointF(line / 2, line / 2), DotRadius + 1, DotRadius + 1);
        painter.setPen(Qt::black);
        painter.drawText(at + QPointF(line + 2, metrics.ascent()),
                         QString::fromStdString(drillpath::group_legend(path, g)));
    }
}

} // namespace

QImage draw_path(const PathScene& scene, QSize size, qreal pixel_ratio) {
    QImage image = blank(size, pixel_ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(scene.font);
    painter.setClipRect(scene.board_area);
    draw_board(painter, scene);
    const QRectF frame = scene.plot.frame();
    draw_axes(painter, *scene.path, frame);

    QPen dashes(FrameColour, 1, Qt::CustomDashLine);
    dashes.setDashPattern({6, 4});
    painter.setPen(dashes);
    painter.drawRect(frame);

    draw_cuts(painter, scene);
    draw_moves(painter, scene);
    draw_holes(painter, scene);
    draw_references(painter, scene);

    painter.setPen(QPen(StartColour, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(scene.plot.to_widget(scene.path->start), StartRadius, StartRadius);

    painter.setClipping(false);
    painter.setFont(scene.font);
    painter.setPen(Qt::black);
    painter.drawText(scene.travel_box, Qt::AlignLeft | Qt::AlignBottom | Qt::TextWordWrap,
                     scene.travel.join(QLatin1Char('\n')));
    if (scene.legend.rows > 0) {
        draw_legend(painter, *scene.path, scene.legend);
    }
    return image;
}

double legend_column_width(const drillpath::DrillPath& path, const QFont& font) {
    if (path.groups.empty()) {
        return 0;
    }
    const QFontMetricsF metrics(font);
    double widest = 0;
    for (std::size_t g = 0; g < path.groups.size(); ++g) {
        widest = std::max(widest, metrics.horizontalAdvance(
                                      QString::fromStdString(drillpath::group_legend(path, g))));
    }
    // The dot before, a gap after.
    return std::ceil(widest + 2 * metrics.height() + 2);
}

std::vector<ReferenceMark> reference_marks(const drillpath::DrillPath& path, const PathPlot& plot,
                                           const QFont& font) {
    const QFontMetricsF metrics(reference_font(font));
    const QPointF middle = plot.frame().center();
    // The name's near corner just off the ring, diagonally.
    const double reach = ReferenceRadius * std::sqrt(0.5) + 1;
    std::vector<ReferenceMark> marks;
    for (std::size_t i = 0; i < path.references.size(); ++i) {
        const QPointF at = plot.to_widget(path.references[i]);
        const QString name = QStringLiteral("R%1").arg(i + 1);
        const QSizeF size(std::ceil(metrics.horizontalAdvance(name)),
                          std::ceil(metrics.capHeight()) + 1);
        const double x = at.x() <= middle.x() ? at.x() + reach : at.x() - reach - size.width();
        const double y = at.y() <= middle.y() ? at.y() + reach : at.y() - reach - size.height();
        marks.push_back({at, name, QRectF(QPointF(x, y), size)});
    }
    return marks;
}

QImage draw_hint(const QString& hint, const QFont& font, QSize size, qreal pixel_ratio) {
    QImage image = blank(size, pixel_ratio);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawText(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(12, 12, -12, -12),
                     Qt::AlignCenter | Qt::TextWordWrap, hint);
    return image;
}
