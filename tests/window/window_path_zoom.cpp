// Zooming and panning the preview: the board point under the pointer stays there, a drag moves
// the board with it, a double click fits it again, and the numbers and tips follow the view.
#include "path_view.h"

#include "drill_paths.h"

#include <QApplication>
#include <QTest>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>
#include <set>
#include <vector>

namespace {

using drillpath::Hole;

/// Room between most holes, and two close together in the middle.
const std::vector<Hole> Board = {{0, 0}, {80, 0}, {80, 50}, {0, 50}, {40, 25}, {41, 25.5f}};

constexpr int Notch = 120;

double distance(QPointF a, QPointF b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

void wheel(QWidget* widget, QPointF at, int angle) {
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

void drag(QWidget* widget, QPoint from, QPoint by) {
    QTest::mousePress(widget, Qt::LeftButton, {}, from);
    QTest::mouseMove(widget, from + by / 3);
    QTest::mouseMove(widget, from + by);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, from + by);
}

std::vector<QPointF> drawn(const PathView& view, const std::vector<Hole>& holes) {
    std::vector<QPointF> points;
    for (const Hole hole : holes) {
        points.push_back(view.widget_point(hole));
    }
    return points;
}

} // namespace

Q_DECLARE_METATYPE(std::vector<drillpath::Hole>)

class PathZoomTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        view_ = std::make_unique<PathView>();
        view_->resize(257, 342);
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
    }
    void cleanup() { view_.reset(); }

    void the_wheel_zooms_about_the_pointer_data() {
        QTest::addColumn<Hole>("point");
        QTest::addColumn<QList<int>>("angles");
        QTest::newRow("a hole, one notch in") << Hole{40, 25} << QList<int>{Notch};
        QTest::newRow("between holes, far in") << Hole{60.3f, 12.7f} << QList<int>(12, Notch);
        QTest::newRow("a corner, in and out some")
            << Hole{0, 50} << QList<int>{Notch, Notch, Notch, Notch, -Notch, -Notch};
        QTest::newRow("half notches of a touchpad") << Hole{20, 10} << QList<int>(5, Notch / 2);
    }
    void the_wheel_zooms_about_the_pointer() {
        QFETCH(Hole, point);
        QFETCH(QList<int>, angles);
        view_->show_path(path_through(Board));
        const double fitted = scale();
        const QPointF pointer = view_->widget_point(point);
        int turned = 0;
        for (const int angle : angles) {
            wheel(view_.get(), pointer, angle);
            turned += angle;
            QVERIFY2(distance(view_->widget_point(point), pointer) < 1,
                     qPrintable(QString("after %1").arg(turned)));
        }
        QCOMPARE(scale() / fitted, std::pow(1.25, double(turned) / Notch));
    }

    void a_drag_pans_by_its_length() {
        view_->show_path(path_through(Board));
        const std::vector<QPointF> fitted = drawn(*view_, Board);
        // Fitted, the whole board is in view already.
        drag(view_.get(), {120, 150}, {50, -30});
        QCOMPARE(drawn(*view_, Board), fitted);

        wheel(view_.get(), view_->widget_point({40, 25}), 4 * Notch);
        const double zoomed = scale();
        const QPointF before = view_->widget_point({40, 25});
        drag(view_.get(), {100, 150}, {30, -21});
        QCOMPARE(view_->widget_point({40, 25}), before + QPointF(30, -21));
        QCOMPARE(scale(), zoomed);

        // However far it is dragged, the board stays in view.
        drag(view_.get(), {100, 150}, {3000, 3000});
        QVERIFY(QRectF(view_->rect()).contains(view_->widget_point({0, 50})));
        drag(view_.get(), {100, 150}, {-3000, -3000});
        QVERIFY(QRectF(view_->rect()).contains(view_->widget_point({80, 0})));
    }

    void a_double_click_and_a_new_path_fit_the_board_again() {
        const drillpath::DrillPath path = path_through(Board);
        view_->show_path(path);
        const std::vector<QPointF> fitted = drawn(*view_, Board);
        const QStringList travel = view_->travel();
        wheel(view_.get(), view_->widget_point({80, 50}), 6 * Notch);
        drag(view_.get(), {100, 150}, {-40, 25});
        QVERIFY(drawn(*view_, Board) != fitted);

        QTest::mouseDClick(view_.get(), Qt::LeftButton, {}, {60, 70});
        QCOMPARE(drawn(*view_, Board), fitted);
        QCOMPARE(view_->hole_at(fitted[4].toPoint()), std::optional<int>(5));

        wheel(view_.get(), view_->widget_point({0, 0}), 3 * Notch);
        view_->show_path(path);
        QCOMPARE(drawn(*view_, Board), fitted);
        QCOMPARE(view_->travel(), travel);
    }

    void numbers_and_tips_follow_the_zoom() {
        const std::vector<Hole> holes = crowded_board();
        view_->show_path(path_through(holes));
        // Column 50 is drilled upwards: its row 50 is hole 5051.
        const Hole middle = holes[5050];
        QCOMPARE(middle.x, 125.f);
        QCOMPARE(middle.y, 125.f);
        QVERIFY(!numbered().contains(5050));
        QVERIFY(view_->numbers().size() < holes.size() / 20);

        for (int notch = 0; notch < 14; ++notch) {
            wheel(view_.get(), view_->widget_point(middle), Notch);
        }
        drag(view_.get(), {150, 100}, {-35, 60});
        // Well inside the view, clear of its edges and of the travel figures at its foot.
        const QRectF inside = QRectF(view_->rect()).adjusted(40, 30, -40, -80);
        const std::set<int> shown = numbered();
        int seen = 0;
        for (std::size_t i = 0; i < holes.size(); ++i) {
            const QPointF at = view_->widget_point(holes[i]);
            if (inside.contains(at)) {
                ++seen;
                QVERIFY2(shown.contains(int(i)), qPrintable(QString::number(i + 1)));
                QCOMPARE(view_->hole_at(at.toPoint()), std::optional<int>(int(i) + 1));
            }
        }
        QVERIFY2(seen >= 4, qPrintable(QString::number(seen)));
        for (const NumberLabel& label : view_->numbers()) {
            QVERIFY(QRectF(view_->rect()).contains(label.box));
        }

        // The next column is drilled downwards: its row 50 is hole 5150.
        const Hole beside = holes[5149];
        QTest::mouseMove(view_.get(), view_->widget_point(beside).toPoint() + QPoint(2, -1));
        QTRY_COMPARE(QToolTip::text(), QString("Hole 5150: X127.5 Y125"));
    }

    void the_zoom_stays_within_its_limits_data() {
        QTest::addColumn<std::vector<Hole>>("holes");
        QTest::addColumn<bool>("zooms");
        QTest::newRow("a board of 80 by 50") << Board << true;
        QTest::newRow("a board of 9999 by 5000")
            << std::vector<Hole>{{0, 0}, {9999, 5000}, {5000, 2500}} << true;
        QTest::newRow("one row") << std::vector<Hole>{{0, 3}, {50, 3}, {20, 3}} << true;
        QTest::newRow("a tiny board, large when fitted")
            << std::vector<Hole>{{0, 0}, {0.001f, 0.002f}} << false;
        QTest::newRow("one hole") << std::vector<Hole>{{12.5f, -4}} << false;
    }
    void the_zoom_stays_within_its_limits() {
        QFETCH(std::vector<Hole>, holes);
        QFETCH(bool, zooms);
        view_->show_path(path_through(holes));
        const std::vector<QPointF> fitted = drawn(*view_, holes);
        const double fit = scale();
        const QPointF pointer = fitted.back() + QPointF(3, -2);
        wheel(view_.get(), pointer, -3 * Notch);
        QCOMPARE(drawn(*view_, holes), fitted);

        for (int notch = 0; notch < 60; ++notch) {
            wheel(view_.get(), pointer, Notch);
        }
        const double most = scale();
        wheel(view_.get(), pointer, Notch);
        QCOMPARE(scale(), most);
        if (zooms) {
            // A tenth of a millimetre is many pixels, and not so many that a hole fills the view.
            QVERIFY2(0.1 * most >= 20 && 0.1 * most <= 100, qPrintable(QString::number(most)));
        } else {
            QCOMPARE(most, fit);
        }

        for (int notch = 0; notch < 60; ++notch) {
            wheel(view_.get(), pointer, -Notch);
        }
        QCOMPARE(drawn(*view_, holes), fitted);
    }

  private:
    /// Pixels per board unit.
    double scale() const {
        return distance(view_->widget_point({0, 0}), view_->widget_point({1, 0}));
    }
    std::set<int> numbered() const {
        std::set<int> holes;
        for (const NumberLabel& label : view_->numbers()) {
            holes.insert(label.hole);
        }
        return holes;
    }

    std::unique_ptr<PathView> view_;
};

QTEST_MAIN(PathZoomTest)
#include "window_path_zoom.moc"
