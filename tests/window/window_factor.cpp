// The factor follows Unit, Multiplier and Invert when the user leaves them, and a sign that is
// no number stops Run until it is mended.
#include "window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

class FactorTest : public QObject {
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

    void follows_a_choice_only_once_it_is_left_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("factor");
        text_row("unit", "Unit", "Metric to Imperial", "-0.254");
        text_row("multiplier", "Multiplier", "1000", "-1000");
        text_row("sign 01", "Invert", "01", "0.1");
        text_row("sign typed 2", "Invert", "2", "0.2");
        text_row("sign typed with blanks", "Invert", " -3 ", "-0.3");
    }
    void follows_a_choice_only_once_it_is_left() {
        QFETCH(QString, control);
        QFETCH(QString, choice);
        QFETCH(QString, factor);
        auto* combo = window_->get<QComboBox>(control.toLatin1().constData());
        combo->setFocus(Qt::TabFocusReason);
        choose(combo, choice);
        QCOMPARE(factors(), QString("-0.1"));
        window_->get<QWidget>("Run")->setFocus(Qt::MouseFocusReason);
        QCOMPARE(factors(), factor);
        QVERIFY(window_->failures.isEmpty());
    }

    void composes_all_three_choices_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QString>("multiplier");
        QTest::addColumn<QString>("sign");
        QTest::addColumn<QString>("factor");
        QTest::addColumn<float>("value");
        const auto row = [](const char* tag, const char* unit, const char* multiplier,
                            const char* sign, const char* factor, double value) {
            QTest::newRow(tag) << QString(unit) << QString(multiplier) << QString(sign)
                               << QString(factor) << static_cast<float>(value);
        };
        row("metric to imperial", "Metric to Imperial", "10", "01", "25.4", 25.4);
        row("imperial to metric", "Imperial to Metric", "1000", "01", "393.7008", 1000 / 2.54);
        row("unchanged one", "Unchanged", "1", "01", "1", 1.0);
        row("small, negated", "Imperial to Metric", "0.001", "-1", "-0.0003937008", -0.001 / 2.54);
    }
    void composes_all_three_choices() {
        QFETCH(QString, unit);
        QFETCH(QString, multiplier);
        QFETCH(QString, sign);
        QFETCH(QString, factor);
        QFETCH(float, value);
        // Tab from one choice to the next, as a user would.
        auto* first = window_->get<QComboBox>("Unit");
        first->setFocus(Qt::TabFocusReason);
        choose(first, unit);
        QTest::keyClick(first, Qt::Key_Tab);
        choose(window_->get<QComboBox>("Multiplier"), multiplier);
        auto* invert = window_->get<QComboBox>("Invert");
        invert->setFocus(Qt::TabFocusReason);
        choose(invert, sign);
        QTest::keyClick(invert, Qt::Key_Tab);
        QCOMPARE(factors(), factor);
        QCOMPARE(window_->form.scaling().factor, value);
    }

    void tab_from_multiplier_lands_on_factors_with_the_new_factor() {
        auto* multiplier = window_->get<QComboBox>("Multiplier");
        multiplier->setFocus(Qt::TabFocusReason);
        choose(multiplier, "10");
        QTest::keyClick(multiplier, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), window_->get<QWidget>("Factors"));
        QCOMPARE(factors(), QString("-10"));
        QCOMPARE(window_->form.scaling().factor, -10.0f);
    }

    void a_sign_that_is_no_number_stops_run_until_mended_data() {
        QTest::addColumn<QString>("sign");
        QTest::addColumn<QString>("words");
        text_row("letters", "x1", "not a number");
        text_row("empty", "", "not a number");
        text_row("comma decimal", "0,5", "not a number");
        text_row("beyond range", "1e400", "beyond the range");
    }
    void a_sign_that_is_no_number_stops_run_until_mended() {
        QFETCH(QString, sign);
        QFETCH(QString, words);
        work_->write_snippets();
        work_->write("EMC_CNC.TXT", BoardList);
        auto& failures = window_->failures;

        auto* invert = window_->get<QComboBox>("Invert");
        invert->setFocus(Qt::TabFocusReason);
        choose(invert, sign);
        QTest::keyClick(invert, Qt::Key_Tab);
        QTRY_COMPARE(failures.size(), 1);
        QVERIFY2(failures[0].contains(words), qPrintable(failures[0]));
        QVERIFY2(failures[0].contains("sign"), qPrintable(failures[0]));
        QCOMPARE(factors(), QString("invalid"));

        auto* run = window_->get<QPushButton>("Run");
        QTest::mouseClick(run, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(failures, QStringList({failures[0], failures[0]}));
        QVERIFY(!work_->exists("EMC_CNC.ngc"));
        QCOMPARE(window_->get<QLineEdit>("Drills")->text(), QString("--"));

        // Mended by choosing from the list, then leaving by clicking Run.
        invert->setFocus(Qt::TabFocusReason);
        choose(invert, "01");
        QTest::mouseClick(run, Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(failures.size(), 2);
        QCOMPARE(factors(), QString("0.1"));
        QVERIFY(work_->exists("EMC_CNC.ngc"));
        QCOMPARE(window_->get<QLineEdit>("Xmax")->text(), QString("30"));
    }

    void switching_windows_is_not_leaving_a_choice() {
        auto* invert = window_->get<QComboBox>("Invert");
        invert->setFocus(Qt::TabFocusReason);
        choose(invert, "x");
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        window_->form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window_->form));
        QCoreApplication::processEvents();
        QVERIFY(window_->failures.isEmpty());
        QCOMPARE(factors(), QString("-0.1"));
        QTest::keyClick(invert, Qt::Key_Tab);
        QTRY_COMPARE(window_->failures.size(), 1);
    }

  private:
    QString factors() { return window_->get<QLineEdit>("Factors")->text(); }

    // Picks a list item, or types the text where the list is editable, as a user would.
    static void choose(QComboBox* combo, const QString& text) {
        const int item = combo->findText(text);
        if (item >= 0) {
            combo->setCurrentIndex(item);
            return;
        }
        QVERIFY(combo->isEditable());
        combo->lineEdit()->selectAll();
        QTest::keyClick(combo->lineEdit(), Qt::Key_Backspace);
        QTest::keyClicks(combo->lineEdit(), text);
        QCOMPARE(combo->currentText(), text);
    }

    std::unique_ptr<WorkDir> work_;
    std::unique_ptr<ShownForm> window_;
};

QTEST_MAIN(FactorTest)
#include "window_factor.moc"
