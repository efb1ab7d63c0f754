#include "narrow_arrow_style.h"

QRect NarrowArrowStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                       SubControl part, const QWidget* widget) const {
    QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
    if (control != CC_ComboBox) {
        return rect;
    }
    const int spare =
        QProxyStyle::subControlRect(control, option, SC_ComboBoxArrow, widget).width() -
        arrow_width_;
    if (spare <= 0) {
        return rect;
    }
    if (part == SC_ComboBoxArrow) {
        rect.setLeft(rect.left() + spare);
    } else if (part == SC_ComboBoxEditField) {
        rect.setRight(rect.right() + spare);
    }
    return rect;
}
