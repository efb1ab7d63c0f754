#include "focus_watch.h"

#include <QFocusEvent>
#include <QWidget>

FocusWatch::FocusWatch(QWidget* widget, Edge edge, std::function<void()> action)
    : QObject(widget), edge_(edge), action_(std::move(action)) {
    widget->installEventFilter(this);
}

void FocusWatch::on(QWidget* widget, Edge edge, std::function<void()> action) {
    new FocusWatch(widget, edge, std::move(action)); // owned by the widget
}

bool FocusWatch::eventFilter(QObject* watched, QEvent* event) {
    const auto wanted = edge_ == Edge::Gained ? QEvent::FocusIn : QEvent::FocusOut;
    if (event->type() == wanted) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            action_();
        }
    }
    return QObject::eventFilter(watched, event);
}
