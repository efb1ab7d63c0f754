// Run shows what the core produced on the same input, failed runs included, and the window
// stays usable after a failure.
#include "window_fixture.h"

#include "common/conversion_error.h"
#include "read/scale_factor.h"
#include "run/conversion_run.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <map>
#include <optional>

namespace {

/// The core alone, run the way the window should run it, and what a fresh window shows then.
struct CoreRun {
    CoreRun(const QString& input, const std::string& unit, const std::string& multiplier,
            const std::string& sign) {
        drillpath::RunRequest request;
        request.drill_list = input.toStdString();
        request.factor = drillpath::compose_factor(unit, multiplier, sign);
        try {
            show(drillpath::run_conversion(request).shown);
        } catch (const drillpath::RunFailure& error) {
            failure = QString::fromUtf8(error.what());
            if (error.shown()) {
                show(*error.shown());
            }
        }
    }
    void show(const drillpath::RunShown& run) {
        texts = {{"Generated", shown(run.generated)},
                 {"Header", shown(run.header)},
                 {"Drill", shown(run.drill)},
                 {"Footer", shown(run.footer)},
                 {"Drills", shown(run.drills)},
                 {"Xmin", shown(run.xmin)},
                 {"Xmax", shown(run.xmax)},
                 {"Ymin", shown(run.ymin)},
                 {"Ymax", shown(run.ymax)},
                 {"Received", run.received ? shown(*run.received) : texts.at("Received")}};
    }
    /// The start-up texts until a run changes them.
    std::map<std::string, QString> texts = {{"Generated", "Write as EMC2 program code\n"},
                                            {"Header", "Header for Eagle\n"},
                                            {"Drill", "Drill for Eagle\n"},
                                            {"Footer", "Footer for Eagle\n"},
                                            {"Received", "Read from Eagle TXT file\n"},
                                            {"Drills", "--"},
                                            {"Xmin", "Xmin"},
                                            {"Xmax", "Xmax"},
                                            {"Ymin", "Ymin"},
                                            {"Ymax", "Ymax"}};
    std::optional<QString> failure;
};

} // namespace

class RunTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        work_ = std::make_unique<WorkDir>();
        work_->write_snippets();
        window_ = std::make_unique<ShownForm>();
        QVERIFY(QTest::qWaitForWindowActive(&window_->form));
    }
    void cleanup() {
        window_.reset();
        work_.reset();
    }

    void shows_what_the_core_produced_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("multiplier");
        QTest::addColumn<QString>("sign");
        const auto row = [](const char* tag, const QString& name, const QByteArray& list,
                            const char* unit, const char* multiplier, const char* sign) {
            QTest::newRow(tag) << name << list << QString(unit) << QString(multiplier)
                               << QString(sign);
        };
        row("defaults", "board.txt", BoardList, "Unchanged", "0.1", "-1");
        row("metric to imperial", "board.txt", BoardList, "Metric to Imperial", "0.01", "01");
        // The path reaches the core as the file system's bytes.
        row("non-ASCII name", QString::fromUtf8("Platine \xc3\xa4\xe2\x82\xac.txt"), BoardList,
            "Unchanged", "1", "01");
        // CR alone ends a line too; a lone LF and non-ASCII text stay inside a line.
        row("odd line ends", "board.txt", "T1 \xc3\xa9\rX5Y5D1\rX1Y9D1\n;x\r\nX7Y2",
            "Imperial to Metric", "1", "01");
    }
    void shows_what_the_core_produced() {
        QFETCH(QString, name);
        QFETCH(QByteArray, list);
        QFETCH(QString, unit);
        QFETCH(QString, multiplier);
        QFETCH(QString, sign);
        const QString program_name = name.chopped(4) + ".ngc";
        work_->write(name, list);
        window_->get<QComboBox>("Unit")->setCurrentText(unit);
        window_->get<QComboBox>("Multiplier")->setCurrentText(multiplier);
        window_->get<QComboBox>("Invert")->setCurrentText(sign);
        window_->form.Calc_Factor();
        window_->get<QLineEdit>("InputFile")->setText(work_->file(name));

        QTest::mouseClick(window_->get<QPushButton>("Run"), Qt::LeftButton);
        QVERIFY(window_->failures.isEmpty());
        const QByteArray program = work_->read(program_name);
        QVERIFY(program.startsWith("G21\r\nG90\r\n\r\n"));
        QVERIFY(program.endsWith("M5\r\nM2\r\n"));

        const CoreRun core(work_->file(name), unit.toStdString(), multiplier.toStdString(),
                           sign.toStdString());
        QVERIFY(!core.failure);
        QCOMPARE(window_->get<QLabel>("Status")->text(),
                 "Wrote " + work_->file(program_name) + ": " + core.texts.at("Drills") + " holes.");
        expect_shown(core);
        QCOMPARE(work_->read(program_name), program);
    }

    void a_choice_left_by_clicking_run_applies_to_that_run() {
        work_->write("EMC_CNC.TXT", BoardList);
        auto* multiplier = window_->get<QComboBox>("Multiplier");
        multiplier->setFocus(Qt::TabFocusReason);
        multiplier->setCurrentText("1");
        QTest::mouseClick(window_->get<QPushButton>("Run"), Qt::LeftButton);
        QVERIFY(window_->failures.isEmpty());
        QCOMPARE(window_->get<QLineEdit>("Factors")->text(), QString("-1"));
        QCOMPARE(window_->get<QLineEdit>("Xmin")->text(), QString("-300"));
        QCOMPARE(window_->get<QLineEdit>("Ymax")->text(), QString("-50"));
    }

    void a_failed_run_shows_why_and_the_next_run_works_data() {
        QTest::addColumn<QString>("fault");
        text_row("missing Drill.cfg", "no drill block");
        text_row("bad hole line", "bad hole");
        text_row("name too short", "short name");
        text_row("missing drill list", "no list");
    }
    void a_failed_run_shows_why_and_the_next_run_works() {
        QFETCH(QString, fault);
        QString input = work_->file("board.txt");
        work_->write("board.txt", BoardList);
        if (fault == "no drill block") {
            work_->remove("Drill.cfg");
        } else if (fault == "bad hole") {
            work_->write("board.txt", "T01\r\nX100Y200D01\r\nXY300D\r\n");
        } else if (fault == "short name") {
            input = "b.t";
        } else {
            input = work_->file("absent.txt");
        }
        auto* input_file = window_->get<QLineEdit>("InputFile");
        input_file->setText(input);
        auto* run = window_->get<QPushButton>("Run");
        QTest::mouseClick(run, Qt::LeftButton);

        const CoreRun core(input, "Unchanged", "0.1", "-1");
        QVERIFY(core.failure);
        QCOMPARE(window_->failures, QStringList{*core.failure});
        expect_shown(core);
        QVERIFY(!work_->exists("board.ngc"));

        work_->write_snippets();
        work_->write("board.txt", BoardList);
        input_file->setText(work_->file("board.txt"));
        QTest::mouseClick(run, Qt::LeftButton);
        QCOMPARE(window_->failures.size(), 1);
        QCOMPARE(window_->get<QLineEdit>("Drills")->text(), QString("5"));
        QVERIFY(work_->exists("board.ngc"));
    }

    // The good run's figures must not stand beside the failed run's texts.
    void a_failed_run_after_a_good_one_empties_the_figures() {
        work_->write("a.txt", BoardList);
        work_->write("b.txt", "X5Y5D01\r\nX6\r\n");
        auto* input_file = window_->get<QLineEdit>("InputFile");
        input_file->setText(work_->file("a.txt"));
        QTest::mouseClick(window_->get<QPushButton>("Run"), Qt::LeftButton);
        QCOMPARE(window_->get<QLineEdit>("Drills")->text(), QString("5"));
        input_file->setText(work_->file("b.txt"));
        QTest::mouseClick(window_->get<QPushButton>("Run"), Qt::LeftButton);
        QCOMPARE(window_->failures.size(), 1);
        QCOMPARE(window_->get<QPlainTextEdit>("Received")->toPlainText(), QString("X5Y5D01\nX6\n"));
        for (const char* figure : {"Drills", "Xmin", "Xmax", "Ymin", "Ymax"}) {
            QCOMPARE(window_->get<QLineEdit>(figure)->text(), QString());
        }
    }

    // Min once read "215.519" for -215.519 and Max "830001" for 0.7830001: cut on the left.
    void every_figure_shows_its_whole_value_at_the_smallest_size() {
        work_->write("Starter.cfg", "G21\r\n");
        work_->write("board.drl", "M48\nMETRIC\nT1C0.8\n%\nT1\nX-215.519Y0.7830001\n"
                                  "X-0.0001234Y-48.26\nM30\n");
        window_->get<QComboBox>("Multiplier")->setCurrentText("From the file");
        window_->get<QComboBox>("Invert")->setCurrentText("01");
        window_->form.Calc_Factor();
        window_->form.resize(window_->form.minimumSize());
        window_->get<QLineEdit>("InputFile")->setText(work_->file("board.drl"));
        QTest::mouseClick(window_->get<QPushButton>("Run"), Qt::LeftButton);
        QVERIFY2(window_->failures.isEmpty(), qPrintable(window_->failures.join('\n')));
        const std::map<const char*, QString> figures = {{"Xmin", "-215.519"},
                                                        {"Xmax", "-0.0001234"},
                                                        {"Ymin", "-48.26"},
                                                        {"Ymax", "0.7830001"},
                                                        {"Factors", "file ×1"}};
        for (const auto& [name, value] : figures) {
            auto* field = window_->get<QLineEdit>(name);
            QCOMPARE(field->text(), value);
            QVERIFY2(field->fontMetrics().horizontalAdvance(value) + 8 <= field->width(), name);
            QCOMPARE(field->cursorPosition(), 0);
        }
        QVERIFY(window_->get<QLineEdit>("Xmin")->toolTip().endsWith(": -215.519"));
        auto* multiplier = window_->get<QComboBox>("Multiplier");
        QVERIFY(multiplier->fontMetrics().horizontalAdvance("From the file") + 20 <=
                multiplier->width());
    }

  private:
    void expect_shown(const CoreRun& core) {
        for (const auto& [name, text] : core.texts) {
            QObject* control = window_->get<QObject>(name.c_str());
            const char* property = qobject_cast<QPlainTextEdit*>(control) ? "plainText" : "text";
            QCOMPARE(control->property(property).toString(), text);
        }
    }

    std::unique_ptr<WorkDir> work_;
    std::unique_ptr<ShownForm> window_;
};

QTEST_MAIN(RunTest)
#include "window_run.moc"
