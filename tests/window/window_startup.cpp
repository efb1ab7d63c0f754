// What the window shows before the first run.
#include "window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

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

    void is_a_fixed_window_titled_drillpath_with_the_focus_in_input_file() {
        QCOMPARE(window_->form.windowTitle(), QString("drillpath"));
        QCOMPARE(window_->form.minimumSize(), QSize(543, 769));
        QCOMPARE(window_->form.maximumSize(), QSize(543, 769));
        QCOMPARE(QApplication::focusWidget(), window_->get<QWidget>("InputFile"));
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

    void has_the_tool_tips_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("tip");
        text_row("InputFile", "InputFile", "Click to activate your choise");
        text_row("File", "File", "Choose your file");
        text_row("Dir", "Dir", "Choose your directory");
        text_row("Unit", "Unit", "Decide Imperal <-> Metric conversion");
        text_row("Multiplier", "Multiplier", "Decide Imperal <-> Metric conversion");
        text_row("Run", "Run", "");
        text_row("Generated", "Generated", "");
    }
    void has_the_tool_tips() {
        QFETCH(QString, name);
        QFETCH(QString, tip);
        QCOMPARE(window_->get<QWidget>(name.toLatin1().constData())->toolTip(), tip);
    }

    void tab_visits_the_controls_in_order_and_wraps() {
        const QStringList order = {"InputFile", "File",  "Dir",    "Generated",  "Received",
                                   "Run",       "Exit",  "Unit",   "Multiplier", "Factors",
                                   "Header",    "Drill", "Footer", "Drills",     "Invert",
                                   "Ymax",      "Xmin",  "Ymin",   "Xmax",       "InputFile"};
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
