// A board's drill files in one program: picked together in the list or named at start ("Open
// with"), they give the program the core gives for them; the Bit tolerance beside Tool by tool
// reaches the run; several files with a legacy list among them, or a tolerance that is no
// tolerance, run nothing.
#include "window_fixture.h"

#include "run/conversion_run.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>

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
