#include "estimate/machine.h"

#include "common/conversion_error.h"
#include "common/number_text.h"
#include "common/plain_text.h"
#include "common/text_lines.h"

#include <map>
#include <utility>

namespace drillpath {

namespace {

// An entry's value and the line it stands on.
struct Entry {
    std::string value;
    std::size_t line = 0;
};

// The entries of the sections the estimate reads, by "SECTION KEY". LinuxCNC takes the first
// of an entry given twice.
class Entries {
  public:
    Entries(std::string_view ini, const std::string& name) : name_(name) {
        TextLines lines(ini);
        std::string section;
        while (const auto raw = lines.next()) {
            const std::string_view line = trimmed(*raw);
            if (line.empty() || line.front() == '#' || line.front() == ';') {
                continue;
            }
            if (line.front() == '[') {
                section = upper_ascii(line.substr(1, line.find(']') - 1));
                continue;
            }
            const auto equals = line.find('=');
            if (equals == std::string_view::npos) {
                continue;
            }
            entries_.try_emplace(
                section + " " + upper_ascii(trimmed(line.substr(0, equals))),
                Entry{std::string(trimmed(line.substr(equals + 1))), lines.number()});
        }
    }

    const Entry* find(const std::string& section, const std::string& key) const {
        const auto found = entries_.find(section + " " + key);
        return found == entries_.end() ? nullptr : &found->second;
    }

    std::optional<double> number(const std::string& section, const std::string& key) const {
        const Entry* entry = find(section, key);
        if (entry == nullptr) {
            return std::nullopt;
        }
        const double value = number_from_text(entry->value, place(*entry));
        if (!(value > 0)) {
            throw ConversionError(ErrorKind::InvalidArgument, place(*entry),
                                  "[" + section + "] " + key + " must be above zero");
        }
        return value;
    }

    double required(const std::string& section, const std::string& key) const {
        const auto value = number(section, key);
        if (!value) {
            missing(section, key);
        }
        return *value;
    }

    [[noreturn]] void missing(const std::string& section, const std::string& key) const {
        throw ConversionError(ErrorKind::InvalidArgument, name_,
                              "the machine's [" + section + "] " + key +
                                  " is missing: the run time cannot be estimated without it");
    }

    std::string place(const Entry& entry) const { return line_place(name_, entry.line); }

  private:
    const std::string& name_;
    std::map<std::string, Entry> entries_;
};

LengthUnit unit_of(const Entries& entries) {
    const Entry* entry = entries.find("TRAJ", "LINEAR_UNITS");
    if (entry == nullptr) {
        entries.missing("TRAJ", "LINEAR_UNITS");
    }
    const std::string unit = upper_ascii(entry->value);
    if (unit == "MM" || unit == "METRIC") {
        return LengthUnit::Millimetre;
    }
    if (unit == "INCH" || unit == "IN" || unit == "IMPERIAL") {
        return LengthUnit::Inch;
    }
    throw ConversionError(ErrorKind::InvalidArgument, entries.place(*entry),
                          "[TRAJ] LINEAR_UNITS " + quoted_excerpt(entry->value) +
                              " is neither mm nor inch");
}

std::optional<std::array<double, 3>> tool_change_of(const Entries& entries) {
    const Entry* entry = entries.find("EMCIO", "TOOL_CHANGE_POSITION");
    if (entry == nullptr) {
        return std::nullopt;
    }
    std::array<double, 3> at{};
    std::string_view rest = entry->value;
    for (double& value : at) {
        rest = trimmed(rest);
        const auto end = rest.find_first_of(" \t");
        const std::string_view word = rest.substr(0, end);
        if (word.empty()) {
            throw ConversionError(ErrorKind::InvalidArgument, entries.place(*entry),
                                  "[EMCIO] TOOL_CHANGE_POSITION needs X, Y and Z");
        }
        value = number_from_text(word, entries.place(*entry));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end);
    }
    return at;
}

} // namespace

Machine default_machine() {
    Machine machine;
    machine.axes.fill({30, 500});
    return machine;
}

Machine read_machine(std::string_view ini, const std::string& name) {
    const Entries entries(ini, name);
    Machine machine;
    machine.name = name;
    machine.unit = unit_of(entries);
    const char* const axes[] = {"AXIS_X", "AXIS_Y", "AXIS_Z"};
    for (std::size_t i = 0; i < machine.axes.size(); ++i) {
        machine.axes[i] = {entries.required(axes[i], "MAX_VELOCITY"),
                           entries.required(axes[i], "MAX_ACCELERATION")};
    }
    // The names of LinuxCNC 2.8 on, else the older ones.
    machine.path_velocity = entries.number("TRAJ", "MAX_LINEAR_VELOCITY");
    if (!machine.path_velocity) {
        machine.path_velocity = entries.number("TRAJ", "MAX_VELOCITY");
    }
    machine.path_acceleration = entries.number("TRAJ", "MAX_LINEAR_ACCELERATION");
    if (!machine.path_acceleration) {
        machine.path_acceleration = entries.number("TRAJ", "MAX_ACCELERATION");
    }
    machine.tool_change = tool_change_of(entries);
    return machine;
}

} // namespace drillpath
