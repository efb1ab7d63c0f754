// drillpath: the window that turns a drill list into a drilling program.
#include "form1.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("drillpath"));
    QGuiApplication::setDesktopFileName(QStringLiteral("drillpath"));
    Form1 form;
    form.show();
    return QApplication::exec();
}
