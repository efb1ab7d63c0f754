#include "read/excellon_report.h"

#include "read/excellon_header.h"

#include <string>

namespace drillpath::excellon {

namespace {

void describe_form(ReaderState& reader) {
    ExcellonReport& report = reader.out.report;
    const FormInForce& form = reader.form;
    if (form.implied_numbers == 0) {
        report.number_form = "decimal points";
        report.form_from = form.comment_decimal_from.empty() ? "the numbers' own decimal points"
                                                             : form.comment_decimal_from;
        return;
    }
    report.number_form = "implied digits " + std::to_string(form.form->integer_digits) + ":" +
                         std::to_string(form.form->fraction_digits) + ", ";
    switch (form.form->zeros) {
    case ZeroRule::LeadingKept:
        report.number_form += "leading zeros kept (trailing suppressed)";
        break;
    case ZeroRule::TrailingKept:
        report.number_form += "trailing zeros kept (leading suppressed)";
        break;
    case ZeroRule::Full:
        report.number_form += form.declared_zeros.value || form.comment_zeros.value
                                  ? "all zeros kept (full width)"
                                  : "full width (no zero rule declared)";
        break;
    }
    if (form.decimal_numbers != 0) {
        report.number_form += ", decimal points where written";
    }
    report.form_from = form.from;
}

// Whether the file itself declares how its numbers are written.
bool form_declared(const ReaderState& reader) {
    const FormInForce& form = reader.form;
    const StatedFormat& stated = reader.source.stated;
    const auto file_declared = [](const auto& declared, const std::string& word) {
        return declared.value && (word.empty() || declared.from != stated_place(word));
    };
    return form.implied_numbers == 0 || !form.comment_decimal_from.empty() ||
           form.comment_zeros.value || form.comment_digits.value ||
           file_declared(form.declared_zeros, stated.zeros_word) ||
           file_declared(form.declared_digits, stated.digits_word);
}

} // namespace

ConversionError nothing_to_drill(const std::string& name,
                                 const std::vector<std::size_t>& slot_lines, bool several) {
    if (slot_lines.empty()) {
        return ConversionError(ErrorKind::InvalidArgument, name,
                               "no hole and no slot: nothing to drill");
    }
    return ConversionError(ErrorKind::InvalidArgument, name,
                           "only slots (" + std::to_string(slot_lines.size()) +
                               ", the first on line " + std::to_string(slot_lines.front()) +
                               ") and no hole" + (several ? " in any of the board's files" : "") +
                               ": slots are left out, so nothing is left to drill");
}

void finish(ReaderState& reader) {
    ExcellonReport& report = reader.out.report;
    if (reader.out.holes.empty() && (report.slot_lines.empty() || !reader.source.slots_alone)) {
        throw nothing_to_drill(reader.source.name, report.slot_lines, false);
    }
    report.unit = *reader.unit.unit;
    report.unit_from = reader.unit.from;
    report.unit_in_header = reader.unit.in_header;
    describe_form(reader);
    report.form_declared = form_declared(reader);
    report.stated = !reader.source.stated.empty();
    for (DrillTool& tool : report.tools) {
        const auto size = reader.tools.comment_sizes.find(tool.number);
        if (tool.diameter == 0 && size != reader.tools.comment_sizes.end()) {
            tool.diameter = size->second;
        }
        if (tool.plating == Plating::Unknown) {
            const auto plating = reader.tools.comment_platings.find(tool.number);
            tool.plating =
                plating == reader.tools.comment_platings.end() ? report.plating : plating->second;
        }
    }
}

} // namespace drillpath::excellon
