// How a drill file is read: what the window proposes when one is chosen and what the user's own
// choices keep, the File format field for what a file leaves out, Tool by tool only "From the
// file", the warnings of a run, and the start-up that still writes the reviewed program.
#include "window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

/// Declares its unit and its number form: "From the file" is proposed for it.
const QByteArray DeclaredFile = "M48\nMETRIC,TZ,000.000\nT1C0.800\n%\nT1\nX10000Y5000\nM30\n";
/// Neither unit nor number form: read with only what the File format field states.
const QByteArray BareFile = "X0100Y0250\nX02Y01\nM30\n";

QByteArray source_file(const QString& name) {
    QFile in(QStringLiteral(DRILLPATH_SOURCE_DIR "/") + name);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

} // namespace

class ReadingTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        work_ = std::make_unique<WorkDir>();
        work_->write_snippets();
        work_->write("declared.drl", DeclaredFile);
        work_->write("legacy.txt", BoardList);
        work_->write("bare.drl", BareFile);
        start();
    }
    void cleanup() {
        window_.reset();
        work_.reset();
    }

    void a_chosen_file_sets_the_multiplier_and_sign_it_is_read_with() {
        choose_file("declared.drl");
        QCOMPARE(reading(), QStringList({"From the file", "01", "file ×1"}));
        QVERIFY(tool_by_tool()->isEnabled());
        choose_file("legacy.txt");
        QCOMPARE(reading(), QStringList({"0.1", "-1", "-0.1"}));
        QVERIFY(!tool_by_tool()->isEnabled());
        QCOMPARE(window_->failures, QStringList());
    }

    // What the user chose holds for the next file; the one after follows the file again.
    void the_user_s_choice_holds_until_the_next_file_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("multiplier") << "Multiplier"
                                    << "0.01" << QStringList{"0.01", "-1", "-0.01"};
        QTest::newRow("sign") << "Invert"
                              << "2" << QStringList{"0.1", "2", "0.2"};
        QTest::newRow("the sign typed as it was") << "Invert"
                                                  << "-1" << QStringList{"0.1", "-1", "-0.1"};
    }
    void the_user_s_choice_holds_until_the_next_file() {
        QFETCH(QString, box);
        QFETCH(QString, choice);
        QFETCH(QStringList, kept);
        choose_file("legacy.txt");
        pick(box, choice);
        choose_file("declared.drl");
        QCOMPARE(reading(), kept);
        choose_file("declared.drl");
        QCOMPARE(reading(), QStringList({"From the file", "01", "file ×1"}));
    }

    // The remembered choices are the start's, not the user's since the last file.
    void a_file_chosen_after_a_start_follows_the_file_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("read_with");
        QTest::newRow("declared") << "declared.drl"
                                  << QStringList{"From the file", "01", "file ×1"};
        // The default multiplier, and the sign it started with.
        QTest::newRow("legacy") << "legacy.txt" << QStringList{"0.1", "2", "0.2"};
    }
    void a_file_chosen_after_a_start_follows_the_file() {
        QFETCH(QString, file);
        QFETCH(QStringList, read_with);
        pick("Multiplier", "0.001");
        pick("Invert", "2");
        window_->form.close();
        start();
        QCOMPARE(reading(), QStringList({"0.001", "2", "0.002"}));
        choose_file(file);
        QCOMPARE(reading(), read_with);
    }

    void open_with_a_declared_file_reads_it_from_the_file() {
        window_.reset();
        window_ = std::make_unique<ShownForm>(work_->file("declared.drl"));
        QVERIFY(QTest::qWaitForWindowActive(&window_->form));
        QCOMPARE(reading(), QStringList({"From the file", "01", "file ×1"}));
    }

    // A unit conversion is a legacy list's: the file is not read by its format, as in the CLI.
    void a_unit_conversion_keeps_a_declared_file_a_legacy_list() {
        pick("Unit", "Metric to Imperial");
        window_->form.Calc_Factor();
        choose_file("declared.drl");
        QCOMPARE(reading(), QStringList({"0.1", "-1", "-0.254"}));
        QCOMPARE(window_->failures, QStringList());
    }

    void from_the_file_takes_sign_01_only_while_the_sign_is_untouched_data() {
        QTest::addColumn<QString>("typed_sign");
        QTest::addColumn<QStringList>("read_with");
        QTest::newRow("untouched") << QString() << QStringList{"From the file", "01", "file ×1"};
        QTest::newRow("typed") << "-1" << QStringList{"From the file", "-1", "file ×-1"};
    }
    void from_the_file_takes_sign_01_only_while_the_sign_is_untouched() {
        QFETCH(QString, typed_sign);
        QFETCH(QStringList, read_with);
        if (!typed_sign.isEmpty()) {
            pick("Invert", typed_sign);
        }
        pick("Multiplier", "From the file");
        window_->form.Calc_Factor();
        QCOMPARE(reading(), read_with);
    }

    // A legacy list names no sizes and has no slots: what is chosen for them is greyed out and
    // not applied, and kept for "From the file"; milling large holes waits for tool by tool.
    void the_file_choices_are_greyed_out_with_a_legacy_multiplier_and_keep_their_state() {
        using drillpath::LargeHoles;
        using drillpath::SlotMode;
        auto* slot_choice = window_->get<QComboBox>("Slots");
        auto* mill = window_->get<QCheckBox>("MillLargeHoles");
        const auto enabled = [&] {
            return QList<bool>{tool_by_tool()->isEnabled(), slot_choice->isEnabled(),
                               mill->isEnabled()};
        };
        QCOMPARE(enabled(), QList<bool>({false, false, false}));
        pick("Multiplier", "From the file");
        QCOMPARE(enabled(), QList<bool>({true, true, false}));
        tool_by_tool()->setChecked(true);
        QCOMPARE(enabled(), QList<bool>({true, true, true}));
        pick("Slots", "Mill");
        mill->setChecked(true);
        QCOMPARE(window_->form.slot_mode(), SlotMode::Mill);
        QCOMPARE(window_->form.large_holes(), LargeHoles::Mill);

        pick("Multiplier", "1");
        QCOMPARE(enabled(), QList<bool>({false, false, false}));
        QCOMPARE(window_->form.slot_mode(), SlotMode::Leave);
        QCOMPARE(window_->form.large_holes(), LargeHoles::Refuse);

        pick("Multiplier", "From the file");
        QCOMPARE(enabled(), QList<bool>({true, true, true}));
        QVERIFY(tool_by_tool()->isChecked());
        QCOMPARE(window_->form.slot_mode(), SlotMode::Mill);
        QCOMPARE(window_->form.large_holes(), LargeHoles::Mill);

        tool_by_tool()->setChecked(false);
        QCOMPARE(enabled(), QList<bool>({true, true, false}));
        QVERIFY(mill->isChecked());
        QCOMPARE(window_->form.large_holes(), LargeHoles::Refuse);
    }

    void the_file_format_field_reads_a_file_without_a_header() {
        choose_file("bare.drl");
        type_file_format("inch,LZ,2:4");
        QCOMPARE(reading(), QStringList({"From the file", "01", "file ×1"}));
        run();
        QVERIFY2(window_->failures.isEmpty(), qPrintable(window_->failures.join('\n')));
        // Two integer digits, leading zeros kept, inches into the program's millimetres.
        QCOMPARE(field("Xmin"), QString("25.4"));
        QCOMPARE(field("Xmax"), QString("50.8"));
        QCOMPARE(field("Ymin"), QString("25.4"));
        QCOMPARE(field("Ymax"), QString("63.5"));
        QVERIFY2(report().startsWith("read as an Excellon drill file in inches (the stated file "
                                     "format: INCH)"),
                 qPrintable(report()));
    }

    void a_file_format_the_run_cannot_take_runs_nothing_data() {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("multiplier");
        QTest::addColumn<QString>("message");
        text_row("a word not understood", "INCHES", "",
                 "File format: invalid argument: \"INCHES\"");
        text_row("one kind twice", "INCH,METRIC", "", "File format: invalid argument:");
        text_row("a legacy multiplier chosen after it", "INCH,LZ,2:4", "0.1",
                 "File format: it reads the drill file by its own format, which the multiplier "
                 "0.1 does not");
    }
    void a_file_format_the_run_cannot_take_runs_nothing() {
        QFETCH(QString, words);
        QFETCH(QString, multiplier);
        QFETCH(QString, message);
        choose_file("bare.drl");
        type_file_format(words);
        if (!multiplier.isEmpty()) {
            pick("Multiplier", multiplier);
        }
        window_->form.Calc_Factor();
        run();
        QCOMPARE(window_->failures.size(), 1);
        QVERIFY2(window_->failures[0].startsWith(message), qPrintable(window_->failures[0]));
        QCOMPARE(status(), "Nothing written: " + window_->failures[0]);
        QVERIFY(!work_->exists("bare.ngc"));
    }

    void the_file_format_belongs_to_one_file_and_is_never_remembered() {
        choose_file("bare.drl");
        type_file_format("INCH,LZ,2:4");
        choose_file("declared.drl");
        QCOMPARE(file_format()->text(), QString());

        type_file_format("INCH,LZ,2:4");
        run();
        window_->form.close();
        start();
        QCOMPARE(file_format()->text(), QString());
    }

    void warnings_reach_the_report_and_the_status_line() {
        work_->write("Drill.cfg", "G1 Z-10 F100\r\nG0 Z3\r\n");
        choose_file("legacy.txt");
        run();
        QVERIFY(window_->failures.isEmpty());
        const QString warning = "Warning: Drill.cfg: \"G1 Z-10 F100\": Z-10 mm goes 10.0 mm below "
                                "the zero: numbers written for inches?";
        QVERIFY2(report().endsWith("\n\n" + warning), qPrintable(report()));
        QVERIFY2(status().contains(": 5 holes. " + warning), qPrintable(status()));
    }

    // Started in a copy of examples/, with the proposed file or that file chosen.
    void the_example_still_gives_the_reviewed_program_data() {
        QTest::addColumn<bool>("chosen");
        QTest::newRow("proposed at start") << false;
        QTest::newRow("chosen in the list") << true;
    }
    void the_example_still_gives_the_reviewed_program() {
        QFETCH(bool, chosen);
        for (const char* name : {"Starter.cfg", "Drill.cfg", "Finisher.cfg", "EMC_CNC.TXT"}) {
            work_->write(name, source_file(QStringLiteral("examples/") + name));
        }
        start();
        QCOMPARE(input_file()->text(), work_->file("EMC_CNC.TXT"));
        if (chosen) {
            choose_file("EMC_CNC.TXT");
        }
        run();
        QVERIFY2(window_->failures.isEmpty(), qPrintable(window_->failures.join('\n')));
        const QByteArray golden = source_file("tests/golden/EMC_CNC.ngc");
        QVERIFY(!golden.isEmpty());
        QCOMPARE(work_->read("EMC_CNC.ngc"), golden);
    }

  private:
    void start() {
        window_.reset();
        window_ = std::make_unique<ShownForm>();
        QVERIFY(QTest::qWaitForWindowActive(&window_->form));
    }
    /// Picked in the list as a user picks it.
    void choose_file(const QString& name) {
        auto* list = window_->get<QListView>("File");
        QModelIndex item;
        QTRY_VERIFY((item = item_named(list, name)).isValid());
        list->setFocus(Qt::MouseFocusReason);
        list->selectionModel()->clearSelection();
        list->selectionModel()->select(item, QItemSelectionModel::ClearAndSelect);
        QCOMPARE(input_file()->text(), work_->file(name));
    }
    static QModelIndex item_named(QListView* list, const QString& name) {
        const QModelIndexList found =
            list->model()->match(list->model()->index(0, 0, list->rootIndex()), Qt::DisplayRole,
                                 name, 1, Qt::MatchExactly);
        return found.isEmpty() ? QModelIndex() : found.first();
    }
    /// Chosen with the keyboard, as a user does: a typed sign, a multiplier or unit moved to.
    void pick(const QString& name, const QString& text) {
        auto* box = window_->get<QComboBox>(name.toLatin1().constData());
        box->setFocus(Qt::TabFocusReason);
        if (box->isEditable()) {
            box->lineEdit()->selectAll();
            QTest::keyClicks(box->lineEdit(), text);
            return;
        }
        const int target = box->findText(text);
        QVERIFY(target >= 0);
        while (box->currentIndex() != target) {
            QTest::keyClick(box, box->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up);
        }
    }
    void type_file_format(const QString& words) {
        window_->get<QTabWidget>("Pages")->setCurrentIndex(2);
        file_format()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(file_format(), words);
    }
    /// The multiplier, the sign and the factor they make.
    QStringList reading() {
        return {window_->get<QComboBox>("Multiplier")->currentText(),
                window_->get<QComboBox>("Invert")->currentText(), field("Factors")};
    }
    void run() { QTest::mouseClick(window_->get<QPushButton>("Run"), Qt::LeftButton); }

    QCheckBox* tool_by_tool() { return window_->get<QCheckBox>("ToolByTool"); }
    QLineEdit* file_format() { return window_->get<QLineEdit>("FileFormat"); }
    QLineEdit* input_file() { return window_->get<QLineEdit>("InputFile"); }
    QString field(const char* name) { return window_->get<QLineEdit>(name)->text(); }
    QString report() { return window_->get<QPlainTextEdit>("Report")->toPlainText(); }
    QString status() { return window_->get<QLabel>("Status")->text(); }

    std::unique_ptr<WorkDir> work_;
    std::unique_ptr<ShownForm> window_;
};

QTEST_MAIN(ReadingTest)
#include "window_reading.moc"
