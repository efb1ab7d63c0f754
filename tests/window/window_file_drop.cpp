// A drill file dropped onto the window from a file manager becomes the drill list, as if its
// path were typed, and several a board's files; nothing runs by itself, and other drops are
// refused.
#include "window_fixture.h"

#include "kicad_files.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

class FileDropTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        work_ = std::make_unique<WorkDir>();
        work_->write_snippets();
        work_->write("board.txt", BoardList);
        work_->write("other.drl", BoardList);
        work_->make_folder("boards");
        window_ = std::make_unique<ShownForm>();
        QVERIFY(QTest::qWaitForWindowActive(&window_->form));
        input_ = window_->get<QLineEdit>("InputFile");
    }
    void cleanup() {
        window_.reset();
        work_.reset();
    }

    void one_local_file_becomes_the_drill_list_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("file");
        text_row("onto the window", "", "board.txt");
        text_row("onto a button", "Run", "board.txt");
        text_row("onto the drill list field", "InputFile", "other.drl");
        text_row("onto the program", "Generated", "board.txt");
    }
    void one_local_file_becomes_the_drill_list() {
        QFETCH(QString, target);
        QFETCH(QString, file);
        const QString program = generated();
        QVERIFY(drop(target, dragged({QUrl::fromLocalFile(work_->file(file))})));
        QCOMPARE(input_->text(), work_->file(file));
        QCOMPARE(generated(), program);
        QVERIFY(!work_->exists(file.chopped(4) + ".ngc"));
        QVERIFY(window_->failures.isEmpty());
    }

    // A board's files dropped together: the first in the field, the others drilled with it.
    void several_local_files_are_one_board() {
        const QList<QUrl> urls = {QUrl::fromLocalFile(work_->file("other.drl")),
                                  QUrl::fromLocalFile(work_->file("board.txt"))};
        QVERIFY(drop("Generated", dragged(urls)));
        QCOMPARE(input_->text(), work_->file("other.drl"));
        QCOMPARE(window_->form.more_drill_files(), QStringList{work_->file("board.txt")});
        QVERIFY(window_->get<QLabel>("Status")->text().contains("other.drl and 1 more"));
        // A path typed is one file again.
        input_->setFocus();
        QTest::keyClick(input_, Qt::Key_End);
        QTest::keyClicks(input_, "x");
        QCOMPARE(window_->form.more_drill_files(), QStringList());
    }

    // Taken as any file is; what it is decides how it is read, and a copper layer is named
    // for what it is at Run.
    void a_board_s_own_files_are_taken_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("read_by_its_format");
        QTest::addColumn<bool>("board_choices");
        QTest::addColumn<QString>("run_says");
        QTest::newRow("a KiCad board")
            << QString("board.kicad_pcb") << KicadBoard << true << true << QString();
        QTest::newRow("a Gerber drill file")
            << QString("board-PTH-drl.gbr") << GerberDrill << true << false << QString();
        QTest::newRow("a copper layer") << QString("board-F_Cu.gbr") << GerberCopper << false
                                        << false << QString("a Gerber image, not a drill file");
    }
    void a_board_s_own_files_are_taken() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, read_by_its_format);
        QFETCH(bool, board_choices);
        QFETCH(QString, run_says);
        work_->write(name, bytes);
        QVERIFY(drop("Generated", dragged({QUrl::fromLocalFile(work_->file(name))})));
        QCOMPARE(input_->text(), work_->file(name));
        auto* multiplier = window_->get<QComboBox>("Multiplier");
        QCOMPARE(multiplier->currentText() == "From the file", read_by_its_format);
        QCOMPARE(multiplier->isEnabled(), !read_by_its_format);
        QCOMPARE(window_->get<QComboBox>("BoardPlating")->isEnabled(), board_choices);
        QCOMPARE(window_->get<QCheckBox>("LeaveBlindVias")->isEnabled(), board_choices);
        if (!run_says.isEmpty()) {
            QTest::mouseClick(window_->get<QPushButton>("Run"), Qt::LeftButton);
            QCOMPARE(window_->failures.size(), 1);
            QVERIFY2(window_->failures.front().contains(run_says),
                     qPrintable(window_->failures.front()));
            QVERIFY(!work_->exists(name.chopped(4) + ".ngc"));
        }
    }

    void other_drops_are_refused_data() {
        QTest::addColumn<QString>("target");
        // Addresses as they stand, or the names of files in the working folder.
        QTest::addColumn<QStringList>("links");
        const QStringList mixed = {"board.txt", "boards"};
        QTest::newRow("a remote file") << QString() << QStringList{"https://example.org/board.txt"};
        QTest::newRow("a remote file onto the field")
            << QString("InputFile") << QStringList{"sftp://host/home/board.txt"};
        QTest::newRow("a file and a folder") << QString() << mixed;
        QTest::newRow("a file and a remote file")
            << QString("InputFile") << QStringList{"other.drl", "https://example.org/b.drl"};
        QTest::newRow("a folder") << QString() << QStringList{"boards"};
    }
    void other_drops_are_refused() {
        QFETCH(QString, target);
        QFETCH(QStringList, links);
        QList<QUrl> urls;
        for (const QString& link : links) {
            urls << (link.contains("://") ? QUrl(link) : QUrl::fromLocalFile(work_->file(link)));
        }
        const QString before = input_->text();
        QVERIFY(!drop(target, dragged(urls)));
        QCOMPARE(input_->text(), before);
    }

    void a_file_manager_offering_only_a_move_is_refused() {
        const QString before = input_->text();
        QVERIFY(
            !drop("", dragged({QUrl::fromLocalFile(work_->file("board.txt"))}), Qt::MoveAction));
        QCOMPARE(input_->text(), before);
    }

  private:
    /// What a file manager drags: the links, and the same as text for a field or an editor.
    static std::unique_ptr<QMimeData> dragged(const QList<QUrl>& urls) {
        auto mime = std::make_unique<QMimeData>();
        mime->setUrls(urls);
        QStringList lines;
        for (const QUrl& url : urls) {
            lines << url.toString();
        }
        mime->setText(lines.join('\n'));
        return mime;
    }

    /// Drags `mime` onto the control named `target` (the window itself when empty) and drops
    /// it there if the control takes it; whether it was taken as a copy.
    bool drop(const QString& target, std::unique_ptr<QMimeData> mime,
              Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction) {
        QWidget* widget = &window_->form;
        if (!target.isEmpty()) {
            widget = window_->get<QWidget>(qPrintable(target));
        }
        // Panes take drops through the part that shows their text.
        if (auto* pane = qobject_cast<QPlainTextEdit*>(widget)) {
            widget = pane->viewport();
        }
        const QPointF middle = QRectF(widget->rect()).center();
        QDragEnterEvent enter(middle.toPoint(), actions, mime.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        if (!enter.isAccepted()) {
            return false;
        }
        QDropEvent dropped(middle, actions, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &dropped);
        // Only a copy leaves the file where it was.
        return dropped.isAccepted() && dropped.dropAction() == Qt::CopyAction;
    }
    QString generated() { return window_->get<QPlainTextEdit>("Generated")->toPlainText(); }

    std::unique_ptr<WorkDir> work_;
    std::unique_ptr<ShownForm> window_;
    QLineEdit* input_ = nullptr;
};

QTEST_MAIN(FileDropTest)
#include "window_file_drop.moc"
