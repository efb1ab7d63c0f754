#include "form1.h"

#include "tolerance_units.h"

#include <QLineEdit>

void Form1::watch_tolerance_units() {
    // A bare number is in the unit of the starter it was typed with, whatever starter the run
    // reads: it is written down at once.
    for (QLineEdit* field : {BitTolerance, Tolerance}) {
        connect(field, &QLineEdit::editingFinished, this,
                [this, field] { give_unit(field, program_unit()); });
    }
}

std::optional<drillpath::LengthUnit> Form1::program_unit() const {
    return starter_unit(snippet_folder_);
}

void Form1::show_tolerance_units() {
    const std::optional<drillpath::LengthUnit> unit = program_unit();
    give_unit(BitTolerance, unit);
    give_unit(Tolerance, unit);
    // A program that selects no unit takes the millimetre defaults as bare numbers.
    const drillpath::LengthUnit defaults = unit.value_or(drillpath::LengthUnit::Millimetre);
    BitTolerance->setPlaceholderText(with_unit(default_bit_text(defaults), unit));
    Tolerance->setPlaceholderText(
        with_unit(QString::number(drillpath::rules_of(defaults).fit_tolerance), unit));
}
