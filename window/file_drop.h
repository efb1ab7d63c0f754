#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

/// Takes the files that a file manager drops onto a window: a list of links to local files,
/// handed on by their paths in the order dropped. A list with a link to a remote place or to a
/// folder is refused whole; other drags, such as text into a field, go to the controls as before.
class FileDrop : public QObject {
  public:
    /// Lets `window` and each of its controls that takes drops take files for `take`; call it
    /// once the controls are built.
    static void on(QWidget* window, std::function<void(const QStringList&)> take);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    FileDrop(QWidget* window, std::function<void(const QStringList&)> take);

    std::function<void(const QStringList&)> take_;
};
