#include "tolerance_units.h"

#include "order/bit_choice.h"
#include "run/defaults.h"
#include "write/program_unit.h"
#include "write/snippets.h"

#include "common/conversion_error.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

QString qt_text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

std::optional<drillpath::LengthUnit> starter_unit(const QString& folder) {
    QFile file(QDir(folder).filePath(qt_text(drillpath::StarterFile)));
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    try {
        return drillpath::selected_unit(drillpath::snippet_lines(file.readAll().toStdString()));
    } catch (const drillpath::ConversionError&) {
        return std::nullopt;
    }
}

UnitText split_unit(const QString& text) {
    const QString trimmed = text.trimmed();
    for (const auto unit : {drillpath::LengthUnit::Millimetre, drillpath::LengthUnit::Inch}) {
        const QString symbol = qt_text(drillpath::unit_symbol(unit));
        if (trimmed.endsWith(symbol, Qt::CaseInsensitive)) {
            return {trimmed.chopped(symbol.size()).trimmed(), unit};
        }
    }
    return {trimmed, std::nullopt};
}

void give_unit(QLineEdit* field, std::optional<drillpath::LengthUnit> unit) {
    const UnitText typed = split_unit(field->text());
    // A text that is no number is left as typed, for the run to name.
    static const QRegularExpression numbers(
        QRegularExpression::anchoredPattern(QStringLiteral("[-+0-9.,eE ]+")));
    if (unit && !typed.unit && numbers.match(typed.numbers).hasMatch()) {
        field->setText(with_unit(typed.numbers, unit));
    }
}

double unit_ratio(std::optional<drillpath::LengthUnit> from,
                  std::optional<drillpath::LengthUnit> to) {
    if (!from || !to) {
        return 1;
    }
    return drillpath::rules_of(*from).millimetres / drillpath::rules_of(*to).millimetres;
}

QString with_unit(const QString& numbers, std::optional<drillpath::LengthUnit> unit) {
    if (!unit) {
        return numbers;
    }
    return numbers + QLatin1Char(' ') + qt_text(drillpath::unit_symbol(*unit));
}

QString default_bit_text(drillpath::LengthUnit unit) {
    const drillpath::BitTolerance defaults = drillpath::default_bit_tolerance(unit);
    return QString::number(defaults.under) + QLatin1Char(',') + QString::number(defaults.over);
}
