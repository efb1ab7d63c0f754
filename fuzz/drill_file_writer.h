#pragma once

// A drill file of today's form, written here from the fuzzer's choices, so that the model knows
// every hole it holds without reading it back.

#include "common/length_unit.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace drillpath::fuzz {

// How the numbers of a file are written.
enum class Zeros {
    Points,   // every number with its decimal point
    Whole,    // KiCad's "decimal": a number without a point is a whole number
    Leading,  // LZ: the trailing zeros left out
    Trailing, // TZ: the leading zeros left out
    Full,     // every digit
};

// Where the digits of the numbers without a point are declared.
enum class DigitsFrom { Usual, UnitLine, FileFormat, Kicad };

struct FormStyle {
    Zeros zeros;
    bool zeros_in_unit_line; // "METRIC,LZ"; else KiCad's comment names the zero rule, if any
    DigitsFrom digits;
};

// How a file writes what its numbers leave open.
struct NumberLook {
    bool trim; // "1.5" for "1.500"
    bool bare; // ".5" for "0.5"
    bool plus; // "+1.5"
};

struct FileForm {
    LengthUnit unit = LengthUnit::Millimetre;
    FormStyle style{};
    int integer_digits = 0;
    int fraction_digits = 0; // also of the numbers written with a point
    NumberLook look{};
};

constexpr int DiameterDigits = 4;

struct WrittenHole {
    long long x;
    long long y;
    int tool; // 0: none selected
    std::size_t line;
    // The digits after the point of the numbers that placed it: the value of their last digit.
    int x_fraction = 0;
    int y_fraction = 0;
    bool repeated = false; // by a repeat code, which the reader counts as it reads
};

// A move of a route's tool after its plunge, in the file's units.
struct WrittenMove {
    enum class Kind { Line, Clockwise, Counterclockwise } kind = Kind::Line;
    long long x = 0;
    long long y = 0;
};

// A slot (G85) or a route (M15 … M16) as written.
struct WrittenSlot {
    std::size_t line; // the first: G85's, the route's G00 or a second M15
    int tool;         // 0: none selected
    long long x;      // where it plunges
    long long y;
    std::vector<WrittenMove> moves;
    // No move, or one straight line.
    bool straight() const {
        return moves.empty() ||
               (moves.size() == 1 && moves.front().kind == WrittenMove::Kind::Line);
    }
};

struct WrittenTool {
    int number;
    long long diameter; // in 10^-DiameterDigits of the file's unit; 0: none
    std::size_t holes;
    std::size_t slots = 0;
};

struct DrillFile {
    std::string header; // up to the end of the header, to go before a body of raw bytes
    std::string text;
    FileForm form;
    bool unit_declared = false;
    // Written without a header: the words that state its format instead.
    std::string stated;
    bool format1 = false;  // FMAT,1: Format 1's codes
    std::string unit_from; // "header line 3: INCH,LZ", as the report names it
    std::vector<WrittenHole> holes;
    std::vector<WrittenTool> tools; // as the file first names them
    std::vector<std::size_t> slot_lines;
    std::vector<WrittenSlot> slots; // one for each of slot_lines
    std::size_t implied_numbers = 0;
};

// How a route runs after its plunge. Each shape but the first and the plunge alone ends at
// the route's second point or near it.
enum class RouteShape {
    Line,       // G01X…Y…
    FedLine,    // G01X…Y…F…: the feed, which the reader leaves to the machine
    BareLine,   // X…Y…: a line, as in route mode with the tool down
    Plunge,     // no move: M16 right after M15
    CentreArc,  // G02 or G03 with I and J: a quarter, a half or a full circle
    RadiusArc,  // G02 or G03 with A
    Replunged,  // G01 there, M16, M15 again and G01 back: two slots of one G00
    LineAndArc, // G01 halfway, then an arc
};

struct RouteChoice {
    RouteShape shape = RouteShape::Line;
    bool clockwise = false;
    int quarters = 2; // of a centre arc: 1, 2 or 4
    bool feed = false;
};

enum class StepKind {
    Hole,
    KeepX,
    KeepY,
    HoleWithPoint,
    Select,
    Deselect,
    SelectUndefined,
    Slot,
    Route,
    Repeat
};

// One line (or for a route a few) of the file's body.
struct Step {
    StepKind kind = StepKind::Hole;
    long long x = 0, y = 0, x2 = 0, y2 = 0;
    int tool = 0;  // Select: an index into the defined tools; SelectUndefined: a number
    int count = 0; // Repeat: the holes more
    RouteChoice route{};
};

// A tool the header defines, as chosen.
struct Definition {
    int number;
    long long diameter;
    bool given;
};

// Where the file declares its unit.
enum class UnitAt { HeaderLine, HeaderCode, BodyCode, Nowhere };

// What a file's lines are made of, chosen before they are written.
struct FilePlan {
    FileForm form;
    UnitAt unit_at = UnitAt::HeaderLine;
    long long largest = 0; // of a coordinate, in the file's units
    std::uint8_t look = 0;
    std::vector<Definition> definitions;
    std::vector<Step> steps;
    bool select_first = false;
    int ending = 0;
    int variant = 0;
    std::size_t holes_wanted = 0;
};

// The fuzzer's choices of a file; with `holes_wanted`, its body is to be written again and
// again until it holds that many holes.
FilePlan planned_file(FuzzedDataProvider& provider, std::size_t holes_wanted);

// The choices made after every other, so that inputs from before them keep their meaning:
// the shapes of the routes, and whether every hole of the file is a slot or a route instead.
void plan_routes(FuzzedDataProvider& provider, FilePlan& plan);

DrillFile written_file(const FilePlan& plan);

// A drill file of the choices it reads alone.
DrillFile written_file(FuzzedDataProvider& provider, std::size_t holes_wanted);

} // namespace drillpath::fuzz
