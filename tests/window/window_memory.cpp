// What the window remembers from one start to the next, per user: the choices, the folder, the
// file, its size and place and the page; and what it makes of a kept choice it cannot use.
#include "window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeView>

class MemoryTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        work_ = std::make_unique<WorkDir>();
        work_->write_snippets();
        work_->make_folder("boards");
        work_->write("boards/board.txt", BoardList);
        window_ = start();
    }
    void cleanup() {
        window_.reset();
        work_.reset();
    }

    void every_choice_is_kept_for_the_next_start() {
        choose("Unit", "Imperial to Metric");
        choose("Multiplier", "0.001");
        choose("Invert", "01");
        choose("Order", "Shortest path");
        window_->get<QCheckBox>("ToolByTool")->setChecked(true);
        choose("Slots", "Mill");
        window_->get<QCheckBox>("MillLargeHoles")->setChecked(true);
        window_->get<QTabWidget>("Pages")->setCurrentIndex(2);
        auto* dir = window_->get<QTreeView>("Dir");
        dir->setCurrentIndex(
            static_cast<QFileSystemModel*>(dir->model())->index(work_->file("boards")));
        window_->get<QLineEdit>("InputFile")->setText(work_->file("boards/board.txt"));
        window_->form.resize(700, 720);
        window_->form.move(30, 20);
        QTRY_COMPARE(window_->form.size(), QSize(700, 720));
        QTRY_COMPARE(window_->form.pos(), QPoint(30, 20));
        window_->form.close();

        window_ = start();
        QCOMPARE(text_of("Unit"), QString("Imperial to Metric"));
        QCOMPARE(text_of("Multiplier"), QString("0.001"));
        QCOMPARE(text_of("Invert"), QString("01"));
        QCOMPARE(window_->get<QLineEdit>("Factors")->text(), QString("0.0003937008"));
        QCOMPARE(text_of("Order"), QString("Shortest path"));
        QVERIFY(window_->get<QCheckBox>("ToolByTool")->isChecked());
        QCOMPARE(text_of("Slots"), QString("Mill"));
        QVERIFY(window_->get<QCheckBox>("MillLargeHoles")->isChecked());
        QCOMPARE(window_->get<QTabWidget>("Pages")->currentIndex(), 2);
        QCOMPARE(window_->get<QLineEdit>("InputFile")->text(), work_->file("boards/board.txt"));
        dir = window_->get<QTreeView>("Dir");
        QCOMPARE(static_cast<QFileSystemModel*>(dir->model())->filePath(dir->currentIndex()),
                 work_->file("boards"));
        QCOMPARE(window_->form.size(), QSize(700, 720));
        QCOMPARE(window_->form.pos(), QPoint(30, 20));
    }

    // Where a board lies is measured anew for each board.
    void the_placement_is_kept_but_never_a_measured_position() {
        choose("Origin", "Lower-left");
        choose("Mirror", "Top-bottom");
        choose("Align", "3 holes");
        window_->get<QCheckBox>("AlignScale")->setChecked(true);
        window_->get<QLineEdit>("Tolerance")->setText("0.07");
        window_->get<QLineEdit>("MaxTurn")->setText("15°");
        window_->get<QToolButton>("PlacementShown")->setChecked(false);
        for (const char* field : {"MeasuredXR1", "MeasuredYR1", "MeasuredXR2", "MeasuredYR2",
                                  "MeasuredXR3", "MeasuredYR3", "MeasuredXR4", "MeasuredYR4"}) {
            window_->get<QLineEdit>(field)->setText("123.4567");
        }
        window_->form.close();

        window_ = start();
        QCOMPARE(text_of("Origin"), QString("Lower-left"));
        QCOMPARE(text_of("Mirror"), QString("Top-bottom"));
        QCOMPARE(text_of("Align"), QString("3 holes"));
        QVERIFY(window_->get<QCheckBox>("AlignScale")->isChecked());
        QCOMPARE(window_->get<QLineEdit>("Tolerance")->text(), QString("0.07 mm"));
        QCOMPARE(window_->get<QLineEdit>("MaxTurn")->text(), QString("15°"));
        QVERIFY(!window_->get<QToolButton>("PlacementShown")->isChecked());
        for (const char* field : {"MeasuredXR1", "MeasuredYR1", "MeasuredXR4", "MeasuredYR4"}) {
            QCOMPARE(window_->get<QLineEdit>(field)->text(), QString());
        }
        QFile kept(work_->home().config() + "/drillpath/drillpath.conf");
        QVERIFY(kept.open(QIODevice::ReadOnly));
        const QByteArray settings = kept.readAll();
        QVERIFY(settings.contains("0.07"));
        QVERIFY2(!settings.contains("123.4567"), settings.constData());
    }

    // Two references fit even where one is found off to the side.
    void switching_align_on_proposes_three_references_until_a_count_is_chosen_data() {
        QTest::addColumn<QString>("kept");       // as an earlier version left Align; empty for none
        QTest::addColumn<QList<int>>("earlier"); // keys on Align at the start before; none for none
        QTest::addColumn<QList<int>>("keys");    // at this start
        QTest::addColumn<QString>("shown");
        const int down = Qt::Key_Down;
        const int up = Qt::Key_Up;
        const int off = Qt::Key_Home;
        const int last = Qt::Key_End;
        const auto row = [](const char* tag, const char* kept, QList<int> earlier, QList<int> keys,
                            const char* shown) {
            QTest::newRow(tag) << QString(kept) << earlier << keys << QString(shown);
        };
        row("the first start: the step from Off lands on 3", "", {}, {down}, "3 holes");
        row("4 asked for is kept", "", {}, {last}, "4 holes");
        row("Off kept is no count chosen", "Off", {}, {down}, "3 holes");
        row("2 chosen after the proposal stays 2", "", {}, {down, up, off, down}, "2 holes");
        row("2 kept stays 2", "", {down, up}, {}, "2 holes");
        row("2 chosen at an earlier start, Off since", "", {down, up, off}, {down}, "2 holes");
        row("2 kept by an earlier version", "2 holes", {}, {off, down}, "2 holes");
    }
    void switching_align_on_proposes_three_references_until_a_count_is_chosen() {
        QFETCH(QString, kept);
        QFETCH(QList<int>, earlier);
        QFETCH(QList<int>, keys);
        QFETCH(QString, shown);
        if (!kept.isEmpty()) {
            window_.reset();
            QSettings(QStringLiteral("drillpath"), QStringLiteral("drillpath"))
                .setValue(QStringLiteral("choices/align"), kept);
            window_ = start();
        }
        if (!earlier.isEmpty()) {
            press(earlier);
            window_->form.close();
            window_ = start();
        }
        press(keys);
        QCOMPARE(text_of("Align"), shown);
    }

    void from_the_file_and_its_sign_are_kept() {
        choose("Multiplier", "From the file");
        choose("Invert", "01");
        window_->form.close();
        window_ = start();
        QCOMPARE(text_of("Multiplier"), QString("From the file"));
        QCOMPARE(text_of("Invert"), QString("01"));
        QCOMPARE(window_->get<QLineEdit>("Factors")->text(), QString("file ×1"));
    }

    void a_run_keeps_the_choices_it_ran_with() {
        choose("Multiplier", "0.01");
        window_->form.Calc_Factor();
        window_->get<QLineEdit>("InputFile")->setText(work_->file("boards/board.txt"));
        QTest::mouseClick(window_->get<QPushButton>("Run"), Qt::LeftButton);
        QVERIFY(window_->failures.isEmpty());
        window_.reset(); // ended without closing, as when the session ends

        window_ = start();
        QCOMPARE(text_of("Multiplier"), QString("0.01"));
        QCOMPARE(window_->get<QLineEdit>("Factors")->text(), QString("-0.01"));
    }

    void kept_choices_that_make_no_factor_give_way_to_the_defaults_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("multiplier");
        QTest::addColumn<QString>("sign");
        text_row("a sign that is no number", "Unchanged", "1", "x");
        text_row("a unit conversion with From the file", "Metric to Imperial", "From the file",
                 "01");
    }
    void kept_choices_that_make_no_factor_give_way_to_the_defaults() {
        QFETCH(QString, unit);
        QFETCH(QString, multiplier);
        QFETCH(QString, sign);
        choose("Unit", unit);
        choose("Multiplier", multiplier);
        choose("Invert", sign);
        window_->form.close();

        window_ = start();
        QCOMPARE(window_->get<QLineEdit>("Factors")->text(), QString("-0.1"));
        QTest::qWait(50);
        QCOMPARE(window_->failures, QStringList());
    }

    void the_settings_are_kept_in_the_user_s_own_folder() {
        window_->form.close();
        QVERIFY(QFile::exists(work_->home().config() + "/drillpath/drillpath.conf"));
    }

  private:
    std::unique_ptr<ShownForm> start() {
        window_.reset();
        auto window = std::make_unique<ShownForm>();
        [&] { QVERIFY(QTest::qWaitForWindowActive(&window->form)); }();
        return window;
    }
    void choose(const char* name, const QString& text) {
        auto* combo = window_->get<QComboBox>(name);
        if (combo->isEditable()) {
            combo->setCurrentText(text);
        } else {
            combo->setCurrentIndex(combo->findText(text));
        }
    }
    /// As a user steps through Align's list from the keyboard.
    void press(const QList<int>& keys) {
        for (const int key : keys) {
            QTest::keyClick(window_->get<QComboBox>("Align"), static_cast<Qt::Key>(key));
        }
    }
    QString text_of(const char* name) { return window_->get<QComboBox>(name)->currentText(); }

    std::unique_ptr<WorkDir> work_;
    std::unique_ptr<ShownForm> window_;
};

QTEST_MAIN(MemoryTest)
#include "window_memory.moc"
