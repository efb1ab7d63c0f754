// A board file's pads and outline in the Preview: the pads faintly filled under the holes' dots,
// the outline a thin line, and the view fitted over the outline where it reaches past the holes.
#include "path_view.h"

#include "drill_paths.h"

#include <QTest>

#include <memory>

namespace {

using drillpath::Hole;
using drillpath::Point;

/// Two holes, the first on a square pad 4 wide, inside an outline from (-10,-10) to (40,30).
drillpath::DrillPath board_with_pads() {
    drillpath::DrillPath path = path_through({{10, 10}, {20, 15}});
    path.board.pads = {{{8, 8}, {12, 8}, {12, 12}, {8, 12}}};
    path.board.outline = {{{-10, -10}, {40, -10}, {40, 30}, {-10, 30}, {-10, -10}}};
    return path;
}

/// The pad's light fill on white, as the Preview draws it.
QColor pad_on_white() {
    const QColor pad(0xc8, 0xa0, 0x40);
    const double a = 77.0 / 255;
    QColor blended;
    blended.setRgbF(static_cast<float>(1 - a * (1 - pad.redF())),
                    static_cast<float>(1 - a * (1 - pad.greenF())),
                    static_cast<float>(1 - a * (1 - pad.blueF())));
    return blended;
}

} // namespace

class BoardDrawingTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        view_ = std::make_unique<PathView>();
        view_->resize(400, 360);
        view_->show();
        QVERIFY(QTest::qWaitForWindowExposed(view_.get()));
        view_->show_path(board_with_pads());
    }
    void cleanup() { view_.reset(); }

    void the_view_takes_the_outline_in() {
        for (const Hole corner : {Hole{-10, -10}, Hole{40, 30}}) {
            QVERIFY(view_->board_area().contains(view_->widget_point(corner)));
        }
        // The outline, not the holes, sets the scale: 50 wide where the holes are 10 apart.
        QVERIFY(view_->widget_point({40, 10}).x() - view_->widget_point({-10, 10}).x() <=
                view_->board_area().width());
    }

    void the_pad_lies_faintly_under_the_hole_s_dot() {
        const QImage picture = view_->grab().toImage();
        const QPointF hole = view_->widget_point({10, 10});
        QVERIFY(shows(picture, hole, QColor(0xcc, 0x33, 0x33)));
        // Inside the frame, between the dot and the pad's edge, clear of the moves and axes.
        const QPointF on_pad = view_->widget_point({11.3f, 11.6f});
        QVERIFY2(shows(picture, on_pad, pad_on_white()),
                 qPrintable(picture.pixelColor(on_pad.toPoint()).name()));
        const QPointF beside = view_->widget_point({13, 12.3f});
        QVERIFY(shows(picture, beside, Qt::white));
    }

    void the_outline_is_a_thin_line() {
        const QImage picture = view_->grab().toImage();
        const QPointF edge = view_->widget_point({-10, 10});
        const QColor drawn = picture.pixelColor(edge.toPoint());
        QVERIFY2(drawn.lightness() < 0xe0, qPrintable(drawn.name()));
        const QPointF inside = edge + QPointF(4, 0);
        QVERIFY(shows(picture, inside, Qt::white));
    }

  private:
    std::unique_ptr<PathView> view_;
};

QTEST_MAIN(BoardDrawingTest)
#include "window_board_drawing.moc"
