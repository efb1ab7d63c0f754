#include "file_drop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

// The paths of the local files that `mime` links to; none where one link is not such a file.
QStringList files_in(const QMimeData& mime) {
    QStringList paths;
    for (const QUrl& url : mime.urls()) {
        if (!url.isLocalFile() || QFileInfo(url.toLocalFile()).isDir()) {
            return {};
        }
        paths << url.toLocalFile();
    }
    return paths;
}

} // namespace

FileDrop::FileDrop(QWidget* window, std::function<void(const QStringList&)> take)
    : QObject(window), take_(std::move(take)) {
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    // A field would otherwise insert the link as text where it is dropped.
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (control->acceptDrops()) {
            control->installEventFilter(this);
        }
    }
}

void FileDrop::on(QWidget* window, std::function<void(const QStringList&)> take) {
    new FileDrop(window, std::move(take)); // owned by the window
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
        return QObject::eventFilter(watched, event);
    }
    auto* drop = static_cast<QDropEvent*>(event);
    if (!drop->mimeData()->hasUrls()) {
        return QObject::eventFilter(watched, event);
    }
    // The files are only read: a move would have the file manager delete it.
    const QStringList files = files_in(*drop->mimeData());
    if (files.isEmpty() || !(drop->possibleActions() & Qt::CopyAction)) {
        drop->ignore();
        return true;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) {
        take_(files);
    }
    return true;
}
