// The Program and Preview pages: Run hands its path to the preview, the order chosen there
// applies from the next Run, and a failed Run leaves no path behind.
#include "window_fixture.h"

#include "drill_paths.h"

#include "common/conversion_error.h"
#include "path_view.h"
#include "read/scale_factor.h"
#include "run/conversion_run.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>

namespace {

using drillpath::DrillOrder;

/// Holes on two rows, every other one on the far row: each X a column of its own, so that the
/// serpentine crosses the board between neighbours while a short tour runs along each row.
const QByteArray ZigzagList = "T01\r\nX0Y0\r\nX10Y100\r\nX20Y0\r\nX30Y100\r\nX40Y0\r\nX50Y100\r\n"
                              "X60Y0\r\nX70Y100\r\n";

/// The core alone, run with the window's default factor.
drillpath::RunResult core_run(const QString& input, DrillOrder order) {
    drillpath::RunRequest request;
    request.drill_list = input.toStdString();
    request.factor = drillpath::compose_factor("Unchanged", "0.1", "-1");
    request.order = order;
    return drillpath::run_conversion(request);
}

bool same_holes(const std::vector<drillpath::Hole>& a, const std::vector<drillpath::Hole>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](auto p, auto q) { return p.x == q.x && p.y == q.y; });
}

} // namespace

class PreviewTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        work_ = std::make_unique<WorkDir>();
        work_->write_snippets();
        window_ = std::make_unique<ShownForm>();
        QVERIFY(QTest::qWaitForWindowActive(&window_->form));
        path_ = window_->get<PathView>("Path");
        order_ = window_->get<QComboBox>("Order");
    }
    void cleanup() {
        window_.reset();
        work_.reset();
    }

    void generated_shares_its_place_with_the_preview() {
        auto* pages = window_->get<QTabWidget>("Pages");
        // Where Generated stood before it had pages: right of Received, under Run.
        const QRect received = window_->get<QWidget>("Received")->geometry();
        QVERIFY(pages->geometry().left() > received.right());
        QVERIFY(pages->geometry().top() > window_->get<QWidget>("Exit")->geometry().bottom());
        QCOMPARE(pages->geometry().bottom(), received.bottom());
        QCOMPARE(pages->count(), 3);
        QCOMPARE(pages->tabText(0), QString("Program"));
        QCOMPARE(pages->tabText(1), QString("Preview"));
        QCOMPARE(pages->tabText(2), QString("Report"));
        QCOMPARE(pages->widget(0), window_->get<QPlainTextEdit>("Generated"));
        QCOMPARE(pages->widget(1), window_->get<QWidget>("Preview"));
        QCOMPARE(pages->currentIndex(), 0);
        QVERIFY(pages->widget(1)->isAncestorOf(order_));
        QVERIFY(pages->widget(1)->isAncestorOf(path_));

        QCOMPARE(order_->count(), 2);
        QCOMPARE(order_->itemText(0), QString("Serpentine"));
        QCOMPARE(order_->itemText(1), QString("Shortest path"));
        QCOMPARE(order_->currentIndex(), 0);
        QVERIFY(!order_->isEditable());
        QCOMPARE(window_->form.order(), DrillOrder::Serpentine);

        QVERIFY(!path_->path());
        QVERIFY(!path_->hint().isEmpty());
    }

    void the_keyboard_turns_the_page_and_reaches_the_order() {
        auto* pages = window_->get<QTabWidget>("Pages");
        window_->get<QWidget>("Generated")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(pages->currentIndex(), 1);

        // Tool by tool takes part only "From the file".
        window_->get<QComboBox>("Multiplier")->setCurrentText("From the file");
        window_->get<QWidget>("Dir")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), order_);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window_->get<QWidget>("ToolByTool"));
        // Then the slots and the placement; while tool by tool and Align are off, only what
        // applies.
        for (const char* name :
             {"Slots", "PlacementShown", "Origin", "Mirror", "Align", "Received"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), window_->get<QWidget>(name));
        }
    }

    // Drawn tool by tool, each drill size has its own colour and a line of the legend.
    void tool_by_tool_applies_from_the_next_run_and_colours_the_sizes() {
        work_->write("Starter.cfg", "G21\r\n");
        work_->write("ToolChange.cfg", "M6 T{tool}\r\n");
        work_->write("board.drl", "M48\nMETRIC\nT1C1.0\nT2C0.5\n%\nT1\nX0.Y0.\nT2\nX50.Y20.\n"
                                  "X40.Y20.\nM30\n");
        window_->get<QComboBox>("Multiplier")->setCurrentText("From the file");
        window_->form.Calc_Factor();
        auto* tool_by_tool = window_->get<QCheckBox>("ToolByTool");
        QVERIFY(!tool_by_tool->isChecked());
        tool_by_tool->setChecked(true);
        QVERIFY(window_->form.tool_by_tool());
        run("board.drl");
        QVERIFY2(window_->failures.isEmpty(), qPrintable(window_->failures.join('\n')));
        QVERIFY(path_->path());
        QCOMPARE(path_->path()->groups.size(), std::size_t(2));
        QVERIFY(generated().contains("M6 T1\n(Drill 1)\n"));
        QVERIFY(generated().contains("M6 T2\n(Drill 3)\n"));

        window_->get<QTabWidget>("Pages")->setCurrentIndex(1);
        const QImage picture = path_->grab().toImage();
        const auto colour_at = [&](drillpath::Hole hole) {
            return picture.pixelColor(path_->widget_point(hole).toPoint());
        };
        QCOMPARE(colour_at(path_->path()->holes[0]).name(),
                 QString(drillpath::group_colour(0).data()));
        QCOMPARE(colour_at(path_->path()->holes[2]).name(),
                 QString(drillpath::group_colour(1).data()));
    }

    // What Slots and Mill large holes choose reaches the run: a board with a slot and a hole no
    // drill reaches, the slot left out, drilled or milled, the hole refused or milled.
    void the_slot_choices_apply_from_the_next_run_data() {
        QTest::addColumn<QString>("slot_mode");
        QTest::addColumn<bool>("tools");
        QTest::addColumn<bool>("mill_large");
        QTest::addColumn<int>("cuts");     // -1: the run fails
        QTest::addColumn<QString>("said"); // by the status line or the failure
        QTest::newRow("left out, the large hole refused")
            << "Leave out" << true << false << -1 << "4.30 mm (T3, 1 hole";
        QTest::newRow("left out, the large hole milled")
            << "Leave out" << true << true << 1 << "1 slot left out, not drilled: line 13";
        QTest::newRow("drilled, the large hole milled")
            << "Drill" << true << true << 1 << "19 holes and 1 cut, 3 sizes";
        QTest::newRow("both milled")
            << "Mill" << true << true << 2 << "2 holes and 2 cuts, 2 sizes";
        QTest::newRow("milled without tool by tool")
            << "Mill" << false << false << -1 << "choose tool by tool";
    }
    void the_slot_choices_apply_from_the_next_run() {
        QFETCH(QString, slot_mode);
        QFETCH(bool, tools);
        QFETCH(bool, mill_large);
        QFETCH(int, cuts);
        QFETCH(QString, said);
        write_milled_board();
        window_->get<QComboBox>("Multiplier")->setCurrentText("From the file");
        window_->form.Calc_Factor();
        window_->get<QCheckBox>("ToolByTool")->setChecked(tools);
        auto* slot_choice = window_->get<QComboBox>("Slots");
        slot_choice->setCurrentIndex(slot_choice->findText(slot_mode));
        window_->get<QCheckBox>("MillLargeHoles")->setChecked(mill_large);
        run("board.drl");
        if (cuts < 0) {
            QCOMPARE(window_->failures.size(), 1);
            QVERIFY2(window_->failures[0].contains(said), qPrintable(window_->failures[0]));
            QVERIFY(!path_->path());
            return;
        }
        QVERIFY2(window_->failures.isEmpty(), qPrintable(window_->failures.join('\n')));
        QVERIFY(path_->path());
        QCOMPARE(path_->path()->cuts.size(), std::size_t(cuts));
        const QString status = window_->get<QLabel>("Status")->text();
        QVERIFY2(status.contains(said), qPrintable(status));
    }

    // A mill run shows its cuts as they will be cut: the slot's whole width and the large hole's
    // whole circle swept in the mill's colour, its centre too, and nothing beyond either.
    void a_mill_run_shows_its_cuts() {
        write_milled_board();
        window_->get<QComboBox>("Multiplier")->setCurrentText("From the file");
        window_->form.Calc_Factor();
        window_->get<QCheckBox>("ToolByTool")->setChecked(true);
        auto* slot_choice = window_->get<QComboBox>("Slots");
        slot_choice->setCurrentIndex(slot_choice->findText("Mill"));
        window_->get<QCheckBox>("MillLargeHoles")->setChecked(true);
        window_->get<QComboBox>("Invert")->setCurrentText("01");
        window_->form.Calc_Factor();
        // Large enough for a few pixels across the slot's edges.
        window_->form.resize(1000, 900);
        QTRY_COMPARE(window_->form.size(), QSize(1000, 900));
        run("board.drl");
        QVERIFY2(window_->failures.isEmpty(), qPrintable(window_->failures.join('\n')));
        QVERIFY(path_->path());
        const auto& groups = path_->path()->groups;
        const auto mill = std::find_if(groups.begin(), groups.end(),
                                       [](const drillpath::PathGroup& g) { return g.mill; });
        QVERIFY(mill != groups.end());
        const QColor swept = swept_colour(static_cast<std::size_t>(mill - groups.begin()));

        window_->get<QTabWidget>("Pages")->setCurrentIndex(1);
        const QImage picture = path_->grab().toImage();
        struct Sample {
            drillpath::Hole at;
            bool swept;
        };
        // The slot runs from (20,5) to (26,5), 1.5 wide; the hole is 4.3 across at (30,20).
        for (const Sample& sample : {
                 Sample{{23, 5.6f}, true},
                 Sample{{23, 4.4f}, true},
                 Sample{{23, 6.1f}, false},
                 Sample{{30, 21.9f}, true},
                 Sample{{28.1f, 20}, true},
                 Sample{{30.6f, 19.3f}, true},
                 Sample{{30, 22.8f}, false},
             }) {
            const QPointF at = path_->widget_point(sample.at);
            QVERIFY2(shows(picture, at, swept) == sample.swept,
                     qPrintable(QString("%1,%2: %3")
                                    .arg(sample.at.x)
                                    .arg(sample.at.y)
                                    .arg(picture.pixelColor(at.toPoint()).name())));
        }
    }

    void run_shows_its_path() {
        work_->write("board.txt", BoardList);
        run("board.txt");
        QVERIFY(window_->failures.isEmpty());
        const auto& done = window_->form.last_path();
        QVERIFY(done);
        QVERIFY(path_->path());
        QVERIFY(same_holes(path_->path()->holes, done->holes));
        QCOMPARE(
            path_->travel(),
            QStringList({"5 holes, X -30 to -10, Y -40 to -5",
                         "travel " + QString::number(done->length, 'f', 3) + " straight, " +
                             QString::number(done->time_length, 'f', 3) + " by the longer axis"}));
        for (std::size_t i = 0; i < done->holes.size(); ++i) {
            const QPoint at = path_->widget_point(done->holes[i]).toPoint();
            QCOMPARE(path_->hole_at(at), std::optional<int>(int(i) + 1));
        }
        QCOMPARE(path_->tip_at(path_->widget_point(done->holes[0]).toPoint()),
                 QString("Hole 1: X-30 Y-40"));
    }

    void the_order_chosen_applies_from_the_next_run() {
        work_->write("board.txt", ZigzagList);
        const QString input = work_->file("board.txt");
        const auto serpentine = core_run(input, DrillOrder::Serpentine);
        const auto shortest = core_run(input, DrillOrder::ShortestPath);
        // The fixture is only worth its name while the orders part at the first hole.
        QVERIFY(!same_holes({serpentine.path.holes[0]}, {shortest.path.holes[0]}));
        QVERIFY(shortest.path.time_length < serpentine.path.time_length);

        run("board.txt");
        const QString program = generated();
        const QStringList travel = path_->travel();
        QCOMPARE(program, shown(serpentine.shown.generated));

        order_->setCurrentIndex(order_->findText("Shortest path"));
        QCOMPARE(window_->form.order(), DrillOrder::ShortestPath);
        QCOMPARE(generated(), program);
        QCOMPARE(path_->travel(), travel);

        run("board.txt");
        QVERIFY(window_->failures.isEmpty());
        QCOMPARE(generated(), shown(shortest.shown.generated));
        QVERIFY(path_->path());
        QVERIFY(same_holes(path_->path()->holes, shortest.path.holes));
        QVERIFY(path_->travel().last().endsWith(
            " " + QString::number(shortest.path.time_length, 'f', 3) + " by the longer axis"));

        order_->setCurrentIndex(order_->findText("Serpentine"));
        run("board.txt");
        QCOMPARE(generated(), program);
        QCOMPARE(path_->travel(), travel);
    }

    void a_failed_run_leaves_no_path_data() {
        QTest::addColumn<QString>("fault");
        text_row("bad hole line", "bad hole");
        text_row("name too short", "short name");
        text_row("missing Drill.cfg", "no drill block");
    }
    void a_failed_run_leaves_no_path() {
        QFETCH(QString, fault);
        work_->write("board.txt", BoardList);
        run("board.txt");
        QVERIFY(path_->path());
        const QPoint hole = path_->widget_point(path_->path()->holes[0]).toPoint();
        QCOMPARE(path_->hole_at(hole), std::optional<int>(1));
        const QString before_any_run = ShownForm().form.findChild<PathView*>("Path")->hint();

        QString input = "board.txt";
        if (fault == "bad hole") {
            work_->write("board.txt", "T01\r\nX100Y200D01\r\nXY300D\r\n");
        } else if (fault == "short name") {
            input = "b.t";
        } else {
            work_->remove("Drill.cfg");
        }
        run(input);
        QCOMPARE(window_->failures.size(), 1);
        QVERIFY(!path_->path());
        QVERIFY(!path_->hint().isEmpty());
        QVERIFY(path_->hint() != before_any_run);
        QCOMPARE(path_->hole_at(hole), std::nullopt);
        QVERIFY(path_->travel().isEmpty());

        work_->write_snippets();
        work_->write("board.txt", BoardList);
        run("board.txt");
        QVERIFY(path_->path());
        QCOMPARE(path_->hole_at(hole), std::optional<int>(1));
    }

  private:
    /// Two 0.8 mm holes, a G85 slot 1.5 mm wide (line 13) and a 4.3 mm hole, with drills of
    /// 0.8 and 1.5 mm and a 1.0 mm mill.
    void write_milled_board() {
        work_->write("ToolChange.cfg", "M6 T{tool}\r\n");
        work_->write("Mill.cfg", "G0 Z0.5\r\nG1 Z-1.8 F40\r\nF150\r\n{path}\r\nG0 Z3\r\n");
        work_->write("Bits.cfg", "T1 0.8 mm\r\nT2 1.5 mm\r\nT9 1.0 mm mill\r\n");
        work_->write("board.drl", "M48\nMETRIC\nT1C0.800\nT2C1.500\nT3C4.300\n%\nG90\nG05\n"
                                  "T1\nX10.0Y10.0\nX40.0Y30.0\nT2\nX20.0Y5.0G85X26.0Y5.0\nT3\n"
                                  "X30.0Y20.0\nM30\n");
    }
    void run(const QString& name) {
        window_->get<QLineEdit>("InputFile")->setText(name.size() < 4 ? name : work_->file(name));
        QTest::mouseClick(window_->get<QPushButton>("Run"), Qt::LeftButton);
    }
    QString generated() { return window_->get<QPlainTextEdit>("Generated")->toPlainText(); }

    std::unique_ptr<WorkDir> work_;
    std::unique_ptr<ShownForm> window_;
    PathView* path_ = nullptr;
    QComboBox* order_ = nullptr;
};

QTEST_MAIN(PreviewTest)
#include "window_preview.moc"
