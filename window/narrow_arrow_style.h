#pragma once

#include <QProxyStyle>

/// The toolkit's look with a narrower drop-down button, for a combo box so small that the
/// usual button would leave no room for its text.
class NarrowArrowStyle : public QProxyStyle {
  public:
    explicit NarrowArrowStyle(int arrow_width) : arrow_width_(arrow_width) {}

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override;

  private:
    int arrow_width_;
};
