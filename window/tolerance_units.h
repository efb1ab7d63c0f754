#pragma once

#include "common/length_unit.h"

#include <QString>

#include <optional>

class QLineEdit;

/// The unit the Starter.cfg of `folder` selects; nothing where it selects none, cannot be read
/// or leaves the unit unknowable (the run says why).
std::optional<drillpath::LengthUnit> starter_unit(const QString& folder);

/// A tolerance field's text split into its numbers and the unit written after them, if any:
/// "0.05,0.15 mm", "0.004in".
struct UnitText {
    QString numbers;
    std::optional<drillpath::LengthUnit> unit;
};
UnitText split_unit(const QString& text);

/// Gives a bare number in `field` the unit `unit`, in which it was typed; nothing where there
/// is no unit to give.
void give_unit(QLineEdit* field, std::optional<drillpath::LengthUnit> unit);

/// How many of `to` one of `from` is: 1 where either is unknown, so that a program that
/// selects no unit takes the numbers as written.
double unit_ratio(std::optional<drillpath::LengthUnit> from,
                  std::optional<drillpath::LengthUnit> to);

/// "0.05,0.15", the default bit tolerance of `unit` as the field takes it.
QString default_bit_text(drillpath::LengthUnit unit);

/// "0.1 mm", "0.1": `numbers` with the symbol of `unit`, where there is one.
QString with_unit(const QString& numbers, std::optional<drillpath::LengthUnit> unit);
