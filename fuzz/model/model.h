#pragma once

// What a run must do, from its inputs alone: how far it gets and the failure it ends in, the holes
// it reads and their groups, the order they are drilled in, and how its numbers and lines show.
// Each stage's part, with the checks of what that stage made, is in the stage's own file; here
// is what they share.

#include "common/conversion_error.h"
#include "common/hole.h"
#include "common/length_unit.h"
#include "conversion_inputs.h"
#include "drill_file_writer.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drillpath::fuzz {

// The model's own limit, so that a change of the core's cannot pass unseen.
inline constexpr std::size_t MostHoles = 9998;
inline constexpr std::string_view TooManyHoles =
    "a hole beyond the first 9998; at most 9998 can be drilled in one run: split the drill list";

// How far a run gets; each step adds to what it shows.
enum class Reached { Nothing, Starter, Drill, List, Count, Holes, Finisher };

struct Failure {
    ErrorKind kind;
    std::string place;
    std::string_view reason;  // empty: any
    std::string reason_has{}; // empty: anything
};

struct ReadHole {
    float x;
    float y;
    std::size_t line;
    std::size_t group = 0; // drilled tool by tool: the index of its group
    std::size_t rank = 0;  // its place among its group's holes as they are handed to the order
    std::size_t file = 0;  // 0: the drill list; 1: the second file
    int tool = 0;          // the file's tool in force; 0: none
    bool plunge = false;   // of a slot drilled, which keeps its place after its group's holes
};

// A place read or drilled, to go into the program: its coordinates in the program's unit
// times the sign, where seven digits keep them within half the last digit written (`x_step`,
// `y_step`; 0 for a plunge) or 0.1 µm.
struct Place {
    double x;
    double y;
    double x_step;
    double y_step;
    std::size_t line;
    int tool;
    bool plunge;
};

// What the report and the program's comments say of the slots drilled, after their count.
inline constexpr std::string_view SlotsDrilled =
    " drilled along the centre line, both ends first, then always halfway between two plunges";

// The holes drilled after one tool change.
struct Group {
    double diameter;
    std::string file_tools; // "T3 T7"
    std::size_t count;
    int tool = 0;      // the bit's number; 0: the group's number in drilling order
    bool mill = false; // its count is of cuts, one a slot
};

// A slot to be milled: its file, first line, tool and width in the program's unit.
struct MilledSlot {
    std::size_t file;
    std::size_t line;
    int tool;
    double width;
};

// A file tool drilled with a bit of Bits.cfg, as the report and the program say it.
struct BitUse {
    std::string file_tool; // "T3", or "2:T3" with two files
    std::string bit;       // "T5 0.8000 mm": the bit's number, if any, and its diameter as written
};

// What the run must do, step by step.
struct Model {
    std::optional<Failure> failure;
    bool refused = false; // before the run began: it shows nothing
    Reached reached = Reached::Nothing;
    std::vector<ReadHole> holes;            // in reading order
    std::vector<std::size_t> holes_of_file; // each written file's, with the plunges of its slots
    std::vector<MilledSlot> milled;         // in file order
    std::size_t lines_read = 0;
    std::string received_more; // the second file's lines as the Received pane adds them
    std::string merge_report;  // the holes of the second file that the first holds too
    std::string merge_comment;
    // Drilled tool by tool: the groups in drilling order; each hole names its own.
    bool by_tool = false;
    std::vector<Group> groups;
    std::string slot_comment;     // the program's note of the slots left out; empty for none
    bool with_bits = false;       // drilled with the bits of Bits.cfg
    std::vector<BitUse> bit_uses; // by size, then file tool
    // Raw bytes read as a drill file: where the reading ends is not known, and `failure` is
    // the one that must follow a reading that succeeds. The holes are then taken from the run.
    bool reading_known = true;
    bool slots = false; // with holes taken from the run: it reports slots left out
};

std::string count_text(std::size_t count, const char* one, const char* many);

// "line 40", "lines 40, 45 and 52", at most `shown` of them.
std::string line_list(const std::vector<std::size_t>& lines, std::size_t shown);

double diameter_in(const DrillFile& file, const WrittenTool& tool, LengthUnit program);

// Each file's tools and their diameters in the program's unit.
std::map<int, double> diameters_of(const DrillFile& file, LengthUnit program);

// The drill file written here by ReadHole::file: the first or the second.
const DrillFile& file_of(const Inputs& in, std::size_t file);

// The names of the run's drill files, by ReadHole::file.
std::vector<std::string> file_names(const Inputs& in);

// "holes.txt line 7": a line of the drill file `file` (by ReadHole::file).
std::string line_place(const Inputs& in, std::size_t line, std::size_t file = 0);

std::int64_t tenths_per(LengthUnit program);
std::int64_t tenths_of(double length, LengthUnit program);

// The same place: 0 and -0 are one.
bool same(const drillpath::Hole& a, float x, float y);

// The unit in the report's words, and after a figure: the model's own, not the core's.
std::string unit_words(LengthUnit unit);
std::string unit_abbreviation(LengthUnit unit);

} // namespace drillpath::fuzz
