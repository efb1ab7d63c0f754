/*
 * Turns the text of Touch.cfg into a TouchSettings. The text is first split into a map from name
 * to words and line place; a Reader then hands out settings by name and remembers which were asked
 * for, while the values found replace the unit's defaults. The contact decides which further names
 * are asked for, and whatever nobody asked for is refused at the end. The order of reading
 * matters, because later checks use lengths and flags that earlier steps have stored.
 */
#include "write/touch_settings.h"

#include "common/conversion_error.h"
#include "common/number_text.h"
#include "common/plain_text.h"
#include "common/text_lines.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace drillpath {

namespace {

// The settings Touch.cfg may leave out, in one unit.
struct Defaults {
    // No line of the file sets slow_reach: it keeps its default, and a line of that name is
    // refused as unknown.
    double fast, slow, back_off, stick_out, travel, slow_reach, limit;
};
// The values stand in the order of the fields, so a field added or moved in Defaults needs both
// rows changed.
constexpr Defaults Millimetres{100, 20, 0.5, 3, 1, 1, 0.2};
constexpr Defaults Inches{4, 0.8, 0.02, 0.12, 0.04, 0.04, 0.008};

TouchSettings defaults(LengthUnit unit) {
    const Defaults& d = unit == LengthUnit::Inch ? Inches : Millimetres;
    TouchSettings s;
    s.unit = unit;
    s.fast = d.fast;
    s.slow = d.slow;
    s.back_off = d.back_off;
    s.stick_out = d.stick_out;
    s.travel = d.travel;
    s.slow_reach = d.slow_reach;
    s.limit = d.limit;
    return s;
}

// The words are views into `text`, which must outlive them. A run of blanks counts as one break
// and makes no empty word, so " 200  10 -60" gives three words.
std::vector<std::string_view> words_of(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while (pos < text.size()) {
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) {
            ++pos;
        }
        const std::size_t start = pos;
        while (pos < text.size() && text[pos] != ' ' && text[pos] != '\t') {
            ++pos;
        }
        if (pos > start) {
            words.push_back(text.substr(start, pos - start));
        }
    }
    return words;
}

// One setting's line, read: its value's words, and where it stands for messages.
struct Setting {
    std::vector<std::string_view> words;
    std::string place;

    // Being noreturn, it lets yes_no end on a refusal without a return value.
    [[noreturn]] void refuse(const std::string& why) const {
        throw ConversionError(ErrorKind::InvalidArgument, place, why);
    }

    // Checks the count before it reads a number, so a caller may index the result up to `count`
    // without a check of its own. A setting with nothing after its "=" has no words and is refused
    // here.
    std::vector<double> numbers(std::size_t count, const std::string& what) const {
        if (words.size() != count) {
            refuse("takes " + what);
        }
        std::vector<double> values;
        for (const std::string_view word : words) {
            values.push_back(number_from_text(word, place));
        }
        return values;
    }

    double length(const std::string& what) const {
        const double value = numbers(1, what)[0];
        // Written as a negation so that a NaN is refused too: value <= 0 would be false for it.
        if (!(value > 0)) {
            refuse("must be more than 0: " + what);
        }
        return value;
    }

    bool yes_no() const {
        if (words.size() == 1 && (words[0] == "yes" || words[0] == "no")) {
            return words[0] == "yes";
        }
        refuse("takes yes or no");
    }

    int output() const {
        const double value = numbers(1, "the number of a digital output, as M64 P0")[0];
        // The range is tested before the cast, so a number too large for an int is never
        // converted. A fraction fails the last test: 2.5 casts to 2, which differs.
        if (value < 0 || value > 63 || value != static_cast<int>(value)) {
            refuse("is a digital output, 0 to 63, as M64 P n takes it");
        }
        return static_cast<int>(value);
    }

