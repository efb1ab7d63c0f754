#pragma once

// What the window tests share: a temporary working directory holding a small project, a home of
// its own so that nothing the window remembers reaches the user's, and a shown, active Form1
// whose failure messages are recorded instead of shown.

#include "form1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSet>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <string>

/// Gives the window an empty home for its lifetime: HOME, and the settings and the user's own
/// snippet folder in ~/.config.
class PrivateHome {
  public:
    PrivateHome()
        : previous_home_(qgetenv("HOME")), previous_config_(qgetenv("XDG_CONFIG_HOME")),
          had_config_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
        qputenv("HOME", QFile::encodeName(home()));
        qunsetenv("XDG_CONFIG_HOME");
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, config());
    }
    ~PrivateHome() {
        qputenv("HOME", previous_home_);
        if (had_config_) {
            qputenv("XDG_CONFIG_HOME", previous_config_);
        }
    }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

    QString home() const { return dir_.path(); }
    QString config() const { return home() + QStringLiteral("/.config"); }
    /// Where the window keeps the snippet files of a user who has chosen none.
    QString own_snippets() const { return config() + QStringLiteral("/drillpath"); }

  private:
    QTemporaryDir dir_;
    QByteArray previous_home_;
    QByteArray previous_config_;
    bool had_config_;
};

/// Makes a fresh temporary folder the working directory for its lifetime, because the
/// snippet files are read from there, with a private home beside it.
class WorkDir {
  public:
    WorkDir() : previous_(QDir::currentPath()) { QDir::setCurrent(dir_.path()); }
    ~WorkDir() { QDir::setCurrent(previous_); }
    WorkDir(const WorkDir&) = delete;
    WorkDir& operator=(const WorkDir&) = delete;

    /// The folder as the program sees it, links resolved.
    QString path() const { return QDir::currentPath(); }
    QString file(const QString& name) const { return path() + QLatin1Char('/') + name; }

    void write(const QString& name, const QByteArray& bytes) const {
        QFile out(file(name));
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(bytes), bytes.size());
    }
    QByteArray read(const QString& name) const {
        QFile in(file(name));
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    bool exists(const QString& name) const { return QFile::exists(file(name)); }
    void remove(const QString& name) const { QVERIFY(QFile::remove(file(name))); }
    void make_folder(const QString& name) const { QVERIFY(QDir(path()).mkpath(name)); }

    /// Snippet files with a comment line each, to show that comments stay out.
    void write_snippets() const {
        write("Starter.cfg", "' starter comment\r\nG21\r\nG90\r\n");
        write("Drill.cfg", "G1 Z-1.5 F100\r\nG0 Z3\r\n");
        write("Finisher.cfg", "' finisher comment\r\nM5\r\nM2");
    }

    const PrivateHome& home() const { return home_; }

  private:
    PrivateHome home_;
    QString previous_;
    QTemporaryDir dir_;
};

/// A drill list with tool lines around the holes, as a board editor writes it.
inline const QByteArray BoardList = "%\r\nM48\r\nT01C0.0310\r\n%\r\nT01\r\n"
                                    "X100Y200D01\r\nX300Y50D01\r\nX100Y80D01\r\nX300Y400D01\r\n"
                                    "X250Y250D01\r\nM30\r\n";

/// Form1, shown and active so that focus moves and clicks behave as for a user.
struct ShownForm {
    /// Started as "Open with" starts it where `drill_file` is given.
    explicit ShownForm(const QString& drill_file = {})
        : ShownForm(drill_file.isEmpty() ? QStringList() : QStringList{drill_file}) {}
    explicit ShownForm(const QStringList& drill_files) : form(drill_files) {
        form.show_failure = [this](const QString& message) { failures << message; };
        form.show();
    }

    template <typename Widget> Widget* get(const char* name) {
        auto* widget = form.findChild<Widget*>(QLatin1String(name));
        if (widget == nullptr) {
            qFatal("no control named %s", name);
        }
        return widget;
    }

    Form1 form;
    QStringList failures;
};

/// The controls that a label of `window` names.
inline QSet<QWidget*> labelled_controls(const QWidget& window) {
    QSet<QWidget*> labelled;
    for (const QLabel* label : window.findChildren<QLabel*>()) {
        labelled.insert(label->buddy());
    }
    return labelled;
}

/// The names of the controls that `steps` presses of Tab reach, from the one with the focus.
inline QStringList tabbed_through(int steps) {
    QStringList visited;
    for (int step = 0; step < steps; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited << QApplication::focusWidget()->objectName();
    }
    return visited;
}

/// A row of a table whose columns are all texts.
template <typename... Cells> void text_row(const char* tag, const Cells&... cells) {
    QTestData& row = QTest::newRow(tag);
    ((row << QString(cells)), ...);
}

/// A core text as a pane shows it.
inline QString shown(const std::string& text) {
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
