// The folder and file lists: which files are offered, and how picking one fills InputFile.
#include "window_fixture.h"

#include "kicad_files.h"

#include <QApplication>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QTreeView>

class ListsTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        work_ = std::make_unique<WorkDir>();
        for (const char* name :
             {"c.Txt", "A.txt", "d9.txt", "b.TXT", "d10.txt", ".hidden.txt", "notes.cfg", "txt",
              "board.txt.bak", "sub/inner.txt", "e.DRL", "f.xln", "g.cnc", "h.Drd", "copper.gbr"}) {
            if (QString(name).startsWith("sub/")) {
                work_->make_folder("sub");
            }
            work_->write(name, "X1Y1D1\r\n");
        }
        work_->make_folder("folder.txt");
        window_ = std::make_unique<ShownForm>();
        QVERIFY(QTest::qWaitForWindowActive(&window_->form));
        file_ = window_->get<QListView>("File");
        input_ = window_->get<QLineEdit>("InputFile");
    }
    void cleanup() {
        window_.reset();
        work_.reset();
    }

    void offers_the_drill_files_sorted_ignoring_case() {
        // In order from the moment they are all listed, not once the model gets round to it.
        QTRY_COMPARE(listed().size(), 9);
        QCOMPARE(listed(), QStringList({"A.txt", "b.TXT", "c.Txt", "d10.txt", "d9.txt", "e.DRL",
                                        "f.xln", "g.cnc", "h.Drd"}));
        QVERIFY(!file_->selectionModel()->hasSelection());
    }

    // A Gerber file is a drill file only where its header says so; a board file always is.
    void offers_board_files_and_gerber_drill_files_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("offered");
        QTest::newRow("a KiCad board") << QString("board.kicad_pcb") << KicadBoard << true;
        QTest::newRow("a board in capitals") << QString("BOARD.KICAD_PCB") << KicadBoard << true;
        QTest::newRow("a plated drill file") << QString("board-PTH-drl.gbr") << GerberDrill << true;
        QTest::newRow("a non-plated drill file")
            << QString("board-NPTH-drl.GBR")
            << QByteArray(GerberDrill).replace("Plated,1,2,PTH", "NonPlated,1,2,NPTH") << true;
        QTest::newRow("a copper layer") << QString("board-F_Cu.gbr") << GerberCopper << false;
        QTest::newRow("a Gerber file with no attributes")
            << QString("board.gbr") << QByteArray("G04 top*\n%FSLAX46Y46*%\n%MOMM*%\nM02*\n")
            << false;
        QTest::newRow("an empty one") << QString("empty.gbr") << QByteArray() << false;
    }
    void offers_board_files_and_gerber_drill_files() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, offered);
        work_->make_folder("kinds");
        work_->write("kinds/" + name, bytes);
        work_->write("kinds/a.drl", BoardList);
        // A window of its own, started with the folder there to be listed.
        window_.reset();
        window_ = std::make_unique<ShownForm>();
        QVERIFY(QTest::qWaitForWindowActive(&window_->form));
        file_ = window_->get<QListView>("File");
        auto* dir = window_->get<QTreeView>("Dir");
        const auto* folders = static_cast<const QFileSystemModel*>(dir->model());
        QTRY_COMPARE(folders->rowCount(dir->currentIndex()), 3);
        dir->setCurrentIndex(folders->index(work_->file("kinds")));
        // Both in the model, whatever the list lets through of them.
        const auto* sorted = static_cast<const QSortFilterProxyModel*>(file_->model());
        QTRY_COMPARE(sorted->sourceModel()->rowCount(sorted->mapToSource(file_->rootIndex())), 2);
        QCOMPARE(listed(), offered ? QStringList({"a.drl", name}) : QStringList{"a.drl"});
    }

    // A long name keeps both its ends, and its tooltip is the whole of it.
    void long_names_are_cut_in_the_middle() {
        const QString name = "a-board-whose-name-runs-on-far-beyond-the-list-NPTH.drl";
        work_->write(name, "X1Y1D1\r\n");
        QTRY_COMPARE(listed().size(), 10);
        QCOMPARE(file_->textElideMode(), Qt::ElideMiddle);
        const QModelIndex row = file_->model()
                                    ->match(file_->model()->index(0, 0, file_->rootIndex()),
                                            Qt::DisplayRole, name, 1, Qt::MatchExactly)
                                    .value(0);
        QVERIFY(row.isValid());
        QCOMPARE(row.data(Qt::ToolTipRole).toString(), name);
    }

    void dir_starts_at_the_working_directory() {
        auto* dir = window_->get<QTreeView>("Dir");
        const auto* folders = static_cast<const QFileSystemModel*>(dir->model());
        QCOMPARE(folders->filePath(dir->currentIndex()), work_->path());
        for (QModelIndex up = dir->currentIndex(); up.isValid(); up = up.parent()) {
            QVERIFY2(dir->isExpanded(up), qPrintable(folders->filePath(up)));
        }
    }

    void picking_by_mouse_or_arrow_keys_fills_input_file() {
        QTRY_COMPARE(listed().size(), 9);
        const QModelIndex second = file_->model()->index(1, 0, file_->rootIndex());
        QTest::mouseClick(file_->viewport(), Qt::LeftButton, {},
                          file_->visualRect(second).center());
        QCOMPARE(input_->text(), work_->file("b.TXT"));
        QTest::keyClick(file_, Qt::Key_Down);
        QCOMPARE(input_->text(), work_->file("c.Txt"));
        QTest::keyClick(file_, Qt::Key_Up);
        QTest::keyClick(file_, Qt::Key_Up);
        QCOMPARE(input_->text(), work_->file("A.txt"));
    }

    void tabbing_into_the_file_list_keeps_a_typed_path() {
        QTRY_COMPARE(listed().size(), 9);
        input_->clear();
        QTest::keyClicks(input_, "typed/board.txt");
        QTest::keyClick(input_, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), file_);
        QCOMPARE(input_->text(), QString("typed/board.txt"));
    }

    void another_folder_refills_the_list_and_keeps_input_file() {
        auto* dir = window_->get<QTreeView>("Dir");
        const auto* folders = static_cast<const QFileSystemModel*>(dir->model());
        QTRY_COMPARE(folders->rowCount(dir->currentIndex()), 2);
        QTRY_COMPARE(listed().size(), 9);
        file_->setCurrentIndex(file_->model()->index(0, 0, file_->rootIndex()));
        QCOMPARE(input_->text(), work_->file("A.txt"));

        dir->setFocus(Qt::TabFocusReason);
        QTest::keyClick(dir, Qt::Key_Down); // "folder.txt", then "sub"
        QTest::keyClick(dir, Qt::Key_Down);
        QCOMPARE(folders->filePath(dir->currentIndex()), work_->file("sub"));
        QTRY_COMPARE(listed(), QStringList{"inner.txt"});
        QVERIFY(!file_->selectionModel()->hasSelection());
        QCOMPARE(input_->text(), work_->file("A.txt"));

        file_->setCurrentIndex(file_->model()->index(0, 0, file_->rootIndex()));
        QCOMPARE(input_->text(), work_->file("sub/inner.txt"));
        // Browsing never moves the working directory, where the snippet files are read.
        QCOMPARE(QDir::currentPath(), work_->path());
    }

    // A watched folder that changes sorts the folders again; that once took the user back.
    void browsing_the_folders_is_not_undone_when_they_change() {
        auto* dir = window_->get<QTreeView>("Dir");
        auto* folders = static_cast<QFileSystemModel*>(dir->model());
        QTRY_COMPARE(folders->rowCount(dir->currentIndex()), 2);
        QTest::qWait(100);
        QScrollBar* bar = dir->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        QCOMPARE(bar->value(), 0);
        work_->make_folder("sub/new");
        emit folders->layoutChanged();
        QTest::qWait(100);
        QCOMPARE(bar->value(), 0);
        QCOMPARE(folders->filePath(dir->currentIndex()), work_->path());
    }

  private:
    QStringList listed() const {
        QStringList names;
        const QAbstractItemModel* model = file_->model();
        for (int row = 0; row < model->rowCount(file_->rootIndex()); ++row) {
            names << model->index(row, 0, file_->rootIndex()).data().toString();
        }
        return names;
    }

    std::unique_ptr<WorkDir> work_;
    std::unique_ptr<ShownForm> window_;
    QListView* file_ = nullptr;
    QLineEdit* input_ = nullptr;
};

QTEST_MAIN(ListsTest)
#include "window_lists.moc"
