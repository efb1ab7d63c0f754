#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSettings;

/// The choices that the window keeps from one start to the next, each control under a key of
/// its own: one line adds one.
class RememberedChoices {
  public:
    explicit RememberedChoices(QSettings& settings) : settings_(settings) {}

    /// Keeps the text of `box`; a list that takes no typed text keeps only one of its entries.
    void add(const QString& key, QComboBox* box);
    void add(const QString& key, QCheckBox* box);
    void add(const QString& key, QLineEdit* field);

    /// Sets each control to what was kept for it, where anything was.
    void restore() const;
    void save() const;
    /// Keeps `value` for `key` in place of its control's text: one the window set for a while.
    void save(const QString& key, const QVariant& value) const;

  private:
    struct Choice {
        QString key;
        std::function<QVariant()> value;
        std::function<void(const QVariant&)> set;
    };

    QSettings& settings_;
    std::vector<Choice> choices_;
};
