#include "remembered_choices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>

namespace {

const auto Group = QStringLiteral("choices/");

} // namespace

void RememberedChoices::add(const QString& key, QComboBox* box) {
    choices_.push_back({key, [box] { return QVariant(box->currentText()); },
                        [box](const QVariant& value) {
                            const QString text = value.toString();
                            if (box->isEditable()) {
                                box->setCurrentText(text);
                            } else if (const int index = box->findText(text); index >= 0) {
                                box->setCurrentIndex(index);
                            }
                        }});
}

void RememberedChoices::add(const QString& key, QCheckBox* box) {
    choices_.push_back({key, [box] { return QVariant(box->isChecked()); },
                        [box](const QVariant& value) { box->setChecked(value.toBool()); }});
}

void RememberedChoices::add(const QString& key, QLineEdit* field) {
    choices_.push_back({key, [field] { return QVariant(field->text()); },
                        [field](const QVariant& value) { field->setText(value.toString()); }});
}

void RememberedChoices::restore() const {
    for (const Choice& choice : choices_) {
        const QVariant value = settings_.value(Group + choice.key);
        if (value.isValid()) {
            choice.set(value);
        }
    }
}

void RememberedChoices::save() const {
    for (const Choice& choice : choices_) {
        settings_.setValue(Group + choice.key, choice.value());
    }
}

void RememberedChoices::save(const QString& key, const QVariant& value) const {
    settings_.setValue(Group + key, value);
}
