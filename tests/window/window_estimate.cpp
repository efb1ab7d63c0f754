// The run time estimate: always on the Report page, for the machine of the INI file chosen once
// and remembered; in the Preview's summary and the program file only once one is chosen.
#include "window_fixture.h"

#include "path_view.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>

namespace {

const QByteArray MachineIni = "[TRAJ]\nLINEAR_UNITS = mm\n"
                              "[AXIS_X]\nMAX_VELOCITY = 10\nMAX_ACCELERATION = 100\n"
                              "[AXIS_Y]\nMAX_VELOCITY = 10\nMAX_ACCELERATION = 100\n"
                              "[AXIS_Z]\nMAX_VELOCITY = 5\nMAX_ACCELERATION = 100\n";

} // namespace

class EstimateTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        work_ = std::make_unique<WorkDir>();
        work_->write_snippets();
        work_->write("board.txt", BoardList);
        work_->write("mill.ini", MachineIni);
        start();
    }
    void cleanup() {
        window_.reset();
        work_.reset();
    }

    void without_a_machine_the_estimate_is_on_the_report_only() {
        QCOMPARE(machine()->text(), QString());
        run();
        QVERIFY(window_->failures.isEmpty());
        const QString last = report().split('\n').last();
        QVERIFY2(last.startsWith("run time about ") &&
                     last.endsWith("(estimated for a machine with X, Y and Z at 30 mm/s and "
                                   "500 mm/s², no LinuxCNC INI file given)"),
                 qPrintable(report()));
        QCOMPARE(path()->travel().size(), 2);
        QVERIFY(!work_->read("board.ngc").contains("run time"));
    }

    void the_machine_chosen_is_estimated_for_and_kept_for_the_next_start() {
        window_->form.choose_machine_file(work_->file("mill.ini"));
        run();
        QVERIFY2(window_->failures.isEmpty(), qPrintable(window_->failures.join('\n')));
        const QString line = report().split('\n').last();
        QVERIFY2(line.startsWith("run time about ") &&
                     line.endsWith("(estimated for " + work_->file("mill.ini") + ")"),
                 qPrintable(line));
        QCOMPARE(path()->travel().size(), 3);
        QCOMPARE(path()->travel().last(), line);
        QVERIFY(work_->read("board.ngc").contains("(run time about "));

        window_->form.close();
        start();
        QCOMPARE(machine()->text(), work_->file("mill.ini"));
        run();
        QCOMPARE(report().split('\n').last(), line);
        QCOMPARE(path()->travel().last(), line);
    }

    void a_cleared_machine_leaves_the_preview_s_summary_as_it_was() {
        window_->form.choose_machine_file(work_->file("mill.ini"));
        run();
        QCOMPARE(path()->travel().size(), 3);
        machine()->clear();
        run();
        QCOMPARE(path()->travel().size(), 2);
        QVERIFY(report().split('\n').last().endsWith("no LinuxCNC INI file given)"));
    }

    void a_machine_file_that_cannot_be_read_runs_nothing_data() {
        QTest::addColumn<QString>("ini");
        QTest::addColumn<QString>("message");
        text_row("missing", "", ": file not found");
        text_row("without its unit", "[AXIS_X]\nMAX_VELOCITY = 1\n",
                 ": invalid argument: the machine's [TRAJ] LINEAR_UNITS is missing");
    }
    void a_machine_file_that_cannot_be_read_runs_nothing() {
        QFETCH(QString, ini);
        QFETCH(QString, message);
        if (ini.isEmpty()) {
            work_->remove("mill.ini");
        } else {
            work_->write("mill.ini", ini.toUtf8());
        }
        window_->form.choose_machine_file(work_->file("mill.ini"));
        run();
        QCOMPARE(window_->failures.size(), 1);
        QVERIFY2(window_->failures[0].startsWith(work_->file("mill.ini")) &&
                     window_->failures[0].contains(message),
                 qPrintable(window_->failures[0]));
        QVERIFY(!work_->exists("board.ngc"));
    }

    void the_report_page_s_fields_are_labelled_and_reached_before_the_report() {
        const QSet<QWidget*> labelled = labelled_controls(window_->form);
        window_->get<QTabWidget>("Pages")->setCurrentIndex(2);
        window_->get<QWidget>("Dir")->setFocus(Qt::TabFocusReason);
        QCOMPARE(tabbed_through(5),
                 QStringList({"FileFormat", "Machine", "ChooseMachine", "Report", "Received"}));
        for (const char* name : {"FileFormat", "Machine", "ChooseMachine"}) {
            auto* control = window_->get<QWidget>(name);
            QVERIFY(!control->accessibleName().isEmpty());
            QVERIFY(!control->toolTip().isEmpty());
            QVERIFY(qobject_cast<QPushButton*>(control) || labelled.contains(control));
        }
    }

  private:
    void start() {
        window_.reset();
        window_ = std::make_unique<ShownForm>();
        QVERIFY(QTest::qWaitForWindowActive(&window_->form));
        window_->get<QLineEdit>("InputFile")->setText(work_->file("board.txt"));
    }
    void run() { QTest::mouseClick(window_->get<QPushButton>("Run"), Qt::LeftButton); }
    QLineEdit* machine() { return window_->get<QLineEdit>("Machine"); }
    PathView* path() { return window_->get<PathView>("Path"); }
    QString report() { return window_->get<QPlainTextEdit>("Report")->toPlainText(); }

    std::unique_ptr<WorkDir> work_;
    std::unique_ptr<ShownForm> window_;
};

QTEST_MAIN(EstimateTest)
#include "window_estimate.moc"
