#include "file_drop.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

// The path of the one local file that `mime` links to, or an empty text.
QString file_in(const QMimeData& mime) {
    const QList<QUrl> urls = mime.urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) {
        return {};
    }
    const QString path = urls.front().toLocalFile();
    return QFileInfo(path).isDir() ? QString() : path;
}

} // namespace

FileDrop::FileDrop(QWidget* window, std::function<void(const QString&)> take)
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

void FileDrop::on(QWidget* window, std::function<void(const QString&)> take) {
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
    // The file is only read: a move would have the file manager delete it.
    const QString file = file_in(*drop->mimeData());
    if (file.isEmpty() || !(drop->possibleActions() & Qt::CopyAction)) {
        drop->ignore();
        return true;
    }
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) {
        take_(file);
    }
    return true;
}
