#pragma once

#include "common/conversion_error.h"
#include "common/length_unit.h"
#include "read/excellon_format.h"
#include "read/excellon_reader.h"
#include "read/excellon_words.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace drillpath::excellon {

/// What a reading is given.
struct Source {
    std::string_view text; ///< without a byte order mark
    const std::string& name;
    LengthUnit program;
    const StatedFormat& stated;
    bool slots_alone; ///< a file of slots alone is read, not refused
};

/// The line being read, which every message quotes.
struct LineInHand {
    std::size_t number = 0;
    std::string_view raw;
    std::string translated; ///< a Format 1 line in the codes of Format 2
};

/// A place in the file where something was declared, for the report.
template <typename Value> struct Declared {
    std::optional<Value> value;
    std::string from;
};

struct WrittenPoint {
    double x = 0;
    double y = 0;
    double x_step = 0; ///< the value of the last digit written
    double y_step = 0;
    /// The finest last digit of what placed it: a repeat's sum has digits of both.
    double x_grid = 0;
    double y_grid = 0;
};

/// A coordinate as read: its value and the value of its last digit, in the program's unit.
struct Length {
    double value = 0;
    double step = 0;
};

/// The modes that lines set and later lines are read in.
struct ReaderModes {
    bool in_header = false;
    /// The last line with % or M95: a header that none follows ends at its first tool select or
    /// hole, as PADS writes it.
    std::size_t last_closing = 0;
    bool format1 = false;     ///< FMAT,1: Format 1's codes
    std::size_t end_line = 0; ///< the line of M30 or M00, after which nothing is read
    std::string end_code;
    std::optional<WrittenPoint> at;
    bool hole_at = false;                          ///< the position is the last hole's
    LengthUnit hole_unit = LengthUnit::Millimetre; ///< in force when the last hole was read
    bool routing = false;
    bool plunged = false;
    std::size_t route_line = 0; ///< the G00 that began the route, until its plunge
    std::size_t route_slot = 0; ///< the slot the tool cuts while it is down
};

struct UnitInForce {
    std::optional<LengthUnit> unit;
    std::string from;
    std::size_t line = 0;
    bool in_header = false; ///< some unit was declared inside an M48 header
};

/// What declares how numbers are written, and the form the first coordinate fixed.
struct FormInForce {
    Declared<ZeroRule> declared_zeros;
    Declared<Digits> declared_digits;
    Declared<ZeroRule> comment_zeros;
    Declared<Digits> comment_digits;
    std::string comment_decimal_from;
    std::optional<NumberForm> form;
    std::size_t line = 0;
    std::string from;
    std::optional<LengthUnit> usual_width_unit; ///< the unit whose usual width the form took
    std::size_t decimal_numbers = 0;
    std::size_t implied_numbers = 0;
    bool short_refused = false; ///< short numbers tell no zero rule: the file does not show one
};

struct ToolsInForce {
    int selected = 0;      ///< the file's number of the tool in force; 0 = none
    std::size_t index = 0; ///< its index in the report
    std::unordered_map<int, std::size_t> indices;
    /// Diameters given before the file names its unit, by the tool's index.
    std::unordered_map<std::size_t, std::string_view> pending_diameters;
    std::unordered_map<int, double> comment_sizes; ///< by the file's tool number
    std::unordered_map<int, Plating> comment_platings;
    /// An aperture attribute's plating, for the tool defined on the line after it.
    Plating aperture = Plating::Unknown;
    std::size_t aperture_line = 0;
};

/// Everything a reading keeps from line to line; the pieces of the reader share it. Given only
/// its source, the rest starts empty.
struct ReaderState {
    Source source;
    LineInHand line = {};
    ReaderModes modes = {};
    UnitInForce unit = {};
    FormInForce form = {};
    ToolsInForce tools = {};
    ExcellonReading out = {};
};

/// Fails on the line in hand, quoting it.
[[noreturn]] void fail(const ReaderState& reader, ErrorKind kind, const std::string& reason);
[[noreturn]] void not_understood(const ReaderState& reader);
[[noreturn]] void refuse_incremental(const ReaderState& reader);
/// "header line N: " or "line N: ", where something was declared.
std::string place(const ReaderState& reader);

} // namespace drillpath::excellon
