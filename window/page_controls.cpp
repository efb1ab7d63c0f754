#include "page_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

QComboBox* page_choice(const char* name, const char* accessible, const char* tip) {
    auto* box = new QComboBox;
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(QString::fromUtf8(accessible));
    box->setToolTip(QString::fromUtf8(tip));
    return box;
}

QCheckBox* page_check(const char* name, const char* text, const char* accessible, const char* tip) {
    auto* box = new QCheckBox(QString::fromUtf8(text));
    box->setObjectName(QLatin1String(name));
    box->setAccessibleName(QString::fromUtf8(accessible));
    box->setToolTip(QString::fromUtf8(tip));
    return box;
}

QLabel* caption(const QString& text, QWidget* control) {
    auto* label = new QLabel(text);
    label->setBuddy(control);
    return label;
}
