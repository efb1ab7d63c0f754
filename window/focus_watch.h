#pragma once

#include <QObject>

#include <functional>

class QWidget;

/// Calls a function when a widget gains or loses the keyboard focus within the window. Focus
/// moves caused by popups and by switching windows are not the user leaving a control, so they
/// are ignored; otherwise a message box shown from the callback would call it again.
class FocusWatch : public QObject {
  public:
    enum class Edge { Gained, Lost };

    static void on(QWidget* widget, Edge edge, std::function<void()> action);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    FocusWatch(QWidget* widget, Edge edge, std::function<void()> action);

    Edge edge_;
    std::function<void()> action_;
};
