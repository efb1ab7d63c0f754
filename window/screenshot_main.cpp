// Opens the window on the working directory, presses Run once the lists are filled, and saves
// the window as the picture named by the first argument; with a second, turns to the Preview
// page and saves the window again as that picture; with a drill list and a fourth, runs that
// list, zooms in on its first holes and saves the window once more. A first argument
// --size=WIDTHxHEIGHT (or --size=smallest) sets the window's size first.
#include "form1.h"
#include "path_view.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QWheelEvent>

#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

/// A change to the window and the picture saved after it.
struct Shot {
    std::function<void(Form1&)> prepare;
    QString picture;
};

void run(Form1& form) {
    form.findChild<QPushButton*>(QStringLiteral("Run"))->click();
}

// About the first hole, so that the frame, the start point and the axes stay in view.
void zoom_in(Form1& form, int notches) {
    auto* path = form.findChild<PathView*>(QStringLiteral("Path"));
    const QPointF at = path->widget_point(path->path()->holes.front());
    for (int notch = 0; notch < notches; ++notch) {
        QWheelEvent wheel(at, path->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(path, &wheel);
    }
}

// Takes the shots from `next` on, each once the panes have laid out their new texts.
void take(Form1& form, std::shared_ptr<const std::vector<Shot>> shots, std::size_t next) {
    const Shot& shot = (*shots)[next];
    shot.prepare(form);
    QTimer::singleShot(200, &form, [&form, shots, next] {
        if (!form.grab().save((*shots)[next].picture)) {
            QApplication::exit(1);
        } else if (next + 1 == shots->size()) {
            QApplication::exit(0);
        } else {
            take(form, shots, next + 1);
        }
    });
}

// The size asked for by a leading --size=, taken off the arguments; an invalid size if none.
QSize asked_size(int& argc, char**& argv, const QSize& smallest) {
    if (argc < 2 || !QByteArray(argv[1]).startsWith("--size=")) {
        return {};
    }
    const QByteArray size = QByteArray(argv[1]).mid(7);
    --argc;
    ++argv;
    if (size == "smallest") {
        return smallest;
    }
    const QList<QByteArray> sides = size.split('x');
    return sides.size() == 2 ? QSize(sides[0].toInt(), sides[1].toInt()) : QSize();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Form1 form;
    const QSize size = asked_size(argc, argv, form.minimumSize());
    if (size.isValid()) {
        form.resize(size);
    }
    if (argc != 2 && argc != 3 && argc != 5 && argc != 8) {
        std::fputs("usage: drillpath-screenshot PICTURE.png [PREVIEW.png [DRILL_LIST ZOOMED.png "
                   "[DRILL_FILE TOOLS.png REPORT.png]]]\n"
                   "       drillpath-screenshot --size=WIDTHxHEIGHT|smallest ...\n",
                   stderr);
        return 2;
    }
    auto shots = std::make_shared<std::vector<Shot>>();
    shots->push_back({run, QString::fromLocal8Bit(argv[1])});
    if (argc >= 3) {
        shots->push_back(
            {[](Form1& form) {
                 form.findChild<QTabWidget*>(QStringLiteral("Pages"))->setCurrentIndex(1);
             },
             QString::fromLocal8Bit(argv[2])});
    }
    if (argc >= 5) {
        const QString list = QString::fromLocal8Bit(argv[3]);
        shots->push_back(
            {[list](Form1& form) {
                 form.findChild<QLineEdit*>(QStringLiteral("InputFile"))->setText(list);
                 run(form);
                 zoom_in(form, 12);
             },
             QString::fromLocal8Bit(argv[4])});
    }
    if (argc == 8) {
        const QString file = QString::fromLocal8Bit(argv[5]);
        shots->push_back(
            {[file](Form1& form) {
                 form.findChild<QComboBox*>(QStringLiteral("Multiplier"))
                     ->setCurrentText(QStringLiteral("From the file"));
                 form.findChild<QComboBox*>(QStringLiteral("Invert"))
                     ->setCurrentText(QStringLiteral("01"));
                 form.Calc_Factor();
                 auto* order = form.findChild<QComboBox*>(QStringLiteral("Order"));
                 order->setCurrentIndex(order->findText(QStringLiteral("Shortest path")));
                 form.findChild<QCheckBox*>(QStringLiteral("ToolByTool"))->setChecked(true);
                 form.findChild<QLineEdit*>(QStringLiteral("InputFile"))->setText(file);
                 run(form);
             },
             QString::fromLocal8Bit(argv[6])});
        shots->push_back(
            {[](Form1& form) {
                 form.findChild<QTabWidget*>(QStringLiteral("Pages"))->setCurrentIndex(2);
             },
             QString::fromLocal8Bit(argv[7])});
    }
    form.show();

    auto started = std::make_shared<bool>(false);
    const auto start = [&form, shots, started] {
        if (!std::exchange(*started, true)) {
            take(form, shots, 0);
        }
    };
    // Both lists fill in the background; start when each has listed the working directory.
    const auto models = form.findChildren<QFileSystemModel*>();
    auto waiting = std::make_shared<qsizetype>(models.size());
    const QString here = QDir::currentPath();
    for (QFileSystemModel* model : models) {
        QObject::connect(model, &QFileSystemModel::directoryLoaded, &form,
                         [waiting, here, start](const QString& path) {
                             if (path == here && --*waiting == 0) {
                                 start();
                             }
                         });
    }
    QTimer::singleShot(10000, &form, start);
    return QApplication::exec();
}
