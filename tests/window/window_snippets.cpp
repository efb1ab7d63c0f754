// Where the snippet files are read from: a prepared working directory, else the folder last
// chosen, else the user's own folder, given the installed snippet files on first use without
// replacing any of the user's; and a first start from a file manager's "Open with".
#include "window_fixture.h"

#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeView>

namespace {

const QStringList SnippetFiles = {"Starter.cfg", "Drill.cfg", "Finisher.cfg", "ToolChange.cfg",
                                  "Mill.cfg"};

QByteArray example(const QString& name) {
    QFile in(QStringLiteral(DRILLPATH_SOURCE_DIR "/examples/") + name);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

QByteArray read(const QString& path) {
    QFile in(path);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

} // namespace

class SnippetsTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        work_ = std::make_unique<WorkDir>();
        work_->make_folder("boards");
        work_->write("boards/board.txt", BoardList);
    }
    void cleanup() {
        window_.reset();
        work_.reset();
    }

    // From the menu the window starts in $HOME, which holds no snippet files.
    void a_first_start_from_open_with_sets_up_the_snippets_and_runs() {
        QVERIFY(!QDir(work_->home().own_snippets()).exists());
        start(work_->file("boards/board.txt"));
        QCOMPARE(window_->get<QLineEdit>("InputFile")->text(), work_->file("boards/board.txt"));
        auto* dir = window_->get<QTreeView>("Dir");
        QCOMPARE(static_cast<QFileSystemModel*>(dir->model())->filePath(dir->currentIndex()),
                 work_->file("boards"));
        QCOMPARE(window_->form.snippet_folder(), work_->home().own_snippets());
        QCOMPARE(window_->get<QLineEdit>("SnippetFolder")->text(), work_->home().own_snippets());
        for (const QString& name : SnippetFiles) {
            QVERIFY(!example(name).isEmpty());
            QCOMPARE(read(work_->home().own_snippets() + "/" + name), example(name));
            QVERIFY(QFileInfo(work_->home().own_snippets() + "/" + name).isWritable());
        }

        QTest::mouseClick(window_->get<QPushButton>("Run"), Qt::LeftButton);
        QVERIFY2(window_->failures.isEmpty(), qPrintable(window_->failures.join('\n')));
        QVERIFY(work_->read("boards/board.ngc").startsWith("G21 (millimetres)\r\n"));
        QCOMPARE(window_->get<QLabel>("Status")->text(),
                 "Wrote " + work_->file("boards/board.ngc") + ": 5 holes.");
    }

    void a_drill_file_named_relative_to_the_working_directory_is_found() {
        start("boards/board.txt");
        QCOMPARE(window_->get<QLineEdit>("InputFile")->text(), work_->file("boards/board.txt"));
    }

    void the_user_s_own_files_are_never_replaced() {
        QVERIFY(QDir().mkpath(work_->home().own_snippets()));
        const QString starter = work_->home().own_snippets() + "/Starter.cfg";
        QFile mine(starter);
        QVERIFY(mine.open(QIODevice::WriteOnly));
        mine.write("G20\r\n");
        mine.close();
        start();
        QCOMPARE(read(starter), QByteArray("G20\r\n"));
        QCOMPARE(read(work_->home().own_snippets() + "/Drill.cfg"), example("Drill.cfg"));
    }

    void a_chosen_folder_is_read_and_kept_for_the_next_start() {
        work_->make_folder("mine");
        work_->write("mine/Starter.cfg", "G21\r\n(mine)\r\n");
        work_->write("mine/Drill.cfg", "G81\r\n");
        work_->write("mine/Finisher.cfg", "M2\r\n");
        start(work_->file("boards/board.txt"));
        window_->form.choose_snippet_folder(work_->file("mine"));
        QCOMPARE(window_->get<QLineEdit>("SnippetFolder")->text(), work_->file("mine"));
        QTest::mouseClick(window_->get<QPushButton>("Run"), Qt::LeftButton);
        QVERIFY2(window_->failures.isEmpty(), qPrintable(window_->failures.join('\n')));
        QVERIFY(work_->read("boards/board.ngc").startsWith("G21\r\n(mine)\r\n\r\n"));
        QCOMPARE(window_->get<QPlainTextEdit>("Header")->toPlainText(), QString("G21\n(mine)\n"));

        start();
        QCOMPARE(window_->form.snippet_folder(), work_->file("mine"));
        // Gone, it gives way to the user's own folder.
        QVERIFY(QDir(work_->file("mine")).removeRecursively());
        start();
        QCOMPARE(window_->form.snippet_folder(), work_->home().own_snippets());
    }

    // tools/start and a folder prepared by hand: the program stays as it always was.
    void a_working_directory_with_a_starter_comes_first() {
        work_->make_folder("mine");
        work_->write("mine/Starter.cfg", "G21\r\n");
        start();
        window_->form.choose_snippet_folder(work_->file("mine"));
        work_->write_snippets();
        start();
        QCOMPARE(window_->form.snippet_folder(), work_->path());
        window_->get<QLineEdit>("InputFile")->setText(work_->file("boards/board.txt"));
        QTest::mouseClick(window_->get<QPushButton>("Run"), Qt::LeftButton);
        QVERIFY(work_->read("boards/board.ngc").startsWith("G21\r\nG90\r\n\r\n"));
    }

  private:
    void start(const QString& drill_file = {}) {
        window_.reset();
        window_ = std::make_unique<ShownForm>(drill_file);
        QVERIFY(QTest::qWaitForWindowActive(&window_->form));
    }

    std::unique_ptr<WorkDir> work_;
    std::unique_ptr<ShownForm> window_;
};

QTEST_MAIN(SnippetsTest)
#include "window_snippets.moc"
