// A board's drill files in one program: picked together in the list or named at start ("Open
// with"), they give the program the core gives for them; the Bit tolerance beside Tool by tool
// reaches the run; several files with a legacy list among them, or a tolerance that is no
// tolerance, run nothing. A KiCad board file or a Gerber drill file is read by its own format
// alone, and a board file's choices on the Report page reach the run and are kept.
#include "window_fixture.h"

#include "kicad_files.h"

#include "run/conversion_run.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTabWidget>

namespace {

/// The plated holes of a board, as KiCad writes them.
const QByteArray PlatedFile = "M48\n; DRILL file {KiCad} date\n; FORMAT={-:-/ absolute / metric / "
                              "decimal}\nFMAT,2\nMETRIC\nT1C0.800\nT2C1.000\n%\nG90\nG05\nT1\n"
                              "X10.0Y-10.0\nX30.0Y-12.5\nX52.5Y-40.0\nT2\nX20.0Y-30.0\n"
                              "X45.0Y-5.0\nT0\nM30\n";
/// Its mounting holes, in a file of their own.
const QByteArray UnplatedFile = "M48\n; DRILL file {KiCad} date\n; FORMAT={-:-/ absolute / "
                                "metric / decimal}\nFMAT,2\nMETRIC\nT1C3.200\n%\nG90\nG05\nT1\n"
                                "X3.0Y-3.0\nX60.0Y-3.0\nX60.0Y-45.0\nT0\nM30\n";
/// No bit within the default tolerance of the 3.2 mm holes: 3.0 mm is 0.2 mm smaller.
const QByteArray Bits = "T3 0.8 mm\nT5 1.0 mm\nT7 3.0 mm\n";
const QByteArray ToolChange = "M5\nM6 T{tool} (drill {diameter} {unit})\nM0\n";

/// What the command line asks of the core for both files read by their own format.
drillpath::RunRequest cli_request(const WorkDir& work, bool tools,
                                  std::optional<drillpath::BitTolerance> tolerance) {
    drillpath::RunRequest request;
    request.drill_list = work.file("board-PTH.drl").toStdString();
    request.more_drill_lists = {work.file("board-NPTH.drl").toStdString()};
    request.from_file = true;
    request.factor = 1.0f;
    request.tool_by_tool = tools;
    request.bit_tolerance = tolerance;
    request.program_file = false;
    return request;
}

} // namespace

class BoardFilesTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        work_ = std::make_unique<WorkDir>();
        work_->write_snippets();
        work_->write("ToolChange.cfg", ToolChange);
        work_->write("Bits.cfg", Bits);
        work_->write("board-PTH.drl", PlatedFile);
        work_->write("board-NPTH.drl", UnplatedFile);
        work_->write("legacy.txt", BoardList);
        work_->write("board.kicad_pcb", KicadBoard);
        work_->write("board-PTH-drl.gbr", GerberDrill);
    }
    void cleanup() {
        window_.reset();
        work_.reset();
    }

    void two_files_picked_make_the_core_s_program_data() {
        QTest::addColumn<bool>("tools");
        QTest::addColumn<QString>("tolerance");
        QTest::newRow("by size") << false << QString();
        // The tolerance plays no part without tool by tool, whatever it says.
        QTest::newRow("by size, a tolerance left typed") << false << QString("no number");
        QTest::newRow("by bit, wider under") << true << QString(" 0.25,0.15 ");
    }
    void two_files_picked_make_the_core_s_program() {
        QFETCH(bool, tools);
        QFETCH(QString, tolerance);
        start();
        pick({"board-NPTH.drl", "board-PTH.drl"});
        QCOMPARE(field("InputFile"), work_->file("board-NPTH.drl"));
        QCOMPARE(window_->form.more_drill_files(), QStringList{work_->file("board-PTH.drl")});
        QVERIFY2(status().contains("board-NPTH.drl and 1 more"), qPrintable(status()));
        QCOMPARE(window_->get<QComboBox>("Multiplier")->currentText(), QString("From the file"));
        window_->get<QCheckBox>("ToolByTool")->setChecked(tools);
        QCOMPARE(window_->get<QLineEdit>("BitTolerance")->isEnabled(), tools);
        window_->get<QLineEdit>("BitTolerance")->setText(tolerance);
        run();
        QVERIFY2(window_->failures.isEmpty(), qPrintable(window_->failures.join('\n')));

        auto request =
            cli_request(*work_, tools,
                        tools ? std::optional(drillpath::BitTolerance{0.25, 0.15}) : std::nullopt);
        // Named after the first file, which is the list's first.
        std::swap(request.drill_list, request.more_drill_lists.front());
        const auto core = drillpath::run_conversion(request);
        QCOMPARE(work_->read("board-NPTH.ngc"), QByteArray::fromStdString(core.program));
        QCOMPARE(core.path.holes.size(), std::size_t{8});
        QVERIFY(!work_->exists("board-PTH.ngc"));
    }

    void refusals_run_nothing_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("tolerance");
        QTest::addColumn<QString>("said");
        const QStringList board = {"board-NPTH.drl", "board-PTH.drl"};
        QTest::newRow("a tolerance that is no tolerance")
            << board << QString("0.25") << QString("Bit tolerance");
        QTest::newRow("a negative tolerance")
            << board << QString("-0.1,0.15") << QString("Bit tolerance");
        QTest::newRow("a size with no bit in the default tolerance")
            << board << QString() << QString("3.2");
        QTest::newRow("a legacy list among them")
            << QStringList{"board-PTH.drl", "legacy.txt"} << QString()
            << QString("legacy.txt: several drill files are drilled as one board only when each "
                       "is read by its own format, and this one declares none cleanly");
    }
    void refusals_run_nothing() {
        QFETCH(QStringList, files);
        QFETCH(QString, tolerance);
        QFETCH(QString, said);
        start();
        pick(files);
        window_->get<QCheckBox>("ToolByTool")->setChecked(true);
        window_->get<QLineEdit>("BitTolerance")->setText(tolerance);
        run();
        QCOMPARE(window_->failures.size(), 1);
        QVERIFY2(window_->failures.front().contains(said), qPrintable(window_->failures.front()));
        QVERIFY2(status().startsWith("Nothing written: "), qPrintable(status()));
        for (const QString& file : files) {
            QVERIFY(!work_->exists(file.chopped(4) + ".ngc"));
        }
    }

    void open_with_two_files_drills_them_as_one_board() {
        window_ = std::make_unique<ShownForm>(
            QStringList{work_->file("board-PTH.drl"), work_->file("board-NPTH.drl")});
        QVERIFY(QTest::qWaitForWindowActive(&window_->form));
        QCOMPARE(field("InputFile"), work_->file("board-PTH.drl"));
        QCOMPARE(window_->form.more_drill_files(), QStringList{work_->file("board-NPTH.drl")});
        run();
        QVERIFY2(window_->failures.isEmpty(), qPrintable(window_->failures.join('\n')));
        const auto core = drillpath::run_conversion(cli_request(*work_, false, std::nullopt));
        QCOMPARE(work_->read("board-PTH.ngc"), QByteArray::fromStdString(core.program));
    }

    void the_tolerance_is_remembered() {
        start();
        window_->get<QCheckBox>("ToolByTool")->setChecked(true);
        window_->get<QLineEdit>("BitTolerance")->setText("0.1,0.2");
        window_->form.close();
        start();
        QCOMPARE(field("BitTolerance"), QString("0.1,0.2 mm"));
        QCOMPARE(window_->get<QLineEdit>("BitTolerance")->placeholderText(),
                 QString("0.05,0.15 mm"));
    }

    // Such a file has one reading: the unit, the multiplier and File format give way to it,
    // however the file was chosen and whatever else is chosen with it.
    void a_file_that_states_its_reading_greys_out_the_others_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("stated");
        QTest::addColumn<bool>("board");
        const QStringList board = {"board.kicad_pcb"};
        QTest::newRow("a board picked") << QString("pick") << board << true << true;
        QTest::newRow("a board opened with") << QString("open") << board << true << true;
        QTest::newRow("a board's path typed") << QString("type") << board << true << true;
        QTest::newRow("a Gerber drill file picked")
            << QString("pick") << QStringList{"board-PTH-drl.gbr"} << true << false;
        QTest::newRow("an Excellon file with a board")
            << QString("pick") << QStringList{"board-NPTH.drl", "board.kicad_pcb"} << true << true;
        QTest::newRow("two Excellon files")
            << QString("pick") << QStringList{"board-NPTH.drl", "board-PTH.drl"} << false << false;
        QTest::newRow("a legacy list")
            << QString("pick") << QStringList{"legacy.txt"} << false << false;
    }
    void a_file_that_states_its_reading_greys_out_the_others() {
        QFETCH(QString, how);
        QFETCH(QStringList, files);
        QFETCH(bool, stated);
        QFETCH(bool, board);
        if (how == "open") {
            window_ = std::make_unique<ShownForm>(work_->file(files.front()));
            QVERIFY(QTest::qWaitForWindowActive(&window_->form));
        } else {
            start();
            // Another sign and unit than a file read by its format is proposed.
            window_->get<QComboBox>("Invert")->setCurrentText("-1");
            window_->get<QComboBox>("Unit")->setCurrentText("Imperial to Metric");
            window_->form.Calc_Factor();
        }
        if (how == "pick") {
            pick(files);
        } else if (how == "type") {
            auto* input = window_->get<QLineEdit>("InputFile");
            input->clear();
            QTest::keyClicks(input, work_->file(files.front()));
        }
        auto* unit = window_->get<QComboBox>("Unit");
        auto* multiplier = window_->get<QComboBox>("Multiplier");
        QCOMPARE(multiplier->isEnabled(), !stated);
        QCOMPARE(unit->isEnabled(), !stated);
        QCOMPARE(window_->get<QLineEdit>("FileFormat")->isEnabled(), !stated);
        if (stated) {
            QCOMPARE(multiplier->currentText(), QString("From the file"));
            QCOMPARE(unit->currentText(), QString("Unchanged"));
            QCOMPARE(window_->form.scaling().from_file, true);
        }
        // Proposed where the file was chosen; a typed path keeps the sign it has.
        if (stated && how != "type") {
            QCOMPARE(window_->get<QComboBox>("Invert")->currentText(), QString("01"));
        }
        for (const char* name : {"BoardPlating", "BoardOrigin", "LeaveBlindVias"}) {
            QVERIFY2(window_->get<QWidget>(name)->isEnabled() == board, name);
        }
    }

    // The reading chosen for legacy lists is not lost to a board file chosen between: a file
    // picked in the list then has its multiplier proposed, a typed one keeps the one chosen.
    void the_reading_comes_back_after_a_board_file_data() {
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("multiplier");
        QTest::addColumn<float>("factor");
        QTest::newRow("picked in the list") << false << QString("0.1") << -0.1f / 2.54f;
        QTest::newRow("typed") << true << QString("0.01") << -0.01f / 2.54f;
    }
    void the_reading_comes_back_after_a_board_file() {
        QFETCH(bool, typed);
        QFETCH(QString, multiplier);
        QFETCH(float, factor);
        start();
        auto* unit = window_->get<QComboBox>("Unit");
        unit->setCurrentText("Imperial to Metric");
        window_->get<QComboBox>("Multiplier")->setCurrentText("0.01");
        window_->form.Calc_Factor();
        window_->get<QLineEdit>("FileFormat")->setText("INCH,LZ");
        const auto choose = [&](const QString& name) {
            if (typed) {
                auto* input = window_->get<QLineEdit>("InputFile");
                input->clear();
                QTest::keyClicks(input, work_->file(name));
            } else {
                pick({name});
            }
        };
        choose("board.kicad_pcb");
        QCOMPARE(unit->currentText(), QString("Unchanged"));
        QCOMPARE(field("FileFormat"), QString());
        choose("board-PTH-drl.gbr");
        choose("legacy.txt");
        QVERIFY(unit->isEnabled());
        QCOMPARE(unit->currentText(), QString("Imperial to Metric"));
        QCOMPARE(window_->get<QComboBox>("Multiplier")->currentText(), multiplier);
        QCOMPARE(window_->form.scaling().factor, factor);
    }

    void a_board_file_s_choices_reach_the_run_data() {
        QTest::addColumn<int>("plating");
        QTest::addColumn<int>("origin");
        QTest::addColumn<bool>("vias");
        QTest::addColumn<drillpath::BoardPlating>("asked_plating");
        QTest::addColumn<drillpath::BoardOrigin>("asked_origin");
        QTest::newRow("both, from the page")
            << 0 << 0 << false << drillpath::BoardPlating::Both << drillpath::BoardOrigin::Page;
        QTest::newRow("plated only, from the drill/place origin")
            << 1 << 1 << false << drillpath::BoardPlating::PlatedOnly
            << drillpath::BoardOrigin::DrillPlace;
        QTest::newRow("non-plated only, blind vias left out")
            << 2 << 0 << true << drillpath::BoardPlating::NonPlatedOnly
            << drillpath::BoardOrigin::Page;
    }
    void a_board_file_s_choices_reach_the_run() {
        QFETCH(int, plating);
        QFETCH(int, origin);
        QFETCH(bool, vias);
        QFETCH(drillpath::BoardPlating, asked_plating);
        QFETCH(drillpath::BoardOrigin, asked_origin);
        start();
        pick({"board.kicad_pcb"});
        window_->get<QComboBox>("BoardPlating")->setCurrentIndex(plating);
        window_->get<QComboBox>("BoardOrigin")->setCurrentIndex(origin);
        window_->get<QCheckBox>("LeaveBlindVias")->setChecked(vias);
        std::optional<drillpath::RunRequest> asked;
        window_->form.convert = [&asked](const drillpath::RunRequest& request) {
            asked = request;
            return drillpath::run_conversion(request);
        };
        run();
        QVERIFY(asked);
        QCOMPARE(QString::fromStdString(asked->drill_list), work_->file("board.kicad_pcb"));
        QVERIFY(asked->from_file);
        QCOMPARE(asked->factor, 1.0f);
        QCOMPARE(asked->board_plating, asked_plating);
        QCOMPARE(asked->board_origin, asked_origin);
        QCOMPARE(asked->leave_blind_vias, vias);
    }

    // Closed with a board file chosen, the window keeps the reading chosen before it.
    void the_reading_before_a_board_file_is_remembered() {
        start();
        pick({"legacy.txt"});
        window_->get<QComboBox>("Unit")->setCurrentText("Imperial to Metric");
        window_->get<QComboBox>("Multiplier")->setCurrentText("0.01");
        window_->form.Calc_Factor();
        pick({"board.kicad_pcb"});
        QCOMPARE(window_->get<QComboBox>("Unit")->currentText(), QString("Unchanged"));
        window_->form.close();
        start();
        pick({"legacy.txt"});
        // (A picked legacy list has its multiplier proposed anew, as ever.)
        QCOMPARE(window_->get<QComboBox>("Unit")->currentText(), QString("Imperial to Metric"));
    }

    // Greyed for another file, the choices stay as they were for the next board.
    void a_board_file_s_choices_are_remembered() {
        start();
        pick({"board.kicad_pcb"});
        window_->get<QComboBox>("BoardPlating")->setCurrentText("Non-plated only");
        window_->get<QComboBox>("BoardOrigin")->setCurrentText("Drill/place origin");
        window_->get<QCheckBox>("LeaveBlindVias")->setChecked(true);
        pick({"legacy.txt"});
        window_->form.close();
        start();
        QVERIFY(!window_->get<QComboBox>("BoardPlating")->isEnabled());
        pick({"board.kicad_pcb"});
        QCOMPARE(window_->get<QComboBox>("BoardPlating")->currentText(),
                 QString("Non-plated only"));
        QCOMPARE(window_->get<QComboBox>("BoardOrigin")->currentText(),
                 QString("Drill/place origin"));
        QVERIFY(window_->get<QCheckBox>("LeaveBlindVias")->isChecked());
    }

    // Reached by Tab before the machine, each named and telling what it does.
    void a_board_file_s_choices_are_labelled_and_in_the_tab_order() {
        start();
        pick({"board.kicad_pcb"});
        window_->get<QTabWidget>("Pages")->setCurrentIndex(2);
        const QSet<QWidget*> labelled = labelled_controls(window_->form);
        // File format is greyed out for a board file: the board's choices come first.
        window_->get<QWidget>("Dir")->setFocus(Qt::TabFocusReason);
        QCOMPARE(tabbed_through(4),
                 QStringList({"BoardPlating", "BoardOrigin", "LeaveBlindVias", "Machine"}));
        for (const char* name : {"BoardPlating", "BoardOrigin", "LeaveBlindVias"}) {
            auto* control = window_->get<QWidget>(name);
            QVERIFY2(!control->accessibleName().isEmpty(), name);
            QVERIFY2(control->toolTip().contains("KiCad board file"), name);
            QVERIFY2(qobject_cast<QCheckBox*>(control) || labelled.contains(control), name);
        }
    }

    // The choices widen no page, and at the least size each is whole beside a report still
    // of use.
    void the_smallest_window_holds_a_board_file_s_choices() {
        start();
        pick({"board.kicad_pcb"});
        auto* pages = window_->get<QTabWidget>("Pages");
        pages->setCurrentIndex(2);
        QVERIFY(window_->get<QWidget>("ReportPage")->minimumSizeHint().width() <=
                window_->get<QWidget>("Preview")->minimumSizeHint().width());
        window_->form.resize(window_->form.minimumSize());
        QTRY_COMPARE(window_->form.size(), window_->form.minimumSize());
        auto* page = window_->get<QWidget>("ReportPage");
        QTRY_VERIFY(window_->get<QWidget>("Report")->height() >=
                    4 * window_->get<QWidget>("Report")->fontMetrics().height());
        for (QWidget* control : page->findChildren<QWidget*>()) {
            if (control->isVisible() && !control->objectName().startsWith("qt_")) {
                const QRect box(control->mapTo(page, QPoint()), control->size());
                QVERIFY2(page->rect().contains(box), qPrintable(control->objectName()));
                QVERIFY2(control->width() >= control->minimumSizeHint().width(),
                         qPrintable(control->objectName()));
            }
        }
        for (auto* combo : page->findChildren<QComboBox*>()) {
            for (int i = 0; i < combo->count(); ++i) {
                QVERIFY2(combo->width() >=
                             combo->fontMetrics().horizontalAdvance(combo->itemText(i)) + 20,
                         qPrintable(combo->itemText(i)));
            }
        }
    }

  private:
    void start() {
        window_.reset();
        window_ = std::make_unique<ShownForm>();
        QVERIFY(QTest::qWaitForWindowActive(&window_->form));
    }
    /// Picked in the list as a user picks them, the first by a click, the others with Ctrl.
    void pick(const QStringList& names) {
        auto* list = window_->get<QListView>("File");
        list->setFocus(Qt::MouseFocusReason);
        auto flags = QItemSelectionModel::ClearAndSelect;
        for (const QString& name : names) {
            QModelIndex item;
            QTRY_VERIFY((item = item_named(list, name)).isValid());
            list->selectionModel()->select(item, flags);
            flags = QItemSelectionModel::Select;
        }
    }
    static QModelIndex item_named(QListView* list, const QString& name) {
        const QModelIndexList found =
            list->model()->match(list->model()->index(0, 0, list->rootIndex()), Qt::DisplayRole,
                                 name, 1, Qt::MatchExactly);
        return found.isEmpty() ? QModelIndex() : found.first();
    }
    void run() { QTest::mouseClick(window_->get<QPushButton>("Run"), Qt::LeftButton); }
    QString field(const char* name) { return window_->get<QLineEdit>(name)->text(); }
    QString status() { return window_->get<QLabel>("Status")->text(); }

    std::unique_ptr<WorkDir> work_;
    std::unique_ptr<ShownForm> window_;
};

QTEST_MAIN(BoardFilesTest)
#include "window_board_files.moc"
