/*
 * Reads a snippet's G and M words and throws ConversionError where one would change how the
 * program's own moves are read. Both entry points build a fresh ModeCheck and run it once over the
 * whole text. Each G code is turned into tenths and judged alone by refused(), while G90 and G91
 * are followed from line to line, since a G91 matters only if it is still in force at {path} or at
 * the end. The starter is held to fewer rules, because it may choose the unit and the offsets that
 * the other snippets must keep to.
 */
#include "write/snippet_modes.h"

#include "common/conversion_error.h"
#include "common/plain_text.h"
#include "common/text_lines.h"
#include "write/gcode_words.h"
#include "write/tool_change_check.h"
#include "write/touch_line.h"

#include <cmath>
#include <string>

namespace drillpath {

namespace {

constexpr std::string_view Starter = "Starter.cfg";

// A G or M number in tenths, as LinuxCNC tells its codes apart ("G90.1" is not "G90"), or
// nothing for a number no code has.
std::optional<long> tenths(const GcodeWord& word) {
    // The caller must have made sure that the word has a value. 90.1 gives 901 and 54 gives 540,
    // so codes can be compared as whole numbers.
    const double scaled = *word.value * 10;
    // Bounded before lround, whose result is unspecified for a value too large for a long.
    if (std::abs(scaled) > 10000) {
        return std::nullopt;
    }
    const long rounded = std::lround(scaled);
    // 90.1 * 10 may miss 901 by a rounding error, which the tolerance takes up; 90.15 gives 901.5,
    // half a step off, and is no code.
    if (std::abs(scaled - static_cast<double>(rounded)) > 1e-6) {
        return std::nullopt;
    }
    return rounded;
}

std::string code_text(long code) {
    // 901 becomes "G90.1" and 540 becomes "G54".
    return "G" + std::to_string(code / 10) +
           (code % 10 != 0 ? "." + std::to_string(code % 10) : "");
}

// Why a code no snippet may hold is refused, or nothing.
std::optional<std::string> refused_anywhere(long code) {
    const auto plane = [&](std::string_view name) {
        return code_text(code) + " selects the " + std::string(name) +
               " plane, but the program's arcs are cut in the XY plane (G17): remove it";
    };
    // The cases are in tenths: G17 would be 170, which has no case and so passes.
    switch (code) {
    case 901:
        return "G90.1 makes arc centres (I, J) absolute, but the program's arcs give them from "
               "each arc's start: LinuxCNC would refuse them or cut circles about the origin; "
               "remove it";
    case 171:
        return plane("UV");
    case 180:
        return plane("XZ");
    case 181:
        return plane("UW");
    case 190:
        return plane("YZ");
    case 191:
        return plane("VW");
    default:
        return std::nullopt;
    }
}

// What an offset or coordinate system code does, or nothing for another code.
std::optional<std::string> offset_change(long code) {
    switch (code) {
    case 100:
        return "G10 changes stored offsets or tool data";
    case 520:
        return "G52 sets a local offset";
    case 920:
        return "G92 sets an offset of the coordinates";
    case 921:
        return "G92.1 clears the G92 offsets";
    case 922:
        return "G92.2 suspends the G92 offsets";
    case 923:
        return "G92.3 restores the G92 offsets";
    default:
        // The first range takes 540, 550 and so on to 590 (G54 to G59), the second G59.1 to G59.3;
        // 541 fits neither and passes.
        if ((code >= 540 && code <= 590 && code % 10 == 0) || (code >= 591 && code <= 593)) {
            return code_text(code) + " selects a coordinate system";
        }
        return std::nullopt;
    }
}

std::string unit_code(LengthUnit unit) {
    return unit == LengthUnit::Inch ? "G20" : "G21";
}

std::string unit_change(LengthUnit selected, std::optional<LengthUnit> starter) {
    const std::string what =
        unit_code(selected) + " selects " + std::string(unit_name(selected)) + ", but ";
    if (!starter) {
        return what +
               "Starter.cfg selects no unit: the coordinates before this line would be "
               "read in the machine's own unit and every later one in " +
               std::string(unit_name(selected)) + "; select the unit in Starter.cfg alone";
    }
    // Reached only with two different units, as refused() compares them before it asks for this
    // text.
    return what + "Starter.cfg selects " + std::string(unit_name(*starter)) + " (" +
           unit_code(*starter) +
           "): every later coordinate would be read 25.4 times off; remove it";
}

// The walk through one snippet's lines, with the distance mode they leave.
class ModeCheck {
  public:
    ModeCheck(std::string_view file, bool starter, std::optional<LengthUnit> unit)
        : file_(file), starter_(starter), unit_(unit) {}

