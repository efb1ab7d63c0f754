#include "snippet_folder.h"

#include "pane_text.h"
#include "run/defaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <array>

namespace {

bool holds_starter(const QString& folder) {
    return !folder.isEmpty() &&
           QFileInfo(QDir(folder).filePath(pane_text(drillpath::StarterFile))).isFile();
}

// Copies each snippet file that `to` lacks from `from` (where it has one); QFile::copy never
// replaces a file.
void fill(const QString& to, const QString& from) {
    if (from.isEmpty() || !QDir().mkpath(to)) {
        return;
    }
    for (const std::string_view file : drillpath::SnippetFileNames) {
        const QString name = pane_text(file);
        const QString copy = QDir(to).filePath(name);
        // The copy takes the installed file's permissions; it is the user's to edit.
        if (QFile::copy(QDir(from).filePath(name), copy)) {
            QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::WriteOwner);
        }
    }
}

} // namespace

QString start_snippet_folder(const QString& working, const QString& chosen, const QString& own,
                             const QString& installed) {
    if (holds_starter(working)) {
        return working;
    }
    if (!chosen.isEmpty() && QFileInfo(chosen).isDir()) {
        return chosen;
    }
    fill(own, installed);
    return own;
}

QString own_snippet_folder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/drillpath");
}

QString installed_snippet_folder() {
    const QString packaged = QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                             QStringLiteral("/../share/drillpath"));
    if (holds_starter(packaged)) {
        return packaged;
    }
    const QString sources = QStringLiteral(DRILLPATH_SOURCE_EXAMPLES);
    return holds_starter(sources) ? sources : QString();
}
