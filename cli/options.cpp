#include "options.h"

#include "common/conversion_error.h"
#include "common/number_text.h"
#include "read/scale_factor.h"

#include <algorithm>

namespace drillpath {

const char* const Usage =
    "Usage: drillpath-convert [--unit TEXT] [--multiplier TEXT] [--sign TEXT]\n"
    "                         [--file-format WORDS] [--order serpentine|shortest]\n"
    "                         [--tools] [--bit-tolerance UNDER,OVER]\n"
    "                         [--slots leave|drill|mill] [--large-holes refuse|mill]\n"
    "                         [--plating both|plated|non-plated]\n"
    "                         [--board-origin page|drill-place] [--leave-blind-vias]\n"
    "                         [--svg FILE]\n"
    "                         [--output FILE]\n"
    "                         [--origin file|lower-left] [--mirror left-right|top-bottom]\n"
    "                         [--align N] [--align-holes REF,...] [--align-scale]\n"
    "                         [--align-measured \"X1,Y1 X2,Y2 ...\"] [--align-tolerance D]\n"
    "                         [--align-max-turn DEG] [--snippets DIR] [--machine FILE] [--filter]\n"
    "                         [--no-touch] [--bit-check last|none|N]\n"
    "                         DRILL_LIST [DRILL_FILE...]\n"
    "\n"
    "Converts a drill list into a G-code drilling program named like the drill list with\n"
    "\".ngc\" in place of its last four characters. Starter.cfg, Drill.cfg and Finisher.cfg\n"
    "(and ToolChange.cfg, Bits.cfg, Mill.cfg) are read from the current directory or from\n"
    "--snippets DIR. Several drill files of one board, each read by its own format,\n"
    "are drilled in one program, named after the first. A KiCad board file (.kicad_pcb,\n"
    "KiCad 6 to 9) is read itself, hole for hole as KiCad's drill files have them; its\n"
    "program is named NAME.ngc.\n"
    "\n"
    "  --unit TEXT        Unchanged (default), \"Metric to Imperial\", \"Imperial to Metric\";\n"
    "                     also unchanged, metric-to-imperial, imperial-to-metric\n"
    "  --multiplier TEXT  1000, 100, 10, 1, 0.1, 0.01, 0.001: every digit of the legacy\n"
    "                     drill list counts, times this; or file: read the drill file\n"
    "                     (Excellon) by its own unit and number form, in the unit\n"
    "                     Starter.cfg selects (G21 or G20); --unit stays Unchanged.\n"
    "                     Default: file where the drill file declares its unit in its\n"
    "                     header and its number form, else 0.1\n"
    "  --sign TEXT        any number but 0, default -1 (01 keeps the sign; -1 turns the\n"
    "                     board half a turn about the origin); from the file 01 or -1,\n"
    "                     default 01\n"
    "  --file-format WORDS\n"
    "                     what the drill file leaves out of its format, in a header's\n"
    "                     words, comma-separated: INCH or METRIC, LZ or TZ, digits such\n"
    "                     as 2:4 or 000.000 (INCH,LZ,2:4); reads the file by its format\n"
    "  --order ORDER      serpentine (default): by X, every second column backwards;\n"
    "                     shortest: a short tour from the last frame corner\n"
    "  --tools            from the file: drill size by size, the smallest first, each\n"
    "                     after the lines of ToolChange.cfg; with Bits.cfg, bit by bit,\n"
    "                     each size with the nearest bit on hand\n"
    "  --bit-tolerance UNDER,OVER\n"
    "                     how much smaller and larger than a hole its bit may be, in the\n"
    "                     program's unit; default 0.05,0.15 (inches: 0.002,0.006)\n"
    "  --slots WHAT       from the file: leave (default): slots and routes left out and\n"
    "                     named; drill: straight ones drilled with their own drill along\n"
    "                     the centre line, both ends first, then always halfway between\n"
    "                     two plunges; mill (with --tools and a mill in Bits.cfg): each\n"
    "                     cut by the largest mill no wider than it, through Mill.cfg\n"
    "  --large-holes WHAT with --tools and Bits.cfg, a hole no drill reaches: refuse\n"
    "                     (default): the conversion fails, naming it; mill: milled with\n"
    "                     the largest mill no wider than it, through Mill.cfg\n"
    "  --plating WHICH    a board file's holes: both (default), plated or non-plated\n"
    "  --board-origin WHERE\n"
    "                     a board file's zero: page (default): KiCad's page corner, as its\n"
    "                     drill files by default; drill-place: the board's drill/place\n"
    "                     origin\n"
    "  --leave-blind-vias a board file's blind and buried vias left out, each named;\n"
    "                     else the board is refused\n"
    "  --origin WHERE     file (default): the file's own coordinates; lower-left: the\n"
    "                     lower-left corner of the holes at X0 Y0 (after sign and mirror)\n"
    "  --mirror AXIS      left-right (every X negated) or top-bottom (every Y negated),\n"
    "                     for drilling a board from its other side\n"
    "  --align N          align to the board on the bed by N (2, 3 or 4) reference holes,\n"
    "                     chosen far apart\n"
    "  --align-holes REFS the references by line: LINE, FILE:LINE or LINE#k, comma-separated\n"
    "  --align-scale      fit one uniform scale too (toner or film shrink, within 1 %)\n"
    "  --align-measured P the controller's X,Y over each reference, in the program's\n"
    "                     unit and work offset (\"X1,Y1 X2,Y2\"); without it the program\n"
    "                     takes them at the machine (LinuxCNC, o<drillpath_ref>)\n"
    "  --align-tolerance D  the blunder check's limit (default 0.1 mm, 0.004 in)\n"
    "  --align-max-turn DEG the largest turn of the board the fit accepts, either way\n"
    "                     (default 10); beyond it references were likely mixed up\n"
    "  --no-touch         leave Touch.cfg unread: no bit's tip is touched, {touch}\n"
    "                     lines are left out\n"
    "  --bit-check WHEN   with Touch.cfg, when a bit is touched again to catch it\n"
    "                     broken: last (after its last hole), none, or every N holes\n"
    "                     and after its last; instead of Touch.cfg's check line\n"
    "  --svg FILE         also draw the drilling path as an SVG picture\n"
    "  --output FILE      write the program to FILE (through a link) instead\n"
    "  --snippets DIR     read the snippet files from DIR; without it, from the current\n"
    "                     directory, or where it holds none, from the window's folder\n"
    "                     ($XDG_CONFIG_HOME/drillpath) where that holds them\n"
    "  --machine FILE     estimate the run time for the machine of this LinuxCNC INI\n"
    "                     file, in the summary, the picture and a comment after the\n"
    "                     starter lines of the program\n"
    "  --filter           a program filter for LinuxCNC: the program goes to standard\n"
    "                     output, nothing is written beside the drill list, progress\n"
    "                     (FILTER_PROGRESS=N) and a short summary go to standard error\n"
    "  -h, --help         show this help\n"
    "      --version      show the version\n"
    "\n"
    "Exit status: 0 on success, 1 when the conversion fails, 2 for a usage error.\n";

namespace {

constexpr std::string_view UnitWords[] = {"unchanged", "metric-to-imperial", "imperial-to-metric"};

std::string unit_text(const std::string& given) {
    for (std::size_t i = 0; i < UnitTexts.size(); ++i) {
        if (given == UnitTexts[i] || given == UnitWords[i]) {
            return std::string(UnitTexts[i]);
        }
    }
    throw UsageError{"--unit: \"" + given +
                     "\" is none of Unchanged, \"Metric to Imperial\", \"Imperial to Metric\""};
}

std::string multiplier_text(const std::string& given) {
    if (given == "file" || given == FromTheFile) {
        return std::string(FromTheFile);
    }
    if (std::find(MultiplierTexts.begin(), MultiplierTexts.end(), given) == MultiplierTexts.end()) {
        throw UsageError{"--multiplier: \"" + given +
                         "\" is none of 1000, 100, 10, 1, 0.1, 0.01, 0.001, file"};
    }
    return given;
}

template <typename Choice> struct Word {
    std::string_view word;
    Choice choice;
};

// The choice an option's value names: "neither a nor b", or "none of a, b, c".
template <typename Choice, std::size_t N>
Choice word_of(std::string_view option, const std::string& given, const Word<Choice> (&words)[N]) {
    std::string listed;
    for (std::size_t i = 0; i < N; ++i) {
        if (given == words[i].word) {
            return words[i].choice;
        }
        listed += (i == 0 ? "" : N == 2 ? " nor " : ", ") + std::string(words[i].word);
    }
    throw UsageError{std::string(option) + ": \"" + given + "\" is " +
                     (N == 2 ? "neither " : "none of ") + listed};
}

DrillOrder order_of(const std::string& given) {
    return word_of<DrillOrder>(
        "--order", given,
        {{"serpentine", DrillOrder::Serpentine}, {"shortest", DrillOrder::ShortestPath}});
}

SlotMode slots_of(const std::string& given) {
    return word_of<SlotMode>(
        "--slots", given,
        {{"leave", SlotMode::Leave}, {"drill", SlotMode::Drill}, {"mill", SlotMode::Mill}});
}

LargeHoles large_holes_of(const std::string& given) {
    return word_of<LargeHoles>("--large-holes", given,
                               {{"refuse", LargeHoles::Refuse}, {"mill", LargeHoles::Mill}});
}

BoardPlating plating_of(const std::string& given) {
    return word_of<BoardPlating>("--plating", given,
                                 {{"both", BoardPlating::Both},
                                  {"plated", BoardPlating::PlatedOnly},
                                  {"non-plated", BoardPlating::NonPlatedOnly}});
}

BoardOrigin board_origin_of(const std::string& given) {
    return word_of<BoardOrigin>(
        "--board-origin", given,
        {{"page", BoardOrigin::Page}, {"drill-place", BoardOrigin::DrillPlace}});
}

Origin origin_of(const std::string& given) {
    return word_of<Origin>("--origin", given,
                           {{"file", Origin::File}, {"lower-left", Origin::LowerLeft}});
}

Mirror mirror_of(const std::string& given) {
    return word_of<Mirror>("--mirror", given,
                           {{"left-right", Mirror::LeftRight}, {"top-bottom", Mirror::TopBottom}});
}

std::size_t reference_count(const std::string& given) {
    if (given == "2" || given == "3" || given == "4") {
        return static_cast<std::size_t>(given[0] - '0');
    }
    throw UsageError{"--align: \"" + given + "\" is none of 2, 3, 4"};
}

// A core message about a typed value, as a usage error.
template <typename Parse> auto typed(Parse parse) {
    try {
        return parse();
    } catch (const ConversionError& error) {
        throw UsageError{error.place() + ": " + error.reason()};
    }
}

BitCheck bit_check_of(const std::string& value) {
    if (value == "last") {
        return {BitCheck::When::Last, 0};
    }
    if (value == "none") {
        return {BitCheck::When::None, 0};
    }
    if (!value.empty() && value.size() <= 6 &&
        std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
        std::stoul(value) > 0) {
        return {BitCheck::When::Every, std::stoul(value)};
    }
    throw UsageError{"--bit-check: \"" + value +
                     "\" is none of last, none, or a number of holes from 1 to 999999"};
}

} // namespace

Options parse_options(const std::vector<std::string>& args) {
    Options options;
    bool only_operands = false;
    std::vector<std::string> operands;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (only_operands || arg.empty() || arg[0] != '-' || arg == "-") {
            operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            only_operands = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            options.help = true;
            continue;
        }
        if (arg == "--version") {
            options.version = true;
            continue;
        }
        if (arg == "--tools") {
            options.tools = true;
            continue;
        }
        if (arg == "--filter") {
            options.filter = true;
            continue;
        }
        if (arg == "--leave-blind-vias") {
            options.leave_blind_vias = true;
            continue;
        }
        if (arg == "--align-scale") {
            options.alignment.scale = true;
            continue;
        }
        if (arg == "--no-touch") {
            options.no_touch = true;
            continue;
        }
        std::string name = arg;
        std::optional<std::string> value;
        if (const auto equals = arg.find('='); equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        }
        constexpr std::string_view valued[] = {"--unit",
                                               "--multiplier",
                                               "--sign",
                                               "--order",
                                               "--svg",
                                               "--snippets",
                                               "--output",
                                               "--bit-tolerance",
                                               "--origin",
                                               "--mirror",
                                               "--align",
                                               "--align-holes",
                                               "--align-measured",
                                               "--align-tolerance",
                                               "--align-max-turn",
                                               "--machine",
                                               "--file-format",
                                               "--slots",
                                               "--large-holes",
                                               "--plating",
                                               "--board-origin",
                                               "--bit-check"};
        if (std::find(std::begin(valued), std::end(valued), name) == std::end(valued)) {
            throw UsageError{"unknown option " + name};
        }
        if (!value) {
            if (i + 1 == args.size()) {
                throw UsageError{name + " needs a value"};
            }
            value = args[++i];
        }
        if (name == "--unit") {
            options.unit = unit_text(*value);
        } else if (name == "--multiplier") {
            options.multiplier = multiplier_text(*value);
            options.multiplier_given = true;
        } else if (name == "--file-format") {
            options.file_format = *value;
        } else if (name == "--order") {
            options.order = order_of(*value);
        } else if (name == "--svg") {
            options.svg = *value;
        } else if (name == "--snippets") {
            options.snippets = *value;
        } else if (name == "--output") {
            options.output = *value;
        } else if (name == "--bit-tolerance") {
            options.bit_tolerance =
                typed([&] { return bit_tolerance_from_text(*value, "--bit-tolerance"); });
        } else if (name == "--slots") {
            options.slot_mode = slots_of(*value);
        } else if (name == "--large-holes") {
            options.large_holes = large_holes_of(*value);
        } else if (name == "--plating") {
            options.board_plating = plating_of(*value);
        } else if (name == "--board-origin") {
            options.board_origin = board_origin_of(*value);
        } else if (name == "--origin") {
            options.placement.origin = origin_of(*value);
        } else if (name == "--mirror") {
            options.placement.mirror = mirror_of(*value);
        } else if (name == "--align") {
            options.alignment.count = reference_count(*value);
        } else if (name == "--align-holes") {
            options.alignment.holes = reference_names_from_text(*value);
            if (options.alignment.holes.empty()) {
                throw UsageError{"--align-holes: no reference named"};
            }
        } else if (name == "--align-measured") {
            options.alignment.measured =
                typed([&] { return measured_from_text(*value, "--align-measured"); });
        } else if (name == "--align-tolerance") {
            options.alignment.tolerance =
                typed([&] { return number_from_text(*value, "--align-tolerance"); });
            if (!(*options.alignment.tolerance > 0)) {
                throw UsageError{"--align-tolerance: \"" + *value + "\" is not above zero"};
            }
        } else if (name == "--align-max-turn") {
            options.alignment.max_turn =
                typed([&] { return max_turn_from_text(*value, "--align-max-turn"); });
        } else if (name == "--machine") {
            options.machine = *value;
        } else if (name == "--bit-check") {
            options.bit_check = bit_check_of(*value);
        } else {
            options.sign = *value;
            options.sign_given = true;
        }
    }
    // A stated format reads the file by it, unless a multiplier was chosen against it.
    if (!options.file_format.empty() && !options.multiplier_given) {
        options.multiplier = std::string(FromTheFile);
    }
    if (options.multiplier == FromTheFile && !options.sign_given) {
        options.sign = "01";
    }
    if (options.help || options.version) {
        return options;
    }
    if (operands.empty()) {
        throw UsageError{"no drill list given"};
    }
    options.drill_list = operands.front();
    options.more_drill_lists.assign(operands.begin() + 1, operands.end());
    return options;
}

} // namespace drillpath
