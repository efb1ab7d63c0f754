#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

/// Takes a file that a file manager drops onto a window: a list of links holding one local
/// file, handed on by its path. Links to a remote place, to several files or to a folder are
/// refused; other drags, such as text into a field, go to the controls as before.
class FileDrop : public QObject {
  public:
    /// Lets `window` and each of its controls that takes drops take a file for `take`; call it
    /// once the controls are built.
    static void on(QWidget* window, std::function<void(const QString&)> take);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    FileDrop(QWidget* window, std::function<void(const QString&)> take);

    std::function<void(const QString&)> take_;
};
