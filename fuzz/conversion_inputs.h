#pragma once

// What one run is given, as the fuzzer chose it: the drill list or drill file, the snippet files,
// the names of the list, the program and the picture; and the work folder they are written to.

#include "common/length_unit.h"
#include "drill_file_writer.h"
#include "order/hole_ordering.h"
#include "read/drill_file_reading.h"
#include "run/defaults.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace drillpath::fuzz {

// The snippet names are the product's one list.
inline constexpr std::string_view StarterName = StarterFile;
inline constexpr std::string_view DrillName = drillpath::DrillFile;
inline constexpr std::string_view FinisherName = FinisherFile;
inline constexpr std::string_view ToolChangeName = ToolChangeFile;
inline constexpr std::string_view BitsName = BitsFile;
// The board's second drill file, where a run drills two.
inline constexpr std::string_view SecondName = "second.drl";

// The names of one run: the drill list, the program it gets, or the place of its refusal.
struct Naming {
    std::string_view drill_list;
    std::string_view program;
    std::string_view refused_at; // empty: accepted
};

inline constexpr Naming Namings[] = {
    {"holes.txt", "holes.ngc", ""},
    {"sub/plan.txt", "sub/plan.ngc", ""},
    // The cut stops at the folder, leaving the program only its extension.
    {"sub/löch", "sub/.ngc", ""},
    // Four characters are cut, not four bytes.
    {"plan.äöü", "plan.ngc", ""},
    {"abc", "", "drill list name"},
    // Three characters in four bytes; the folder does not make the name long enough.
    {"sub/ö.x", "", "drill list name"},
    {"drills", "dr.ngc", ""},
    {"board.ngc", "board.ngc", "board.ngc"},
};

enum class PictureAt { None, Fresh, OverEarlier, Folder, Refused };

// How ToolChange.cfg stops for the change, after its marker line.
enum class ToolChangeStop { AtM6, AtM0, None };

// The lines after the marker, with the group's number where they name the tool.
std::string stop_lines(ToolChangeStop stop, const std::string& tool);

// A bit of Bits.cfg as written here; its line is its place in the bits, after one comment line.
struct WrittenBit {
    int number;          // 0: the line gives none
    std::int64_t size;   // in tenths of a micrometre, as the line's decimal rounds half up
    std::string written; // "0.8 mm": the diameter and unit as the line gives them
    bool mill;
};

struct Inputs {
    std::string list; // the drill list or drill file, as written
    std::string starter;
    std::string drill;
    std::string finisher;
    std::string tool_change_junk; // the lines of ToolChange.cfg before the marker; no M words
    ToolChangeStop stop = ToolChangeStop::AtM6;
    Naming naming;
    std::string picture;
    PictureAt picture_at;
    int missing; // 0, 1, 2, 4: that snippet file is absent; 3: the drill list; otherwise none
    int before;  // what stands at the program's name: 0 nothing, 1 a program, 2 a folder
    float factor;
    DrillOrder order;
    bool from_file = false;
    /// From the file, asked as no multiplier chosen: read by the file's format only where every
    /// drill file declares it cleanly.
    bool no_multiplier = false;
    bool tool_by_tool = false;
    bool program_file = true;
    std::string snippet_folder; // empty: the working directory
    std::optional<LengthUnit> starter_unit;
    std::optional<DrillFile> file; // nothing when the drill file is the fuzzer's own bytes
    std::optional<std::vector<WrittenBit>> bits; // the lines of Bits.cfg; nothing: no such file
    std::optional<DrillFile> second; // drilled in the same program, after the written file
    SlotMode slot_mode = SlotMode::Leave;
};

// Starters and the unit they select: the last G21 or G20 outside comments.
struct StarterUnit {
    std::string_view lines;
    std::optional<LengthUnit> unit;
};

inline constexpr StarterUnit StarterUnits[] = {
    {"G21\r\n", LengthUnit::Millimetre},
    {"G20\r\n", LengthUnit::Inch},
    {"g21 g90\r\n", LengthUnit::Millimetre},
    {"G20\r\nG21\r\n", LengthUnit::Millimetre},
    {"G21 (not G20)\r\n", LengthUnit::Millimetre},
    {"(G21) G20\r\n", LengthUnit::Inch},
    {"G021\r\n", LengthUnit::Millimetre},
    {"G20.0\r\n", LengthUnit::Inch},
    {"G90 ; G20\r\n", std::nullopt},
    {"(G21)\r\n", std::nullopt},
    {"G210\r\n", std::nullopt},
    {"' G21\r\n", std::nullopt},
    {"G90\r\n", std::nullopt},
    {"", std::nullopt},
};

// One folder per process, entered once: the run reads its snippet files from the working
// directory, and parallel fuzzing processes must not share them.
void enter_folder();

// The list with its own hole lines repeated after it up to `holes` hole lines, so that runs meet
// the limit on holes; left shorter where that would take more than a few megabytes.
std::string filled(std::string list, std::size_t holes);

// The fuzzer's bytes, kept from selecting a unit of their own.
std::string without_g_words(std::string text);

// The folder of snippets a choice stands for; empty: the working directory.
std::string snippet_folder_for(int choice);

// The picture path a choice stands for, and what stands there before the run.
std::pair<std::string, PictureAt> picture_for(int choice, const Inputs& in);

// Bits for Bits.cfg from the fuzzer's choices, most near the drill file's sizes (in tenths of a
// micrometre of the program's unit) and at the edges of their reach; nothing for no Bits.cfg.
std::optional<std::vector<WrittenBit>> written_bits(FuzzedDataProvider& provider,
                                                    const std::vector<std::int64_t>& sizes);

// Every input of a run as text, to compare what an input makes before and after a change of the
// choices.
std::string described(const Inputs& in);

// The work folder emptied and filled as the run is to find it: the drill list, the snippet
// files, and what stands at the program's and the picture's names.
void prepare(const Inputs& in);

} // namespace drillpath::fuzz
