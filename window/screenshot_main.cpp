// Opens the window on the working directory, presses Run once the lists are filled, and saves
// the window as the picture named by the first argument; with a second, turns to the Preview
// page and saves the window again as that picture.
#include "form1.h"

#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <utility>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2 && argc != 3) {
        std::fputs("usage: drillpath-screenshot PICTURE.png [PREVIEW.png]\n", stderr);
        return 2;
    }
    const QString picture = QString::fromLocal8Bit(argv[1]);
    const QString preview = argc == 3 ? QString::fromLocal8Bit(argv[2]) : QString();
    Form1 form;
    form.show();

    auto shot = std::make_shared<bool>(false);
    const auto shoot = [&form, picture, preview, shot] {
        if (std::exchange(*shot, true)) {
            return;
        }
        form.findChild<QPushButton*>(QStringLiteral("Run"))->click();
        // Let the panes lay out their new texts before each picture is taken.
        QTimer::singleShot(200, &form, [&form, picture, preview] {
            if (!form.grab().save(picture)) {
                QApplication::exit(1);
            } else if (preview.isEmpty()) {
                QApplication::exit(0);
            } else {
                form.findChild<QTabWidget*>(QStringLiteral("Pages"))->setCurrentIndex(1);
                QTimer::singleShot(200, &form, [&form, preview] {
                    QApplication::exit(form.grab().save(preview) ? 0 : 1);
                });
            }
        });
    };
    // Both lists fill in the background; shoot when each has listed the working directory.
    const auto models = form.findChildren<QFileSystemModel*>();
    auto waiting = std::make_shared<qsizetype>(models.size());
    const QString here = QDir::currentPath();
    for (QFileSystemModel* model : models) {
        QObject::connect(model, &QFileSystemModel::directoryLoaded, &form,
                         [waiting, here, shoot](const QString& path) {
                             if (path == here && --*waiting == 0) {
                                 shoot();
                             }
                         });
    }
    QTimer::singleShot(10000, &form, shoot);
    return QApplication::exec();
}