    BitCheck check() const {
        if (words.size() == 1 && words[0] == "none") {
            return {BitCheck::When::None, 0};
        }
        if (words.size() == 1 && words[0] == "last") {
            return {BitCheck::When::Last, 0};
        }
        const double every = numbers(1, "last, none, or a number of holes")[0];
        // The upper bound of a million keeps the cast to long within its range; 2.5 is refused
        // because it casts to 2.
        if (every < 1 || every > 1e6 || every != static_cast<double>(static_cast<long>(every))) {
            refuse("takes last, none, or a whole number of holes from 1 on");
        }
        return {BitCheck::When::Every, static_cast<std::size_t>(every)};
    }
};

using Settings = std::map<std::string, Setting, std::less<>>;

// Only splits the lines: whether a name is known and its value fits is decided later, by those who
// ask for it. Names are compared exactly, so "Fast" is not "fast".
Settings settings_of(std::string_view text, const std::string& file) {
    Settings settings;
    TextLines lines(text);
    while (const auto line = lines.next()) {
        const std::string_view content = trimmed(*line);
        // Only an apostrophe at the start of the line makes a comment. In "contact = setter '
        // note" the value has three words and is refused later.
        if (content.empty() || content.front() == '\'') {
            continue;
        }
        const std::string place = line_place(file, lines.number());
        const std::size_t equals = content.find('=');
        if (equals == std::string_view::npos) {
            throw ConversionError(ErrorKind::InvalidArgument, place,
                                  quoted_excerpt(content) +
                                      ": a setting is a line \"name = value\", such as "
                                      "\"contact = setter\"");
        }
        const std::string name(trimmed(content.substr(0, equals)));
        // The place is stored with the words, so that an error found long after this loop can
        // still name the line.
        Setting setting{words_of(content.substr(equals + 1)), place};
        // A repeated name is refused instead of letting one line win silently; the message names
        // both lines.
        if (const auto before = settings.find(name); before != settings.end()) {
            setting.refuse(quoted_excerpt(name) + " again: it is set in " + before->second.place);
        }
        settings.emplace(name, std::move(setting));
    }
    return settings;
}

// Hands out settings by name and keeps count of the names asked for. The map does not change after
// construction, so the pointers and references given out hold as long as the Reader does.
class Reader {
  public:
    Reader(Settings settings, std::string file) : settings_(std::move(settings)), file_(file) {}

    const Setting* find(std::string_view name) {
        const auto at = settings_.find(name);
        if (at == settings_.end()) {
            return nullptr;
        }
        // Noted as soon as it is asked for, whether or not the caller then accepts the value;
        // refuse_unknown relies on this.
        taken_.push_back(at->first);
        return &at->second;
    }

    const Setting& needed(std::string_view name, const std::string& why) {
        if (const Setting* setting = find(name)) {
            return *setting;
        }
        // There is no line to point at, so the error names the file alone.
        throw ConversionError(ErrorKind::InvalidArgument, file_,
                              "has no " + std::string(name) + " line: " + why);
    }

    // To be called after the last find or needed, or settings not yet asked for would be refused.
    // It also catches settings of the other contact: with "contact = setter" nobody asks for clip,
    // so a clip line is refused.
    void refuse_unknown() const {
        for (const auto& [name, setting] : settings_) {
            if (std::find(taken_.begin(), taken_.end(), name) == taken_.end()) {
                setting.refuse(quoted_excerpt(name) +
                               " is no setting here; Touch.cfg knows contact, setter, safe, "
                               "point, clip, fast, slow, back_off, stick_out, travel, limit, "
                               "gate and check, each for its contact");
            }
        }
    }

    const std::string& file() const { return file_; }

  private:
    Settings settings_;
    std::string file_;
    std::vector<std::string> taken_;
};