    void operator()(std::string_view text) {
        TextLines lines(text);
        while (const auto line = lines.next()) {
            // The quote counts only as the very first character; with a blank before it, the line
            // is read as content.
            if ((!line->empty() && line->front() == '\'') || is_touch_line(*line)) {
                continue;
            }
            // Tested here as well as at the end, because a G90 after {path} comes too late for the
            // cut: G91, {path}, G90 would pass the test at the end.
            if (trimmed(*line) == "{path}") {
                still_incremental("at {path} (line " + std::to_string(lines.number()) +
                                  "): the cut's moves would be read as steps from where each "
                                  "begins; put G90 before {path}");
            }
            check_line(gcode_words(numbers_for_fields(*line)), lines.number());
        }
        still_incremental("at the end of " + file_ +
                          ": every later coordinate would be read as a step from the last; end "
                          "it with G90");
    }

  private:
    void check_line(const GcodeLine& line, std::size_t number) {
        for (const GcodeWord& word : line.words) {
            // A word whose number is not known here is passed over, not refused.
            if (!word.value || (word.letter != 'G' && word.letter != 'M')) {
                continue;
            }
            const std::optional<long> code = tenths(word);
            if (!code) {
                continue;
            }
            // M words must not go on to refused(), which sees the number alone: M10 is 100 in
            // tenths, the same as G10.
            if (word.letter == 'M') {
                // The end of the program sets G90 again.
                absolute_again(line, *code == 20 || *code == 300);
                continue;
            }
            absolute_again(line, *code == 900);
            // Set from a block-delete line too, as that line may be run. A later G91 replaces the
            // line number kept here.
            if (*code == 910) {
                incremental_line_ = number;
            }
            // Throws at once, while a G91 waits for {path} or the end, so a refused code that
            // comes before either is reported ahead of an earlier G91.
            if (auto why = refused(*code)) {
                throw ConversionError(ErrorKind::InvalidArgument, line_place(file_, number),
                                      std::move(*why));
            }
        }
    }

    std::optional<std::string> refused(long code) const {
        if (auto why = refused_anywhere(code)) {
            return why;
        }
        // The unit and offset rules below compare a snippet with what the starter set, so they
        // cannot apply to the starter itself.
        if (starter_) {
            return std::nullopt;
        }
        if (code == 200 || code == 210) {
            const LengthUnit selected = code == 200 ? LengthUnit::Inch : LengthUnit::Millimetre;
            // An empty unit_ is unequal to both units, so G20 and G21 are both refused where the
            // starter selects none. With G21 in the starter, another G21 passes and G20 does not.
            if (selected != unit_) {
                return unit_change(selected, unit_);
            }
        }
        if (auto what = offset_change(code)) {
            return *what +
                   ": every later position would be taken in other coordinates than "
                   "the program's; set them in Starter.cfg or at the machine, not in " +
                   file_;
        }
        return std::nullopt;
    }

    // A word on a block-delete line may be skipped, so it ends nothing.
    void absolute_again(const GcodeLine& line, bool ends) {
        if (ends && !line.block_delete) {
            incremental_line_ = 0;
        }
    }

    void still_incremental(const std::string& where) const {
        if (incremental_line_ != 0) {
            // The error is placed at the line of the G91, while `where` tells which later point it
            // reaches.
            throw ConversionError(ErrorKind::InvalidArgument, line_place(file_, incremental_line_),
                                  "G91 makes coordinates incremental and is still in force " +
                                      where);
        }
    }

    std::string file_;
    bool starter_;
    std::optional<LengthUnit> unit_;
    std::size_t incremental_line_ = 0; ///< of the G91 in force, or 0
};

} // namespace

void check_starter_modes(std::string_view text) {
    ModeCheck(Starter, true, std::nullopt)(text);
}

void check_snippet_modes(std::string_view text, std::string_view file,
                         std::optional<LengthUnit> unit) {
    ModeCheck(file, false, unit)(text);
}

} // namespace drillpath
