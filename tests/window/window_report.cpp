// "From the file": the choice, what Factors shows, the refusal of a unit conversion, and the
// Report page that says how the drill file was read.
#include "window_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

/// A small metric Excellon file: one tool, a modal Y-only line, a routed slot.
const QByteArray MetricDrillFile = "M48\nMETRIC,TZ,000.000\nT1C0.800\n%\nG90\nT1\n"
                                   "X10000Y5000\nY7500\nG00X1000Y1000\nM15\nG01X2000Y1000\nM16\n"
                                   "G05\nM30\n";

} // namespace

class ReportTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        work_ = std::make_unique<WorkDir>();
        work_->write_snippets();
        work_->write("board.drl", MetricDrillFile);
        window_ = std::make_unique<ShownForm>();
        QVERIFY(QTest::qWaitForWindowActive(&window_->form));
        window_->get<QLineEdit>("InputFile")->setText(work_->file("board.drl"));
    }
    void cleanup() {
        window_.reset();
        work_.reset();
    }

    void from_the_file_reads_the_drill_file_and_reports_it() {
        choose("Unchanged", "From the file", "01");
        QCOMPARE(window_->get<QLineEdit>("Factors")->text(), QString("file ×1"));
        run();
        QVERIFY2(window_->failures.isEmpty(), qPrintable(window_->failures.join('\n')));
        QCOMPARE(window_->get<QLineEdit>("Drills")->text(), QString("2"));
        QCOMPARE(window_->get<QLineEdit>("Xmin")->text(), QString("10"));
        QCOMPARE(window_->get<QLineEdit>("Ymax")->text(), QString("7.5"));
        const QString report = window_->get<QPlainTextEdit>("Report")->toPlainText();
        QVERIFY2(report.startsWith("read as an Excellon drill file in millimetres (header line 2: "
                                   "METRIC,TZ,000.000); the program runs in millimetres\n"),
                 qPrintable(report));
        QVERIFY2(report.contains(
                     "tool T1: 0.8 mm, 2 holes, 1 slot\n1 slot left out, not drilled: line 9"),
                 qPrintable(report));
        // Received stays the file's own text.
        QCOMPARE(window_->get<QPlainTextEdit>("Received")->toPlainText(),
                 QString::fromLatin1(MetricDrillFile));
        QVERIFY(window_->get<QPlainTextEdit>("Generated")
                    ->toPlainText()
                    .contains("(1 slot of the drill file left out, not drilled: line 9)\n"));
        QCOMPARE(status(), "Wrote " + work_->file("board.ngc") +
                               ": 2 holes. 1 slot left out, not drilled: line 9.");
    }

    void from_the_file_takes_no_unit_conversion() {
        choose("Metric to Imperial", "From the file", "01");
        QCOMPARE(window_->get<QLineEdit>("Factors")->text(), QString("invalid"));
        window_->failures.clear();
        run();
        QCOMPARE(window_->failures.size(), 1);
        QVERIFY2(window_->failures[0].contains("choose Unchanged"),
                 qPrintable(window_->failures[0]));
        QVERIFY(!work_->exists("board.ngc"));
    }

    void a_multiplier_on_a_declared_file_adds_a_hint() {
        choose("Unchanged", "0.001", "01");
        run();
        QVERIFY(window_->failures.isEmpty());
        const QString report = window_->get<QPlainTextEdit>("Report")->toPlainText();
        QVERIFY2(report.startsWith("Read as a drill list"), qPrintable(report));
        QVERIFY2(report.contains("Hint: " + work_->file("board.drl") +
                                 " declares its own format (header line 2: METRIC,TZ,000.000)"),
                 qPrintable(report));
        // Where the user looks after a run, not only on the Report page.
        QVERIFY2(status().startsWith("Wrote " + work_->file("board.ngc") + ": 1 hole. Hint: " +
                                     work_->file("board.drl") + " declares its own format"),
                 qPrintable(status()));
    }

    void a_failed_run_says_so_on_the_report() {
        choose("Unchanged", "From the file", "01");
        work_->write("board.drl", "M48\nMETRIC\n%\nR5X100\n");
        run();
        QCOMPARE(window_->failures.size(), 1);
        QCOMPARE(window_->get<QPlainTextEdit>("Report")->toPlainText(),
                 QString("The last run failed: see its message."));
        QCOMPARE(status(), "Nothing written: " + window_->failures[0]);
    }

  private:
    void choose(const char* unit, const char* multiplier, const char* sign) {
        window_->get<QComboBox>("Unit")->setCurrentText(unit);
        window_->get<QComboBox>("Multiplier")->setCurrentText(multiplier);
        window_->get<QComboBox>("Invert")->setCurrentText(sign);
        window_->form.Calc_Factor();
    }
    QString status() { return window_->get<QLabel>("Status")->text(); }
    void run() { QTest::mouseClick(window_->get<QPushButton>("Run"), Qt::LeftButton); }

    std::unique_ptr<WorkDir> work_;
    std::unique_ptr<ShownForm> window_;
};

QTEST_MAIN(ReportTest)
#include "window_report.moc"
