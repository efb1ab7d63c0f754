/*
 * Decides how coordinate digits without a decimal point are placed. What the file or the user has
 * declared outweighs what a comment says, and the unit's usual digit counts fill what is left; the
 * reported sources follow the same preference. Composing the form only reads the reader's state.
 * Settling short numbers changes it: the form already fixed in reader.form.form is altered in
 * place after a scan of the whole source text, so that form must be set first.
 */
#include "read/excellon_form.h"

#include "common/digits.h"
#include "common/length_unit.h"
#include "common/plain_text.h"
#include "common/text_lines.h"

#include <cmath>
#include <string>

namespace drillpath::excellon {

namespace {

// The distance in millimetres that digits give read with trailing zeros left out.
double without_trailing_zeros_mm(const ReaderState& reader, std::string_view digits) {
    double value = 0;
    for (const char digit : digits) {
        value = value * 10 + (digit - '0');
    }
    // Shifts the number so that its first digit stands at the highest integer place: with two
    // integer digits in inches, "4" becomes 4 × 10^1 = 40 inches, or 1016 mm.
    const int shift = reader.form.form->integer_digits - static_cast<int>(digits.size());
    value *= std::pow(10.0, shift);
    return value * rules_of(reader.unit.unit.value_or(LengthUnit::Millimetre)).millimetres;
}

} // namespace

NumberForm composed_form(const ReaderState& reader) {
    const FormInForce& in_force = reader.form;
    NumberForm form;
    if (const auto& zeros =
            in_force.declared_zeros.value ? in_force.declared_zeros : in_force.comment_zeros;
        zeros.value) {
        form.zeros = *zeros.value;
    } else {
        // A comment's word that numbers are decimal counts only where no zero rule and no declared
        // digits say how to place a number without a point.
        form.whole = !in_force.comment_decimal_from.empty() && !in_force.declared_digits.value;
    }
    const UnitRules& rules = rules_of(reader.unit.unit.value_or(LengthUnit::Millimetre));
    const Digits digits = in_force.declared_digits.value ? *in_force.declared_digits.value
                          : in_force.comment_digits.value
                              ? *in_force.comment_digits.value
                              : Digits{rules.file_integer_digits, rules.file_fraction_digits};
    form.integer_digits = digits.integer;
    form.fraction_digits = digits.fraction;
    return form;
}

std::string form_places(const ReaderState& reader) {
    const FormInForce& form = reader.form;
    std::string from;
    // One line can give both the zero rule and the digits, as "INCH,LZ,00.0000" does; its place is
    // then named once.
    const auto add = [&from](const std::string& place) {
        if (from.find(place) == std::string::npos) {
            from += (from.empty() ? "" : "; ") + place;
        }
    };
    if (form.declared_zeros.value) {
        add(form.declared_zeros.from);
    } else if (form.comment_zeros.value) {
        add(form.comment_zeros.from);
    }
    if (form.declared_digits.value) {
        add(form.declared_digits.from);
    } else if (form.comment_digits.value) {
        add(form.comment_digits.from);
    } else {
        add(std::string("the usual width for ") +
            (reader.unit.unit == LengthUnit::Inch ? "inch" : "metric"));
    }
    return from;
}

bool zero_rule_known(const FormInForce& form) {
    return form.declared_zeros.value.has_value() || form.comment_zeros.value.has_value();
}

// "-0150" gives "0150", while "1.5" gives nothing. The result is a view into `text` and lives no
// longer than it.
std::string_view implied_digits(std::string_view text) {
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        text.remove_prefix(1);
    }
    return all_digits(text) ? text : std::string_view{};
}

// A number shorter than the full width in a file that declares no zero rule (EAGLE before
// version 9): read with leading zeros left out only where the file shows it two ways.
void short_numbers(ReaderState& reader, const Word& word) {
    FormInForce& form = reader.form;
    // The scan below runs at most once: it ends either with short_refused set or with a zero rule
    // other than Full, and both stop later calls here.
    if (form.form->zeros != ZeroRule::Full || form.short_refused || zero_rule_known(form)) {
        return;
    }
    const std::string_view digits = implied_digits(word.text);
    const auto width =
        static_cast<std::size_t>(form.form->integer_digits + form.form->fraction_digits);
    if (digits.empty() || digits.size() >= width) {
        return;
    }
    std::size_t far_line = 0;
    std::string far_text;
    TextLines lines(reader.source.text);
    // The whole source is scanned, lines before and after the one in hand alike, since one number
    // anywhere can settle the question.
    while (const auto raw = lines.next()) {
        const std::string_view line = trimmed(*raw);
        const auto found = line.empty() || line.front() == ';' ? std::nullopt : words_of(line);
        for (std::size_t i = 0; found && i < found->count; ++i) {
            const Word& each = found->word[i];
            const std::string_view written =
                each.letter == 'X' || each.letter == 'Y' ? implied_digits(each.text) : "";
            // "0150" shows a leading zero kept, but "0" and "000" are the value zero under either
            // rule and show nothing.
            if (written.size() > 1 && written.front() == '0' &&
                written.find_first_not_of('0') != std::string_view::npos) {
                // A leading zero kept: the short numbers left out trailing ones.
                form.short_refused = true;
                return;
            }
            // Only the first far number is noted, yet the scan goes on: a leading zero kept on a
            // later line still overrules it.
            if (far_line == 0 && !written.empty() && written.size() <= width &&
                without_trailing_zeros_mm(reader, written) >= 1000.0) {
                far_line = lines.number();
                far_text = std::string(line);
            }
        }
    }
    if (far_line == 0) {
        form.short_refused = true;
        return;
    }
    // coordinate() holds a reference to this same form, so the number that led here is already
    // read by the new rule.
    form.form->zeros = ZeroRule::TrailingKept;
    reader.out.report.assumptions.push_back(
        "leading zeros left out (the file declares no zero rule; no number keeps a leading "
        "zero, and line " +
        std::to_string(far_line) + " " + quoted_excerpt(far_text) +
        " read with trailing zeros left out would lie a metre or more from the origin)");
}

} // namespace drillpath::excellon
