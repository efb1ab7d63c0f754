#pragma once

#include "number_labels.h"

#include <QPoint>
#include <QSize>

#include <vector>

/// Finds the dot under the pointer in constant time, however many dots there are: every pixel
/// of the widget holds the nearest dot within reach, worked out once when the dots are placed.
class DotPicker {
  public:
    DotPicker() = default;
    DotPicker(const std::vector<Dot>& dots, QSize size, double reach);

    /// The index of the dot nearest `point` within reach, or -1. Of dots equally near, the
    /// first.
    int at(QPoint point) const;

  private:
    QSize size_;
    std::vector<int> nearest_;
};
