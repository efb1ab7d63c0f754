// What the window remembers from one start to the next, per user: the choices, the folder, the
// file, its size and place and the page; and what it makes of a kept choice it cannot use.
#include "window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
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
        QCOMPARE(window_->get<QTabWidget>("Pages")->currentIndex(), 2);
        QCOMPARE(window_->get<QLineEdit>("InputFile")->text(), work_->file("boards/board.txt"));
        dir = window_->get<QTreeView>("Dir");
        QCOMPARE(static_cast<QFileSystemModel*>(dir->model())->filePath(dir->currentIndex()),
                 work_->file("boards"));
        QCOMPARE(window_->form.size(), QSize(700, 720));
        QCOMPARE(window_->form.pos(), QPoint(30, 20));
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
    QString text_of(const char* name) { return window_->get<QComboBox>(name)->currentText(); }

    std::unique_ptr<WorkDir> work_;
    std::unique_ptr<ShownForm> window_;
};

QTEST_MAIN(MemoryTest)
#include "window_memory.moc"
