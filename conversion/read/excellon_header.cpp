/*
 * Records in the reader's state which unit, zero rule and digit counts hold, and where each came
 * from. What the user stated is entered as if declared; whatever the file then declares is checked
 * against it before being stored. Declarations and comments go into separate fields, which
 * composed_form later weighs. Once the first coordinate has fixed the form, a declaration may
 * repeat it but not change it, and format comments are ignored.
 */
#include "read/excellon_header.h"

#include "common/plain_text.h"
#include "read/excellon_form.h"
#include "read/excellon_tools.h"

#include <optional>
#include <string>

namespace drillpath::excellon {

namespace {

[[noreturn]] void contradicts(const ReaderState& reader, const std::string& word) {
    fail(reader, ErrorKind::InvalidArgument,
         "the file declares here what the stated file format contradicts (" + word +
             "): state what the file says, or nothing");
}

// Only a kind given on both sides is compared; what either leaves out is no contradiction.
void agree_with_stated(const ReaderState& reader, std::optional<ZeroRule> zeros,
                       std::optional<Digits> digits) {
    const StatedFormat& stated = reader.source.stated;
    if (stated.zeros && zeros && *zeros != *stated.zeros) {
        contradicts(reader, stated.zeros_word);
    }
    if (stated.digits && digits && *digits != *stated.digits) {
        contradicts(reader, stated.digits_word);
    }
}

void set_unit(ReaderState& reader, LengthUnit unit) {
    UnitInForce& in_force = reader.unit;
    // An unset unit differs from any value, so the first declaration is recorded too. Repeating
    // the unit in force opens no new section and keeps the first place, even when that is the
    // stated file format.
    if (in_force.unit != unit) {
        in_force.unit = unit;
        in_force.from = place(reader) + std::string(trimmed(reader.line.raw));
        in_force.line = reader.line.number;
        reader.out.report.unit_sections.emplace_back(unit, in_force.from);
    }
    // Once true this stays true; it is updated even when the unit is only repeated, as after a
    // unit stated by the user.
    in_force.in_header = in_force.in_header || reader.modes.in_header;
    define_pending(reader, unit);
}

std::optional<UnitLine> unit_declared(const ReaderState& reader, std::string_view line) {
    try {
        return unit_line(line);
    } catch (const ConversionError& bad) {
        // unit_line knows no line and throws with an empty place, so the reason is raised again
        // through the reader.
        fail(reader, bad.kind(), bad.reason());
    }
}

} // namespace

std::string stated_place(const std::string& word) {
    return "the stated file format: " + word;
}

void take_stated(ReaderState& reader) {
    const StatedFormat& stated = reader.source.stated;
    if (stated.unit) {
        reader.unit.unit = stated.unit;
        reader.unit.from = stated_place(stated.unit_word);
        reader.out.report.unit_sections.emplace_back(*reader.unit.unit, reader.unit.from);
    }
    if (stated.zeros) {
        reader.form.declared_zeros = {stated.zeros, stated_place(stated.zeros_word)};
    }
    if (stated.digits) {
        reader.form.declared_digits = {stated.digits, stated_place(stated.digits_word)};
    }
}

// True means the line is dealt with; false leaves it to the caller as no declaration.
bool declaration(ReaderState& reader, std::string_view line) {
    if (line == "G91" || line == "ICI" || line == "ICI,ON") {
        refuse_incremental(reader);
    }
    if (line == "ICI,OFF" || line == "G90") {
        return true;
    }
    if (line.starts_with("FMAT,")) {
        // Any other FMAT line switches Format 1 off again.
        reader.modes.format1 = line == "FMAT,1";
        return true;
    }
    const std::optional<UnitLine> declared = unit_declared(reader, line);
    if (!declared) {
        return false;
    }
    const std::string from = place(reader) + std::string(line);
    agree_with_stated(reader, declared->zeros, declared->digits);
    const StatedFormat& stated = reader.source.stated;
    if (stated.unit && declared->unit != *stated.unit) {
        contradicts(reader, stated.unit_word);
    }
    FormInForce& form = reader.form;
    if (declared->zeros) {
        form.declared_zeros = {declared->zeros, from};
    }
    if (declared->digits) {
        form.declared_digits = {declared->digits, from};
    }
    // The new values must be stored first, as composed_form reads them from the state. Comparing
    // whole forms lets a repeated declaration pass, and also catches one that disagrees with a
    // zero rule short_numbers has settled. The unit is still the old one here; coordinate() itself
    // refuses numbers whose usual width a unit change puts in doubt.
    if (form.form && (declared->zeros || declared->digits) && composed_form(reader) != *form.form) {
        fail(reader, ErrorKind::InvalidArgument,
             "the number form changes after the first coordinate (line " +
                 std::to_string(form.line) + "): one form is read for the whole file");
    }
    set_unit(reader, declared->unit);
    return true;
}

void comment(ReaderState& reader, std::string_view text) {
    if (const auto tool = comment_tool(text)) {
        commented_tool(reader, *tool);
        return;
    }
    if (const auto plating = plating_comment(text)) {
        attributed_plating(reader, *plating);
        return;
    }
    // Tools and plating are taken from comments anywhere in the file, so they are tried before
    // this check; the number form is open only until the first coordinate.
    if (reader.form.form) {
        return;
    }
    const auto format = format_comment(text);
    if (!format) {
        return;
    }
    if (format->incremental) {
        refuse_incremental(reader);
    }
    const std::string from = "comment line " + std::to_string(reader.line.number) + ": " +
                             std::string(trimmed(reader.line.raw));
    agree_with_stated(reader, format->zeros, format->digits);
    // A later comment replaces an earlier one, each kind on its own, so digits and zero rule may
    // come from different comments.
    if (format->digits) {
        reader.form.comment_digits = {format->digits, from};
    }
    if (format->zeros) {
        reader.form.comment_zeros = {format->zeros, from};
    }
    if (format->decimal) {
        // The text doubles as the flag: composed_form takes any non-empty place to mean that a
        // comment calls the numbers decimal.
        reader.form.comment_decimal_from = from;
    }
}

} // namespace drillpath::excellon
