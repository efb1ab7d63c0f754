#include "pane_text.h"

#include <QFile>

QString pane_text(std::string_view text) {
    QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

std::string path_bytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

std::string sentence(std::string text) {
    if (text.empty() || std::string_view(".?!").find(text.back()) == std::string_view::npos) {
        text += '.';
    }
    return text;
}
