// Opens the window on the working directory, presses Run once the lists are filled, and saves
// the window as the picture named by the one argument.
#include "form1.h"

#include <QApplication>
#include <QDir>
#include <QFileSystemModel>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <memory>
#include <utility>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: drillpath-screenshot PICTURE.png\n", stderr);
        return 2;
    }
    const QString picture = QString::fromLocal8Bit(argv[1]);
    Form1 form;
    form.show();

    auto shot = std::make_shared<bool>(false);
    const auto shoot = [&form, picture, shot] {
        if (std::exchange(*shot, true)) {
            return;
        }
        form.findChild<QPushButton*>(QStringLiteral("Run"))->click();
        // Let the panes lay out their new texts before the picture is taken.
        QTimer::singleShot(200, &form, [&form, picture] {
            QApplication::exit(form.grab().save(picture) ? 0 : 1);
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
