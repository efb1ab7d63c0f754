// The bit tolerance and the align tolerance keep the unit they were typed in: a bare number
// takes the unit of the starter it was typed with, a run in the other unit converts it, a
// restart keeps it, and a starter that selects no unit leaves the numbers bare.
#include "window_fixture.h"

#include "common/length_unit.h"
#include "run/conversion_run.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <optional>

namespace {

/// One 3.5 mm hole, as KiCad writes it.
const QByteArray MetricFile = "M48\n; DRILL file {KiCad} date\n; FORMAT={-:-/ absolute / metric / "
                              "decimal}\nFMAT,2\nMETRIC\nT1C3.500\n%\nG90\nG05\nT1\nX10.0Y-10.0\n"
                              "T0\nM30\n";
/// 0.3 mm smaller than the hole.
const QByteArray Bits = "T7 3.2 mm\n";

/// The lengths a run takes from the field, in tenths of a micrometre: UNDER and OVER of the bit
/// tolerance, the align tolerance alone.
QList<qint64> taken_lengths(const Form1& form, const QString& field,
                            std::optional<drillpath::LengthUnit> unit) {
    // A program without a unit has bare numbers: counted as millimetres.
    const auto tenths = [&](double length) {
        return qint64{
            drillpath::to_tenth_microns(length, unit.value_or(drillpath::LengthUnit::Millimetre))};
    };
    if (field == "BitTolerance") {
        const std::optional<drillpath::BitTolerance> tolerance = form.bit_tolerance();
        return tolerance ? QList<qint64>{tenths(tolerance->under), tenths(tolerance->over)}
                         : QList<qint64>{};
    }
    const std::optional<double> tolerance = form.alignment().tolerance;
    return tolerance ? QList<qint64>{tenths(*tolerance)} : QList<qint64>{};
}

std::optional<drillpath::LengthUnit> unit_of(const QString& folder) {
    if (folder == "inch") {
        return drillpath::LengthUnit::Inch;
    }
    if (folder == "none") {
        return std::nullopt;
    }
    return drillpath::LengthUnit::Millimetre;
}

} // namespace

class ToleranceUnitsTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        work_ = std::make_unique<WorkDir>();
        work_->write_snippets();
        work_->write("Bits.cfg", Bits);
        work_->write("ToolChange.cfg", "M6 T{tool}\n");
        work_->write("board.drl", MetricFile);
        work_->write("list.txt", BoardList);
        work_->make_folder("inch");
        for (const char* name :
             {"Starter.cfg", "Drill.cfg", "Finisher.cfg", "ToolChange.cfg", "Mill.cfg"}) {
            QVERIFY(QFile::copy(QStringLiteral(DRILLPATH_SOURCE_DIR "/examples/inch/") + name,
                                work_->file(QStringLiteral("inch/") + name)));
        }
        work_->write("inch/Bits.cfg", Bits);
        work_->make_folder("none");
        work_->write("none/Starter.cfg", "G90\n");
        work_->write("none/Drill.cfg", "G1 Z-1.5 F100\nG0 Z3\n");
        work_->write("none/Finisher.cfg", "M2\n");
    }
    void cleanup() {
        window_.reset();
        work_.reset();
    }

    void a_tolerance_keeps_the_unit_it_was_typed_in_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("typed_with");
        QTest::addColumn<QString>("run_with");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QList<qint64>>("taken");
        const auto row = [](const char* tag, const char* field, const char* typed,
                            const char* typed_with, const char* run_with, const char* shown,
                            QList<qint64> taken) {
            QTest::newRow(tag) << QString(field) << QString(typed) << QString(typed_with)
                               << QString(run_with) << QString(shown) << taken;
        };
        // Read as inches these would be 1.27 mm and 3.81 mm, 2.54 mm.
        row("bit, bare in mm, run in inches", "BitTolerance", "0.05,0.15", ".", "inch",
            "0.05,0.15 mm", {500, 1500});
        row("align, bare in mm, run in inches", "Tolerance", "0.1", ".", "inch", "0.1 mm", {1000});
        row("bit, bare in inches, run in mm", "BitTolerance", "0.002,0.006", "inch", ".",
            "0.002,0.006 in", {508, 1524});
        row("align, bare in inches, run in inches", "Tolerance", "0.004", "inch", "inch",
            "0.004 in", {1016});
        row("align, inches typed with mm", "Tolerance", "0.004in", ".", ".", "0.004in", {1016});
        row("bit, mm typed with inches", "BitTolerance", "0.1,0.2 MM", "inch", "inch", "0.1,0.2 MM",
            {1000, 2000});
        // Without a unit the numbers stay as written: there is nothing to convert them into.
        row("bit, bare without a unit", "BitTolerance", "0.05,0.15", "none", "none", "0.05,0.15",
            {500, 1500});
        row("align, mm run without a unit", "Tolerance", "0.1", ".", "none", "0.1 mm", {1000});
        // No lengths: the run refuses the text.
        row("align, no number left as typed", "Tolerance", "a", ".", "inch", "a", {});
    }
    void a_tolerance_keeps_the_unit_it_was_typed_in() {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, typed_with);
        QFETCH(QString, run_with);
        QFETCH(QString, shown);
        QFETCH(QList<qint64>, taken);
        // Read by its own format, so that tool by tool and its tolerance apply.
        window_ = start(work_->file("board.drl"));
        window_->form.choose_snippet_folder(work_->file(typed_with));
        window_->get<QCheckBox>("ToolByTool")->setChecked(true);
        choose("Align", "3 holes");
        type(field, typed);
        window_->form.choose_snippet_folder(work_->file(run_with));
        QCOMPARE(window_->get<QLineEdit>(qPrintable(field))->text(), shown);
        if (taken.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(drillpath::ConversionError,
                                     taken_lengths(window_->form, field, unit_of(run_with)));
        } else {
            QCOMPARE(taken_lengths(window_->form, field, unit_of(run_with)), taken);
        }
    }

    // The 3.2 mm bit is 0.3 mm smaller than the 3.5 mm hole: 0.05 mm refuses it, 0.35 mm takes
    // it, as the core does with the tolerance in inches.
    void an_inch_run_chooses_bits_by_the_millimetres_typed_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("drilled");
        QTest::newRow("0.05 mm smaller at most") << QString("0.05,0.15") << false;
        QTest::newRow("0.35 mm smaller at most") << QString("0.35,0.15") << true;
    }
    void an_inch_run_chooses_bits_by_the_millimetres_typed() {
        QFETCH(QString, typed);
        QFETCH(bool, drilled);
        window_ = start(work_->file("board.drl"));
        window_->get<QCheckBox>("ToolByTool")->setChecked(true);
        type("BitTolerance", typed);
        window_->form.choose_snippet_folder(work_->file("inch"));
        QTest::mouseClick(window_->get<QPushButton>("Run"), Qt::LeftButton);

        drillpath::RunRequest request;
        request.drill_list = work_->file("board.drl").toStdString();
        request.snippet_folder = work_->file("inch").toStdString();
        request.from_file = true;
        request.factor = 1.0f;
        request.tool_by_tool = true;
        const QStringList under_over = typed.split(',');
        request.bit_tolerance = drillpath::BitTolerance{under_over[0].toDouble() / 25.4,
                                                        under_over[1].toDouble() / 25.4};
        request.program_file = false;
        if (drilled) {
            QVERIFY2(window_->failures.isEmpty(), qPrintable(window_->failures.join('\n')));
            const auto core = drillpath::run_conversion(request);
            QCOMPARE(work_->read("board.ngc"), QByteArray::fromStdString(core.program));
        } else {
            QCOMPARE(window_->failures.size(), 1);
            QVERIFY_THROWS_EXCEPTION(drillpath::ConversionError,
                                     drillpath::run_conversion(request));
            QVERIFY(!work_->exists("board.ngc"));
        }
    }

    // What an earlier version kept bare was read in the starter's unit: it gets that unit at
    // start, and keeps it when the starter turns to inches.
    void a_kept_tolerance_keeps_its_unit_data() {
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QList<qint64>>("taken");
        QTest::newRow("kept with its unit")
            << QString("0.1 mm") << QString("0.1 mm") << QList<qint64>{1000};
        QTest::newRow("kept bare") << QString("0.1") << QString("0.1 mm") << QList<qint64>{1000};
        QTest::newRow("kept in inches")
            << QString("0.004 in") << QString("0.004 in") << QList<qint64>{1016};
    }
    void a_kept_tolerance_keeps_its_unit() {
        QFETCH(QString, kept);
        QFETCH(QString, shown);
        QFETCH(QList<qint64>, taken);
        {
            QSettings settings(QStringLiteral("drillpath"), QStringLiteral("drillpath"));
            settings.setValue("choices/align", "3 holes");
            settings.setValue("choices/align_tolerance", kept);
        }
        window_ = start();
        QCOMPARE(window_->get<QLineEdit>("Tolerance")->text(), shown);
        window_->form.close();
        work_->write("Starter.cfg", "G20\nG90\n");
        window_ = start();
        QCOMPARE(window_->get<QLineEdit>("Tolerance")->text(), shown);
        QCOMPARE(window_->get<QLineEdit>("Tolerance")->placeholderText(), QString("0.004 in"));
        QCOMPARE(taken_lengths(window_->form, "Tolerance", drillpath::LengthUnit::Inch), taken);
    }

    // The defaults in the starter's unit; a list drilled and aligned without one says no "units".
    void the_defaults_show_the_starters_unit_data() {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("bit");
        QTest::addColumn<QString>("align");
        QTest::newRow("mm") << QString(".") << QString("0.05,0.15 mm") << QString("0.1 mm");
        QTest::newRow("inches") << QString("inch") << QString("0.002,0.006 in")
                                << QString("0.004 in");
        QTest::newRow("no unit") << QString("none") << QString("0.05,0.15") << QString("0.1");
    }
    void the_defaults_show_the_starters_unit() {
        QFETCH(QString, folder);
        QFETCH(QString, bit);
        QFETCH(QString, align);
        window_ = start(work_->file("list.txt"));
        window_->form.choose_snippet_folder(work_->file(folder));
        // Aligned at the machine, so that the report names the tolerance's use too.
        choose("Align", "3 holes");
        QCOMPARE(window_->get<QLineEdit>("BitTolerance")->placeholderText(), bit);
        QCOMPARE(window_->get<QLineEdit>("Tolerance")->placeholderText(), align);
        QTest::mouseClick(window_->get<QPushButton>("Run"), Qt::LeftButton);
        QVERIFY2(window_->failures.isEmpty(), qPrintable(window_->failures.join('\n')));
        const QString said = window_->get<QLabel>("Status")->text() + '\n' +
                             window_->get<QPlainTextEdit>("Report")->toPlainText();
        QVERIFY2(!said.contains(QRegularExpression("\\bunits\\b")), qPrintable(said));
    }

  private:
    std::unique_ptr<ShownForm> start(const QString& drill_file = {}) {
        auto window = std::make_unique<ShownForm>(drill_file);
        if (!QTest::qWaitForWindowActive(&window->form)) {
            qFatal("the window did not become active");
        }
        return window;
    }
    void choose(const char* name, const QString& text) {
        auto* box = window_->get<QComboBox>(name);
        box->setCurrentIndex(box->findText(text));
    }
    /// Typed as a user types it, the field left with Tab.
    void type(const QString& name, const QString& text) {
        auto* field = window_->get<QLineEdit>(qPrintable(name));
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
    }

    std::unique_ptr<WorkDir> work_;
    std::unique_ptr<ShownForm> window_;
};

QTEST_MAIN(ToleranceUnitsTest)
#include "window_tolerance_units.moc"
