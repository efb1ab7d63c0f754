// The Preview page's origin, mirror and alignment: each run gets what the command line's options
// would give it, the references are ringed where they are drilled, a measured text that is no
// number stops the run before it begins, and the status line and the Report name every choice
// that moves the holes.
#include "window_fixture.h"

#include "path_picture.h"
#include "path_view.h"
#include "run/conversion_run.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include <cmath>

namespace {

/// A board in millimetres whose outline holes lie well apart, so that every count of
/// references has a clear choice.
const QByteArray BoardFile = "M48\nMETRIC\nT1C0.8\nT2C1.0\n%\nT1\nX10.Y10.\nX90.Y12.\nX88.Y60.\n"
                             "X12.Y58.\nX50.Y35.\nT2\nX30.Y20.\nX70.Y45.\nM30\n";

/// What the command line would ask of the core: the drill file read by its own format, the
/// sign kept, and these options.
drillpath::RunRequest cli_request(const QString& file, const drillpath::Placement& placement,
                                  const drillpath::Alignment& alignment) {
    drillpath::RunRequest request;
    request.drill_list = file.toStdString();
    request.from_file = true;
    request.factor = 1.0f;
    request.placement = placement;
    request.alignment = alignment;
    request.program_file = false;
    return request;
}

/// `points` turned by `degrees` about the origin and moved by (dx, dy): a board lying askew.
std::vector<drillpath::Point> askew(const std::vector<drillpath::Reference>& references,
                                    double degrees, double dx, double dy) {
    const double turn = degrees * std::acos(-1.0) / 180;
    std::vector<drillpath::Point> points;
    for (const drillpath::Reference& ref : references) {
        const double x = ref.placed.x;
        const double y = ref.placed.y;
        points.push_back({x * std::cos(turn) - y * std::sin(turn) + dx,
                          x * std::sin(turn) + y * std::cos(turn) + dy});
    }
    return points;
}

} // namespace

class PlacementTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        work_ = std::make_unique<WorkDir>();
        work_->write_snippets();
        work_->write("board.drl", BoardFile);
        window_ = std::make_unique<ShownForm>();
        QVERIFY(QTest::qWaitForWindowActive(&window_->form));
        window_->get<QComboBox>("Multiplier")->setCurrentText("From the file");
        window_->get<QComboBox>("Invert")->setCurrentText("01");
        window_->form.Calc_Factor();
        window_->get<QLineEdit>("InputFile")->setText(work_->file("board.drl"));
        window_->get<QTabWidget>("Pages")->setCurrentIndex(1);
    }
    void cleanup() {
        window_.reset();
        work_.reset();
    }

    void the_choices_reach_the_run_as_the_command_line_s_data() {
        QTest::addColumn<QString>("origin");
        QTest::addColumn<QString>("mirror");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("scale");
        QTest::addColumn<double>("turn"); // of the measured board; 0 for none measured
        QTest::addColumn<QString>("tolerance");
        QTest::addColumn<QString>("status");
        const auto row = [](const char* tag, const char* origin, const char* mirror, int count,
                            bool scale, double turn, const char* tolerance, const char* status) {
            QTest::newRow(tag) << QString(origin) << QString(mirror) << count << scale << turn
                               << QString(tolerance) << QString(status);
        };
        row("mirrored left-right, lower-left", "Lower-left", "Left-right", 0, false, 0, "",
            "Placed: mirrored left-right; lower-left corner at X0 Y0.");
        row("mirrored top-bottom", "File", "Top-bottom", 0, false, 0, "",
            "Placed: mirrored top-bottom.");
        row("3 references at the machine", "File", "None", 3, false, 0, "",
            "Placed: aligned to 3 references measured at the machine.");
        row("4 at the machine with a scale and a tolerance", "Lower-left", "None", 4, true, 0,
            "0.05",
            "Placed: lower-left corner at X0 Y0; aligned to 4 references measured at "
            "the machine, with a scale.");
        row("2 measured on the PC", "File", "None", 2, false, 3.7, "",
            "Placed: aligned to 2 references measured on the PC.");
        row("3 measured on the PC, mirrored", "File", "Left-right", 3, true, -1.5, "0.2",
            "Placed: mirrored left-right; aligned to 3 references measured on the PC, with a "
            "scale.");
    }
    void the_choices_reach_the_run_as_the_command_line_s() {
        QFETCH(QString, origin);
        QFETCH(QString, mirror);
        QFETCH(int, count);
        QFETCH(bool, scale);
        QFETCH(double, turn);
        QFETCH(QString, tolerance);
        QFETCH(QString, status);
        drillpath::Placement placement;
        placement.origin =
            origin == "File" ? drillpath::Origin::File : drillpath::Origin::LowerLeft;
        placement.mirror = mirror == "None"         ? drillpath::Mirror::None
                           : mirror == "Left-right" ? drillpath::Mirror::LeftRight
                                                    : drillpath::Mirror::TopBottom;
        drillpath::Alignment alignment;
        alignment.count = static_cast<std::size_t>(count);
        alignment.scale = scale;
        if (!tolerance.isEmpty()) {
            alignment.tolerance = tolerance.toDouble();
        }
        choose("Origin", origin);
        choose("Mirror", mirror);
        choose("Align", count == 0 ? QString("Off") : QString("%1 holes").arg(count));
        window_->get<QCheckBox>("AlignScale")->setChecked(scale);
        window_->get<QLineEdit>("Tolerance")->setText(tolerance);
        if (turn != 0) {
            // Where the references of the same choices lie, turned and moved.
            const auto unmeasured = drillpath::run_conversion(
                cli_request(work_->file("board.drl"), placement, alignment));
            alignment.measured = askew(unmeasured.references, turn, 12.3, -7.9);
            // As typed: the whole value, as the command line takes it.
            std::string typed;
            for (std::size_t i = 0; i < alignment.measured->size(); ++i) {
                const auto [x, y] = (*alignment.measured)[i];
                measure(i, QString::number(x, 'g', 17), QString::number(y, 'g', 17));
                typed += QString("%1,%2 ")
                             .arg(QString::number(x, 'g', 17), QString::number(y, 'g', 17))
                             .toStdString();
            }
            alignment.measured = drillpath::measured_from_text(typed, "--align-measured");
        }
        run();
        QVERIFY2(window_->failures.isEmpty(), qPrintable(window_->failures.join('\n')));

        const auto core =
            drillpath::run_conversion(cli_request(work_->file("board.drl"), placement, alignment));
        QCOMPARE(work_->read("board.ngc"), QByteArray::fromStdString(core.program));
        // The fixture tells the choices apart only while each moves the holes.
        const auto plain = drillpath::run_conversion(cli_request(work_->file("board.drl"), {}, {}));
        QVERIFY(core.program != plain.program);

        const QString said = window_->get<QLabel>("Status")->text();
        QVERIFY2(said.contains(status), qPrintable(said));
        const QString report = window_->get<QPlainTextEdit>("Report")->toPlainText();
        QVERIFY2(report.startsWith(status + "\n\n"), qPrintable(report));
        for (const std::string& line : core.report) {
            QVERIFY2(report.contains(QString::fromStdString(line)), line.c_str());
        }
    }

    void the_defaults_name_no_placement() {
        run();
        QVERIFY(window_->failures.isEmpty());
        QVERIFY(!window_->get<QLabel>("Status")->text().contains("Placed"));
        QVERIFY(!window_->get<QPlainTextEdit>("Report")->toPlainText().contains("Placed"));
        QVERIFY(window_->get<PathView>("Path")->references().empty());
    }

    void a_run_that_fails_names_its_placement_too() {
        choose("Mirror", "Left-right");
        choose("Align", "2 holes");
        // Ten millimetres farther apart than in the file: another hole, for the blunder check.
        measure(0, "0", "0");
        measure(1, "90", "0");
        run();
        QCOMPARE(window_->failures.size(), 1);
        QVERIFY2(window_->failures[0].contains("R2"), qPrintable(window_->failures[0]));
        QVERIFY(!work_->exists("board.ngc"));
        const QString said = window_->get<QLabel>("Status")->text();
        QVERIFY2(said.startsWith("Nothing written: ") &&
                     said.endsWith("Placed: mirrored left-right; aligned to 2 references "
                                   "measured on the PC."),
                 qPrintable(said));
        QVERIFY(window_->get<QPlainTextEdit>("Report")->toPlainText().contains("Placed: mirrored"));
    }

    void rings_and_names_the_references_where_they_are_drilled_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("turn");
        QTest::newRow("2 at the machine") << 2 << 0.0;
        QTest::newRow("4 at the machine") << 4 << 0.0;
        QTest::newRow("3 measured, turned") << 3 << 20.0;
    }
    void rings_and_names_the_references_where_they_are_drilled() {
        QFETCH(int, count);
        QFETCH(double, turn);
        window_->form.resize(800, 760);
        choose("Align", QString("%1 holes").arg(count));
        drillpath::Alignment alignment;
        alignment.count = static_cast<std::size_t>(count);
        const auto core =
            drillpath::run_conversion(cli_request(work_->file("board.drl"), {}, alignment));
        if (turn != 0) {
            // Beyond the default largest turn.
            window_->get<QLineEdit>("MaxTurn")->setText("30°");
            const auto measured = askew(core.references, turn, 5, 5);
            for (std::size_t i = 0; i < measured.size(); ++i) {
                measure(i, QString::number(measured[i].x, 'g', 17),
                        QString::number(measured[i].y, 'g', 17));
            }
        }
        run();
        QVERIFY2(window_->failures.isEmpty(), qPrintable(window_->failures.join('\n')));
        // The fit's turn and move come first after what was written.
        const QString said = window_->get<QLabel>("Status")->text();
        QVERIFY2(said.contains(turn != 0 ? "holes. Fitted to the board: turned 20.0000°, moved"
                                         : "holes. Fitted to the board at the machine"),
                 qPrintable(said));
        auto* path = window_->get<PathView>("Path");
        QTRY_VERIFY(path->isVisible() && path->height() > 100);
        const auto& drawn = path->path()->references;
        QCOMPARE(drawn.size(), std::size_t(count));
        const auto& marks = path->references();
        QCOMPARE(marks.size(), drawn.size());

        const QImage picture = path->grab().toImage();
        const auto ring_colour = [&](QPointF at) {
            const QColor c = picture.pixelColor(at.toPoint());
            return c.red() > 170 && c.green() > 50 && c.green() < 130 && c.blue() < 80;
        };
        // An antialiased line is whole in one of the pixels about its place.
        const auto ring_near = [&](QPointF at) {
            for (const QPointF by :
                 {QPointF(0, 0), QPointF(1, 0), QPointF(-1, 0), QPointF(0, 1), QPointF(0, -1)}) {
                if (ring_colour(at + by)) {
                    return true;
                }
            }
            return false;
        };
        for (std::size_t i = 0; i < marks.size(); ++i) {
            const ReferenceMark& mark = marks[i];
            QCOMPARE(mark.name, QString("R%1").arg(i + 1));
            QCOMPARE(mark.at, path->widget_point(drawn[i]));
            // Drilled at a hole of the path: where the fit put it, if measured.
            const bool at_a_hole = std::any_of(
                path->path()->holes.begin(), path->path()->holes.end(), [&](drillpath::Hole h) {
                    return std::hypot(h.x - drawn[i].x, h.y - drawn[i].y) < 1e-3;
                });
            QVERIFY(at_a_hole);
            // The ring, on each side of the hole.
            for (const QPointF side : {QPointF(ReferenceRadius, 0), QPointF(-ReferenceRadius, 0),
                                       QPointF(0, ReferenceRadius), QPointF(0, -ReferenceRadius)}) {
                QVERIFY2(ring_near(mark.at + side), qPrintable(mark.name));
            }
            // Its name inside the view, and in the ring's colour.
            QVERIFY(QRectF(path->rect()).contains(mark.label));
            int named = 0;
            for (int x = int(mark.label.left()); x <= int(mark.label.right()); ++x) {
                for (int y = int(mark.label.top()); y <= int(mark.label.bottom()); ++y) {
                    named += ring_colour(QPointF(x, y)) ? 1 : 0;
                }
            }
            QVERIFY2(named > 5, qPrintable(mark.name));
            // No hole number over the name.
            for (const NumberLabel& number : path->numbers()) {
                QVERIFY(!number.box.intersects(mark.label));
            }
            QVERIFY2(path->tip_at(mark.at.toPoint()).endsWith(", reference " + mark.name),
                     qPrintable(path->tip_at(mark.at.toPoint())));
        }
    }

    void a_measured_text_that_is_no_number_runs_nothing_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        text_row("letters", "MeasuredXR2", "12.x", "R2 measured X: type mismatch: \"12.x\"");
        text_row("a comma for a point", "MeasuredYR1", "3,5", "R1 measured Y: type mismatch");
        text_row("one left empty", "MeasuredYR3", "", "R3 measured Y: invalid argument: empty");
        text_row("a tolerance of zero", "Tolerance", "0", "Tolerance: invalid argument: \"0\"");
        text_row("a tolerance that is no number", "Tolerance", "a", "Tolerance: type mismatch");
        text_row("a largest turn of zero", "MaxTurn", "0", "MaxTurn: invalid argument: \"0\"");
        text_row("beyond half a turn", "MaxTurn", "181°", "MaxTurn: invalid argument: \"181\"");
        text_row("a largest turn that is no number", "MaxTurn", "x", "MaxTurn: type mismatch");
    }
    void a_measured_text_that_is_no_number_runs_nothing() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, message);
        choose("Align", "3 holes");
        for (std::size_t i = 0; i < 3; ++i) {
            measure(i, QString::number(10 * i), "5");
        }
        window_->get<QLineEdit>(field.toLatin1().constData())->setText(text);
        const QString generated = window_->get<QPlainTextEdit>("Generated")->toPlainText();
        run();
        QCOMPARE(window_->failures.size(), 1);
        QVERIFY2(window_->failures[0].startsWith(message), qPrintable(window_->failures[0]));
        QCOMPARE(window_->get<QLabel>("Status")->text(),
                 "Nothing written: " + window_->failures[0]);
        QVERIFY(!work_->exists("board.ngc"));
        QCOMPARE(window_->get<QPlainTextEdit>("Generated")->toPlainText(), generated);
    }

    void the_largest_turn_reaches_the_run_as_typed_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("degrees"); // 0 for the default
        QTest::newRow("empty for the default") << QString() << 0.0;
        QTest::newRow("a bare number") << QString("15") << 15.0;
        QTest::newRow("with the degree sign") << QString(" 15° ") << 15.0;
        QTest::newRow("with deg, spaced") << QString("12.5 DEG") << 12.5;
        QTest::newRow("half a turn") << QString("180") << 180.0;
    }
    void the_largest_turn_reaches_the_run_as_typed() {
        QFETCH(QString, text);
        QFETCH(double, degrees);
        choose("Align", "3 holes");
        window_->get<QLineEdit>("MaxTurn")->setText(text);
        const std::optional<double> asked = window_->form.alignment().max_turn;
        QCOMPARE(asked.has_value(), degrees != 0);
        QCOMPARE(asked.value_or(0), degrees);
    }

    void shows_the_measured_fields_of_the_references_aligned_to() {
        for (int count : {0, 2, 3, 4}) {
            choose("Align", count == 0 ? QString("Off") : QString("%1 holes").arg(count));
            for (int i = 1; i <= 4; ++i) {
                for (const char* axis : {"X", "Y"}) {
                    const auto name = QString("Measured%1R%2").arg(axis).arg(i).toLatin1();
                    QCOMPARE(window_->get<QLineEdit>(name.constData())->isVisible(), i <= count);
                }
            }
            QCOMPARE(window_->get<QCheckBox>("AlignScale")->isEnabled(), count != 0);
            QCOMPARE(window_->get<QLineEdit>("Tolerance")->isEnabled(), count != 0);
            QCOMPARE(window_->get<QLineEdit>("MaxTurn")->isEnabled(), count != 0);
        }
    }

    void folded_the_choices_leave_a_line_that_names_them() {
        auto* fold = window_->get<QToolButton>("PlacementShown");
        auto* summary = window_->get<QLabel>("PlacementSummary");
        QVERIFY(fold->isChecked());
        QVERIFY(!summary->isVisible());
        fold->click();
        for (const char* hidden :
             {"Origin", "Mirror", "Align", "AlignScale", "Tolerance", "MaxTurn"}) {
            QVERIFY2(!window_->get<QWidget>(hidden)->isVisible(), hidden);
        }
        QVERIFY(summary->isVisible());
        QCOMPARE(summary->text(), QString("Placed as in the file."));
        choose("Mirror", "Top-bottom");
        choose("Align", "2 holes");
        QCOMPARE(summary->text(),
                 QString("Placed: mirrored top-bottom; aligned to 2 references measured at the "
                         "machine."));
        measure(0, "1", "");
        QVERIFY(summary->text().endsWith("measured on the PC."));
        fold->click();
        QVERIFY(window_->get<QWidget>("Origin")->isVisible());
    }

    // A 1366x768 screen with a panel: every choice of four references whole, the drawing
    // still of use.
    void the_smallest_window_holds_four_references_and_a_drawing() {
        choose("Align", "4 holes");
        window_->form.resize(window_->form.minimumSize());
        QTRY_COMPARE(window_->form.size(), window_->form.minimumSize());
        QVERIFY(window_->form.height() <= 700);
        auto* path = window_->get<PathView>("Path");
        QTRY_VERIFY2(path->height() >= 100, qPrintable(QString::number(path->height())));
        const QRect page = window_->get<QWidget>("Preview")->rect();
        for (QWidget* control : window_->get<QWidget>("Preview")->findChildren<QWidget*>()) {
            if (control->isVisible() && !control->objectName().startsWith("qt_")) {
                const QRect box(control->mapTo(window_->get<QWidget>("Preview"), QPoint()),
                                control->size());
                QVERIFY2(page.contains(box), qPrintable(control->objectName()));
                QVERIFY2(control->width() >= control->minimumSizeHint().width() ||
                             control->minimumSizeHint().width() <= 0,
                         qPrintable(control->objectName()));
            }
        }
        for (auto* combo : window_->get<QWidget>("Preview")->findChildren<QComboBox*>()) {
            for (int i = 0; i < combo->count(); ++i) {
                QVERIFY2(combo->width() >=
                             combo->fontMetrics().horizontalAdvance(combo->itemText(i)) + 20,
                         qPrintable(combo->itemText(i)));
            }
        }
    }

  private:
    void choose(const char* name, const QString& text) {
        auto* combo = window_->get<QComboBox>(name);
        const int index = combo->findText(text);
        QVERIFY2(index >= 0, qPrintable(text));
        combo->setCurrentIndex(index);
    }
    void measure(std::size_t index, const QString& x, const QString& y) {
        const auto name = [&](const char* axis) {
            return QString("Measured%1R%2").arg(axis).arg(index + 1).toLatin1();
        };
        window_->get<QLineEdit>(name("X").constData())->setText(x);
        window_->get<QLineEdit>(name("Y").constData())->setText(y);
    }
    void run() { QTest::mouseClick(window_->get<QPushButton>("Run"), Qt::LeftButton); }

    std::unique_ptr<WorkDir> work_;
    std::unique_ptr<ShownForm> window_;
};

QTEST_MAIN(PlacementTest)
#include "window_placement.moc"