// Reads the settings that only one contact has. Needs stick_out and travel in `s` already, from
// the file or the defaults, for the check of the safe height.
void read_contact_place(Reader& reader, TouchSettings& s) {
    if (s.contact == Contact::Setter) {
        const auto at = reader
                            .needed("setter", "the setter's machine X, Y and the machine Z at "
                                              "which a bit touches it, as \"setter = 200 10 -60\"")
                            .numbers(3, "the setter's machine X, Y and Z, as \"setter = 200 10 "
                                        "-60\"");
        s.setter = {at[0], at[1]};
        s.setter_z = at[2];
        s.safe_z = reader
                       .needed("safe", "the machine Z to lift to before moving to the setter, "
                                       "as \"safe = -1\"")
                       .numbers(1, "one machine Z, as \"safe = -1\"")[0];
        // With the setter at -60 and the default 3 and 1 mm the touch begins at -56: a safe height
        // of -1 passes, while -56 itself is refused.
        if (s.safe_z <= s.setter_z + s.stick_out + s.travel) {
            // Asked for a second time only to get the line's place for the message; the line is
            // known to exist, so the empty reason is not shown.
            reader.needed("safe", "")
                .refuse(
                    "lies below where the touch begins, the setter's Z plus stick_out and travel: "
                    "the lift must clear the longest bit over the setter");
        }
        return;
    }
    const auto at = reader
                        .needed("point", "where on the copper to touch, in the program's X and "
                                         "Y, as \"point = 5 5\"")
                        .numbers(2, "the copper's X and Y, as \"point = 5 5\"");
    s.point = {at[0], at[1]};
    s.clip = reader
                 .needed("clip", "yes where the bit's contact is a clip put on for each touch, "
                                 "no for a spindle brush")
                 .yes_no();
}

} // namespace

TouchSettings read_touch_settings(std::string_view text, const std::string& file, LengthUnit unit) {
    Reader reader(settings_of(text, file), file);
    TouchSettings s = defaults(unit);
    const Setting& contact = reader.needed("contact", "\"contact = setter\" for a fixed tool "
                                                      "setter, \"contact = copper\" for the "
                                                      "board's copper");
    if (contact.words.size() != 1 ||
        (contact.words[0] != "setter" && contact.words[0] != "copper")) {
        contact.refuse("takes setter or copper");
    }
    s.contact = contact.words[0] == "setter" ? Contact::Setter : Contact::Copper;
    const std::string per_minute = std::string(unit_symbol(unit)) + " a minute";
    const std::string length = "a length in " + std::string(unit_symbol(unit));
    if (const Setting* fast = reader.find("fast")) {
        s.fast = fast->length("a feed in " + per_minute);
    }
    if (const Setting* slow = reader.find("slow")) {
        s.slow = slow->length("a feed in " + per_minute);
        if (s.slow > s.fast) {
            slow->refuse("is faster than the fast touch: the second touch is the slow one");
        }
    }
    // Each name is paired with a pointer into `s`, so a value found overwrites the default in
    // place. This has to come before read_contact_place, which uses stick_out and travel.
    for (auto [name, value] :
         {std::pair{"back_off", &s.back_off}, std::pair{"stick_out", &s.stick_out},
          std::pair{"travel", &s.travel}, std::pair{"limit", &s.limit}}) {
        if (const Setting* setting = reader.find(name)) {
            *value = setting->length(length);
        }
    }
    if (const Setting* gate = reader.find("gate")) {
        s.gate = gate->output();
    }
    read_contact_place(reader, s);
    if (const Setting* check = reader.find("check")) {
        s.check = check->check();
        // Relies on read_contact_place having set clip. For a setter clip stays false, so a number
        // of holes is accepted there.
        if (s.clip && s.check.when == BitCheck::When::Every) {
            check->refuse("a bit with a clip is checked only after its last hole, behind the "
                          "clip's stops: take last or none");
        }
    }
    // Stands after the last find, since every name this contact may use must have been asked for
    // by now.
    reader.refuse_unknown();
    // Tests whether a gate was given, not its number, so output 0 counts as a gate.
    if (s.contact == Contact::Copper && !s.clip && !s.gate) {
        throw ConversionError(
            ErrorKind::InvalidArgument, file,
            "touches the copper through a spindle brush but has no gate line: every hole "
            "drilled through the copper would trip the probe and stop LinuxCNC; wire the probe "
            "input through a digital output and name it, as \"gate = 0\"");
    }
    return s;
}

} // namespace drillpath
