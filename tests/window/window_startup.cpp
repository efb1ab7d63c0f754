// What the window shows before the first run.
#include "window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSet>

class StartupTest : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        work_ = std::make_unique<WorkDir>();
        window_ = std::make_unique<ShownForm>();
        QVERIFY(QTest::qWaitForWindowActive(&window_->form));
    }
    void cleanup() {
        window_.reset();
        work_.reset();
    }

    void proposes_the_default_drill_list_and_factor() {
        // The folder holds no EMC_CNC.TXT: the name is proposed all the same.
        QCOMPARE(window_->get<QLineEdit>("InputFile")->text(), work_->path() + "/EMC_CNC.TXT");
        QCOMPARE(window_->get<QComboBox>("Unit")->currentText(), QString("Unchanged"));
        QCOMPARE(window_->get<QComboBox>("Multiplier")->currentText(), QString("0.1"));
        QCOMPARE(window_->get<QComboBox>("Invert")->currentText(), QString("-1"));
        QCOMPARE(window_->get<QLineEdit>("Factors")->text(), QString("-0.1"));
        QCOMPARE(window_->form.scaling().factor, -0.1f);
        QVERIFY(window_->failures.isEmpty());
    }

    void opens_at_its_drawn_size_where_the_screen_has_room() {
        QCOMPARE(window_->form.windowTitle(), QString("drillpath"));
        const QSize room = window_->form.screen()->availableGeometry().size();
        QCOMPARE(window_->form.size(),
                 QSize(543, 769).boundedTo(room).expandedTo(window_->form.minimumSize()));
        QCOMPARE(QApplication::focusWidget(), window_->get<QWidget>("InputFile"));
    }

    // A 1366x768 screen with a panel leaves about 700 pixels of height.
    void shrinks_to_a_small_screen_and_every_control_stays_whole() {
        const QSize least = window_->form.minimumSize();
        QVERIFY2(least.height() <= 700 && least.width() <= 543,
                 qPrintable(QString("%1x%2").arg(least.width()).arg(least.height())));
        QVERIFY(window_->form.maximumSize().width() > 1280);
        window_->form.resize(least);
        QTRY_COMPARE(window_->form.size(), least);
        // The whole entry of each list, whichever is chosen.
        for (const char* name : {"Unit", "Multiplier"}) {
            auto* combo = window_->get<QComboBox>(name);
            for (int i = 0; i < combo->count(); ++i) {
                QVERIFY2(combo->width() >=
                             combo->fontMetrics().horizontalAdvance(combo->itemText(i)) + 20,
                         qPrintable(combo->itemText(i)));
            }
        }
    }

    void the_preview_takes_most_of_a_larger_window() {
        auto* pages = window_->get<QWidget>("Pages");
        const QSize window_before = window_->form.size();
        const QSize pages_before = pages->size();
        window_->form.resize(1280, 960);
        QTRY_COMPARE(window_->form.size(), QSize(1280, 960));
        const QSize grown = window_->form.size() - window_before;
        const QSize pages_grown = pages->size() - pages_before;
        QVERIFY2(pages_grown.width() * 10 >= grown.width() * 9,
                 qPrintable(QString::number(pages_grown.width())));
        QVERIFY2(pages_grown.height() * 3 >= grown.height() * 2,
                 qPrintable(QString::number(pages_grown.height())));
    }

    void shows_the_initial_texts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        text_row("Generated", "Generated", "Write as EMC2 program code\n");
        text_row("Received", "Received", "Read from Eagle TXT file\n");
        text_row("Header", "Header", "Header for Eagle\n");
        text_row("Drill", "Drill", "Drill for Eagle\n");
        text_row("Footer", "Footer", "Footer for Eagle\n");
        text_row("Drills", "Drills", "--");
        text_row("Xmin", "Xmin", "Xmin");
        text_row("Xmax", "Xmax", "Xmax");
        text_row("Ymin", "Ymin", "Ymin");
        text_row("Ymax", "Ymax", "Ymax");
        text_row("Label1 0", "Label1_0", "X");
        text_row("Label1 1", "Label1_1", "Y");
        text_row("Label1 2", "Label1_2", "Min");
        text_row("Label1 3", "Label1_3", "Max");
        text_row("Label1 4", "Label1_4", "Drills");
        text_row("Run", "Run", "Run");
        text_row("Exit", "Exit", "Exit");
    }
    void shows_the_initial_texts() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QObject* control = window_->get<QObject>(name.toLatin1().constData());
        const QByteArray property = qobject_cast<QPlainTextEdit*>(control) ? "plainText" : "text";
        QCOMPARE(control->property(property.constData()).toString(), text);
    }

    void offers_the_choices_in_order_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<bool>("editable");
        QTest::newRow("Unit") << "Unit"
                              << QStringList{"Unchanged", "Metric to Imperial",
                                             "Imperial to Metric"}
                              << false;
        QTest::newRow("Multiplier")
            << "Multiplier"
            << QStringList{"1000", "100", "10", "1", "0.1", "0.01", "0.001", "From the file"}
            << false;
        QTest::newRow("Invert") << "Invert" << QStringList{"01", "-1"} << true;
    }
    void offers_the_choices_in_order() {
        QFETCH(QString, name);
        QFETCH(QStringList, items);
        QFETCH(bool, editable);
        auto* combo = window_->get<QComboBox>(name.toLatin1().constData());
        QStringList shown_items;
        for (int i = 0; i < combo->count(); ++i) {
            shown_items << combo->itemText(i);
        }
        QCOMPARE(shown_items, items);
        QCOMPARE(combo->isEditable(), editable);
    }

    // Each tip says what its control does, in words of its own: the Multiplier's is not the
    // Unit's, and none is misspelt as they once were.
    void names_each_control_and_says_what_it_does_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("accessible");
        QTest::addColumn<QString>("tip_says");
        text_row("InputFile", "InputFile", "Drill file", "Run converts");
        text_row("File", "File", "Drill files", "*.drl");
        text_row("Dir", "Dir", "Folders", "folder");
        text_row("SnippetFolder", "SnippetFolder", "Snippet folder", "Starter.cfg");
        text_row("ChooseSnippets", "ChooseSnippets", "Choose the snippet folder", "snippet files");
        text_row("Unit", "Unit", "Unit", "2.54");
        text_row("Multiplier", "Multiplier", "Multiplier", "\"From the file\" reads");
        text_row("Invert", "Invert", "Sign", "half a turn");
        text_row("Factors", "Factors", "Factor", "multiplied");
        text_row("Run", "Run", "Run", "writes the program");
        text_row("Exit", "Exit", "Exit", "Closes");
        text_row("Drills", "Drills", "Holes", "number of holes");
        text_row("Xmin", "Xmin", "Smallest X", "smallest X");
        text_row("Ymax", "Ymax", "Largest Y", "largest Y");
        text_row("Header", "Header", "Starter.cfg", "Starter.cfg");
        text_row("Received", "Received", "Drill file as read", "read");
        text_row("Generated", "Generated", "Program", "program");
    }
    void names_each_control_and_says_what_it_does() {
        QFETCH(QString, name);
        QFETCH(QString, accessible);
        QFETCH(QString, tip_says);
        auto* control = window_->get<QWidget>(name.toLatin1().constData());
        QCOMPARE(control->accessibleName(), accessible);
        QVERIFY2(control->toolTip().contains(tip_says), qPrintable(control->toolTip()));
        for (const char* misspelt : {"Imperal", "choise"}) {
            QVERIFY(!control->toolTip().contains(misspelt));
        }
    }

    void labels_name_their_controls() {
        QStringList unlabelled;
        const QSet<QWidget*> labelled = labelled_controls(window_->form);
        for (const char* name :
             {"Dir", "File", "InputFile", "SnippetFolder", "Header", "Drill", "Footer", "Unit",
              "Multiplier", "Invert", "Factors", "Drills", "Received"}) {
            if (!labelled.contains(window_->get<QWidget>(name))) {
                unlabelled << name;
            }
        }
        QCOMPARE(unlabelled, QStringList());
    }

    void tab_visits_the_controls_in_order_and_wraps() {
        const QStringList order = {"InputFile",      "File",     "Dir",    "Generated",
                                   "Received",       "Run",      "Exit",   "Unit",
                                   "Multiplier",     "Factors",  "Header", "Drill",
                                   "Footer",         "Drills",   "Invert", "Ymax",
                                   "Xmin",           "Ymin",     "Xmax",   "SnippetFolder",
                                   "ChooseSnippets", "InputFile"};
        QStringList visited = {focused_control()};
        for (qsizetype step = 1; step < order.size(); ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << focused_control();
        }
        QCOMPARE(visited, order);
        QVERIFY(window_->failures.isEmpty());
    }

  private:
    // The control itself, not an inner part such as the line edit of a combo box.
    static QString focused_control() {
        for (QWidget* widget = QApplication::focusWidget(); widget != nullptr;
             widget = widget->parentWidget()) {
            if (!widget->objectName().isEmpty() && !widget->objectName().startsWith("qt_")) {
                return widget->objectName();
            }
        }
        return {};
    }

    std::unique_ptr<WorkDir> work_;
    std::unique_ptr<ShownForm> window_;
};

QTEST_MAIN(StartupTest)
#include "window_startup.moc"
