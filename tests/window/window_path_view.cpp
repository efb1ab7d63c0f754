// The picture of a path: where holes are drawn, which numbers fit, and what hovering shows.
#include "path_view.h"

#include "drill_paths.h"

#include <QApplication>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <vector>

namespace {

using drillpath::Hole;

QRectF dot_box(QPointF at) {
    constexpr double reach = 2.0;
    return {at.x() - reach, at.y() - reach, 2 * reach, 2 * reach};
}

} // namespace

Q_DECLARE_METATYPE(std::vector<drillpath::Hole>)

class PathViewTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        view_ = std::make_unique<PathView>();
        // The size the Preview page gives it.
        view_->resize(257, 342);
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
    }
    void cleanup() { view_.reset(); }

    void shows_a_hint_and_nothing_to_point_at_without_a_path() {
        view_->show_hint("no path");
        QCOMPARE(view_->hint(), QString("no path"));
        QVERIFY(!view_->path());
        QVERIFY(view_->numbers().empty());
        QVERIFY(view_->travel().isEmpty());
        QCOMPARE(view_->hole_at(QPoint(128, 170)), std::nullopt);
        QVERIFY(!view_->grab().isNull());

        view_->show_path(path_through({{1, 1}, {2, 2}}));
        QVERIFY(view_->hint().isEmpty());
        view_->show_hint("failed");
        QVERIFY(!view_->path());
        QCOMPARE(view_->hole_at(view_->widget_point({1, 1}).toPoint()), std::nullopt);
    }

    void draws_the_board_to_scale_with_y_up_data() {
        QTest::addColumn<std::vector<Hole>>("holes");
        QTest::newRow("wide") << std::vector<Hole>{{0, 0}, {160, 100}, {40, 70}, {120, 10}};
        QTest::newRow("tall") << std::vector<Hole>{{5, -50}, {25, 30}, {15, 0}};
        QTest::newRow("negative, as the default factor gives")
            << std::vector<Hole>{{-10, -20}, {-30, -5}, {-10, -8}, {-30, -40}, {-25, -25}};
        QTest::newRow("one row") << std::vector<Hole>{{0, 3}, {50, 3}, {20, 3}};
        QTest::newRow("one column") << std::vector<Hole>{{7, 0}, {7, 90}, {7, 45}};
        QTest::newRow("one hole") << std::vector<Hole>{{12.5f, -4}};
        QTest::newRow("tiny board") << std::vector<Hole>{{0, 0}, {0.001f, 0.002f}};
    }
    void draws_the_board_to_scale_with_y_up() {
        QFETCH(std::vector<Hole>, holes);
        const drillpath::DrillPath path = path_through(holes);
        view_->show_path(path);
        QVERIFY(!view_->grab().isNull());

        const QPointF low = view_->widget_point({path.min_x, path.min_y});
        const QPointF high = view_->widget_point({path.max_x, path.max_y});
        const QRectF drawn = QRectF(low, high).normalized();
        QVERIFY(QRectF(view_->rect()).contains(low));
        QVERIFY(QRectF(view_->rect()).contains(high));
        const double width = double(path.max_x) - path.min_x;
        const double height = double(path.max_y) - path.min_y;
        if (width > 0) {
            QVERIFY(high.x() > low.x());
        }
        if (height > 0) {
            QVERIFY(high.y() < low.y());
        }
        if (width > 0 && height > 0) {
            QCOMPARE((high.x() - low.x()) / width, (low.y() - high.y()) / height);
        }
        if (width > 0 || height > 0) {
            // It fills the view along one side, less the room of the axes.
            const double filled =
                std::max(drawn.width() / view_->width(), drawn.height() / view_->height());
            QVERIFY2(filled > 0.6, qPrintable(QString::number(filled)));
        }
        for (std::size_t i = 0; i < path.holes.size(); ++i) {
            const QPointF at = view_->widget_point(path.holes[i]);
            QVERIFY(at.x() >= drawn.left() && at.x() <= drawn.right());
            QVERIFY(at.y() >= drawn.top() && at.y() <= drawn.bottom());
            QCOMPARE(view_->hole_at(at.toPoint()), std::optional<int>(int(i) + 1));
        }
    }

    void numbers_fit_where_there_is_room_data() {
        QTest::addColumn<std::vector<Hole>>("holes");
        QTest::addColumn<int>("least");
        QTest::addColumn<int>("most");
        std::vector<Hole> dense;
        for (int x = 0; x < 60; ++x) {
            for (int y = 0; y < 40; ++y) {
                dense.push_back({float(x), float((x % 2) != 0 ? 39 - y : y)});
            }
        }
        // Rows of pins, as a connector gives them, and a few vias apart.
        std::vector<Hole> pins;
        for (int pin = 0; pin < 40; ++pin) {
            pins.push_back({2.54f * float(pin), 0});
            pins.push_back({2.54f * float(pin), 2.54f});
        }
        pins.insert(pins.end(), {{10, 50}, {60, 40}, {90, 60}});
        QTest::newRow("sparse: every hole")
            << std::vector<Hole>{{0, 0}, {100, 0}, {50, 80}, {0, 80}, {100, 80}} << 5 << 5;
        // Fitted, a dense grid has room for a number at most here and there.
        QTest::newRow("dense grid") << dense << 0 << 400;
        QTest::newRow("pin rows") << pins << 4 << 60;
        QTest::newRow("equal holes share one number")
            << std::vector<Hole>{{0, 0}, {0, 0}, {0, 0}, {100, 50}} << 2 << 2;
    }
    void numbers_fit_where_there_is_room() {
        QFETCH(std::vector<Hole>, holes);
        QFETCH(int, least);
        QFETCH(int, most);
        const drillpath::DrillPath path = path_through(holes);
        view_->show_path(path);
        const auto& numbers = view_->numbers();
        QVERIFY2(int(numbers.size()) >= least && int(numbers.size()) <= most,
                 qPrintable(QString::number(numbers.size())));
        const QPointF start = view_->widget_point(path.start);
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            const NumberLabel& label = numbers[i];
            QVERIFY(QRectF(view_->rect()).contains(label.box));
            QVERIFY(!label.box.intersects(QRectF(start - QPointF(5, 5), QSizeF(10, 10))) ||
                    label.hole == 0);
            for (std::size_t j = i + 1; j < numbers.size(); ++j) {
                // Apart, or side by side they would read as one number.
                QVERIFY2(
                    !label.box.adjusted(-1, 0, 1, 0)
                         .intersects(numbers[j].box.adjusted(-1, 0, 1, 0)),
                    qPrintable(QString("%1 and %2").arg(label.hole + 1).arg(numbers[j].hole + 1)));
            }
            const Hole own = path.holes[std::size_t(label.hole)];
            QVERIFY(label.hole == 0 || own.x != path.holes[std::size_t(label.hole) - 1].x ||
                    own.y != path.holes[std::size_t(label.hole) - 1].y);
            for (const Hole hole : path.holes) {
                if (hole.x != own.x || hole.y != own.y) {
                    QVERIFY(!label.box.intersects(dot_box(view_->widget_point(hole))));
                }
            }
        }
    }

    void hovering_a_hole_names_it_data() {
        QTest::addColumn<int>("hole");
        QTest::addColumn<QString>("tip");
        QTest::newRow("a hole") << 1 << "Hole 1: X0 Y0";
        QTest::newRow("fractions and signs") << 5 << "Hole 5: X20.5 Y-3.25";
        QTest::newRow("equal holes") << 3 << "Holes 2 to 4: X10 Y5";
    }
    void hovering_a_hole_names_it() {
        QFETCH(int, hole);
        QFETCH(QString, tip);
        const drillpath::DrillPath path =
            path_through({{0, 0}, {10, 5}, {10, 5}, {10, 5}, {20.5f, -3.25f}});
        view_->show_path(path);
        const QPoint at = view_->widget_point(path.holes[std::size_t(hole) - 1]).toPoint();
        QCOMPARE(view_->tip_at(at), tip);

        // Close beside the dot, as a hand holds the pointer.
        QTest::mouseMove(view_.get(), at + QPoint(2, -1));
        QTRY_COMPARE(QToolTip::text(), tip);
        const QPoint away =
            (view_->widget_point({0, 0}) + view_->widget_point({10, 5})).toPoint() / 2;
        QTest::mouseMove(view_.get(), away);
        QCOMPARE(view_->hole_at(away), std::nullopt);
        QTRY_VERIFY(!QToolTip::isVisible());
    }

    void follows_a_new_size_and_a_new_path() {
        const drillpath::DrillPath first = path_through({{0, 0}, {100, 60}});
        view_->show_path(first);
        const QPoint before = view_->widget_point(first.holes[1]).toPoint();
        QCOMPARE(view_->hole_at(before), std::optional<int>(2));
        QVERIFY(!view_->grab().isNull());

        view_->resize(400, 200);
        const QPoint after = view_->widget_point(first.holes[1]).toPoint();
        QVERIFY(after != before);
        QCOMPARE(view_->hole_at(after), std::optional<int>(2));
        QCOMPARE(view_->hole_at(before), std::nullopt);

        const drillpath::DrillPath second = path_through({{100, 60}, {0, 0}, {50, 30}});
        view_->show_path(second);
        QCOMPARE(view_->hole_at(after), std::optional<int>(1));
        QCOMPARE(view_->path()->holes.size(), std::size_t(3));
    }

    // On a board of eleven sizes the legend once covered most of the drawing.
    void the_legend_stands_beside_or_below_the_board_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("beside");
        QTest::newRow("tall view: below") << QSize(257, 342) << false;
        QTest::newRow("wide view: beside") << QSize(700, 300) << true;
        // Too small for every entry: as many as fit, still outside the board.
        QTest::newRow("the smallest window's") << QSize(250, 170) << true;
        QTest::newRow("large, as wide as the board") << QSize(1000, 700) << false;
        QTest::newRow("large, wider than the board") << QSize(1000, 450) << true;
    }
    void the_legend_stands_beside_or_below_the_board() {
        QFETCH(QSize, size);
        QFETCH(bool, beside);
        view_->resize(size);
        view_->show_path(eleven_sizes());
        QTRY_COMPARE(view_->size(), size);
        const QRectF legend = view_->legend_box();
        QVERIFY(!legend.isEmpty());
        QVERIFY(QRectF(view_->rect()).contains(legend));
        double right = 0;
        double bottom = 0;
        for (const drillpath::Hole hole : view_->path()->holes) {
            right = std::max(right, view_->widget_point(hole).x());
            bottom = std::max(bottom, view_->widget_point(hole).y());
        }
        QCOMPARE(legend.left() > right, beside);
        QCOMPARE(legend.top() > bottom, !beside);
        // Fitted or zoomed in about a corner, no hole is drawn under the legend.
        for (int notches = 0; notches <= 6; notches += 3) {
            for (int i = 0; i < notches; ++i) {
                QWheelEvent wheel(view_->widget_point({90, 0}), QPointF(), QPoint(), QPoint(0, 120),
                                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(view_.get(), &wheel);
            }
            const QRectF covered = view_->legend_box().adjusted(-2, -2, 2, 2);
            for (const drillpath::Hole hole : view_->path()->holes) {
                const QPointF at = view_->widget_point(hole);
                QVERIFY2(!covered.contains(at) || !view_->board_area().contains(at),
                         qPrintable(QString("%1,%2").arg(hole.x).arg(hole.y)));
            }
        }
    }

    // A cut is drawn as the area its mill sweeps, as wide as the mill at every zoom: along a
    // slot and round its ends, around a circle but not in its middle, along the arc's own
    // quarter, not the rest of its circle, and a plunge alone as a disc.
    void cuts_are_drawn_as_their_mill_sweeps_data() {
        QTest::addColumn<int>("notches");
        QTest::newRow("fitted") << 0;
        QTest::newRow("zoomed in") << 2;
    }
    void cuts_are_drawn_as_their_mill_sweeps() {
        QFETCH(int, notches);
        view_->resize(600, 400);
        view_->show_path(milled_board());
        QTRY_COMPARE(view_->size(), QSize(600, 400));
        for (int i = 0; i < notches; ++i) {
            QWheelEvent wheel(view_->widget_point({7, 2}), QPointF(), QPoint(), QPoint(0, 120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view_.get(), &wheel);
        }
        const QImage picture = view_->grab().toImage();
        const QColor swept = swept_colour(1);
        struct Sample {
            drillpath::Hole at;
            bool swept;
        };
        int seen = 0;
        for (const Sample& sample : {
                 Sample{{7, 2.6f}, true},
                 Sample{{7, 3.4f}, false},
                 Sample{{10.7f, 2}, true},
                 Sample{{11.4f, 2}, false},
                 Sample{{17, 7.6f}, true},
                 Sample{{18.5f, 6}, true},
                 Sample{{17, 6}, false},
                 Sample{{17, 9.4f}, false},
                 Sample{{3.41f, 9.41f}, true},
                 Sample{{0.59f, 6.59f}, false},
                 Sample{{12, 7.2f}, true},
                 Sample{{12, 6.7f}, false},
             }) {
            const QPointF at = view_->widget_point(sample.at);
            if (!view_->board_area().contains(at)) {
                continue;
            }
            ++seen;
            QVERIFY2(shows(picture, at, swept) == sample.swept,
                     qPrintable(QString("%1,%2: %3")
                                    .arg(sample.at.x)
                                    .arg(sample.at.y)
                                    .arg(picture.pixelColor(at.toPoint()).name())));
        }
        QVERIFY(seen >= 4);
        // A plunge is named as the program names it.
        QCOMPARE(view_->tip_at(view_->widget_point({4, 2}).toPoint()), QString("Mill 3: X4 Y2"));
    }

  private:
    /// Eleven drill sizes on a board of 100 by 60, holes reaching its every corner.
    static drillpath::DrillPath eleven_sizes() {
        std::vector<drillpath::Hole> holes;
        for (int i = 0; i <= 10; ++i) {
            holes.push_back({10.0f * float(i), 6.0f * float(i % 2 == 0 ? i : 10 - i)});
        }
        holes.push_back({0, 60});
        holes.push_back({100, 0});
        drillpath::DrillPath path = path_through(holes);
        for (std::size_t g = 0; g < 11; ++g) {
            path.groups.push_back(
                {g == 10 ? 3u : 1u, 0.3 + 0.1 * double(g), "T" + std::to_string(g + 1)});
        }
        path.unit = "mm";
        return path;
    }

    std::unique_ptr<PathView> view_;
};

QTEST_MAIN(PathViewTest)
#include "window_path_view.moc"
