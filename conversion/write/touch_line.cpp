/*
 * Finds the {touch} line in snippets, checks where it stands and puts the touch's lines in its
 * place. check_touch_line() follows the spindle through the text, so that the touch comes with the
 * spindle stopped, and refuse_touch_line() keeps the line out of other snippets. with_touch()
 * swaps the placeholder for the real lines, while after_touch() gives what follows it, which
 * serves to start the spindle again after a check.
 */
#include "write/touch_line.h"

#include "common/conversion_error.h"
#include "common/plain_text.h"
#include "common/text_lines.h"
#include "write/gcode_words.h"
#include "write/tool_change_check.h"

#include <algorithm>

namespace drillpath {

bool is_touch_line(std::string_view line) {
    // Blanks around it are allowed, but with other text beside it the line is not a touch line.
    return trimmed(line) == TouchLine;
}

void check_touch_line(std::string_view text, const std::string& file) {
    std::size_t touch_line = 0;
    std::size_t started_line = 0; // of the M3 or M4 in force, or 0
    // False at the start, since the text does not tell how the spindle was left: an M5 must be
    // written even if no M3 came before.
    bool stopped = false;
    TextLines lines(text);
    while (const auto line = lines.next()) {
        if (!line->empty() && line->front() == '\'') {
            continue;
        }
        const std::string place = line_place(file, lines.number());
        if (is_touch_line(*line)) {
            if (touch_line != 0) {
                throw ConversionError(ErrorKind::InvalidArgument, place,
                                      "a second {touch} line: the bit is touched once here (the "
                                      "first is line " +
                                          std::to_string(touch_line) + ")");
            }
            // Comes before the test for M5 because a start also clears `stopped`; the other way
            // round, M3 before {touch} would be reported as a missing M5.
            if (started_line != 0 && touch_line == 0) {
                throw ConversionError(
                    ErrorKind::InvalidArgument, place,
                    "{touch} comes after the spindle is started on line " +
                        std::to_string(started_line) +
                        ": the bit touches with the spindle stopped; put {touch} after an M5 "
                        "and before M3 or M4");
            }
            if (!stopped) {
                throw ConversionError(ErrorKind::InvalidArgument, place,
                                      "no M5 comes before {touch}: the bit touches with the "
                                      "spindle stopped; put M5 before it");
            }
            touch_line = lines.number();
            continue;
        }
        const GcodeLine words = gcode_words(numbers_for_fields(*line));
        for (const GcodeWord& word : words.words) {
            if (word.letter != 'M' || !word.value) {
                continue;
            }
            // A start on a block-delete line counts, as it may be run, while an M5 there does not,
            // as it may be skipped. Starts after {touch} are expected and ignored.
            if ((*word.value == 3 || *word.value == 4) && touch_line == 0) {
                started_line = lines.number();
                stopped = false;
            } else if (*word.value == 5 && !words.block_delete) {
                stopped = true;
                started_line = 0;
            }
        }
    }
    // Still 0 where no line matched.
    if (touch_line == 0) {
        throw ConversionError(ErrorKind::InvalidArgument, file,
                              "has no {touch} line, where the bit's tip is touched: a line "
                              "that holds {touch} alone, after M5 and before M3 or M4");
    }
}

void refuse_touch_line(std::string_view text, const std::string& file) {
    TextLines lines(text);
    while (const auto line = lines.next()) {
        if (is_touch_line(*line)) {
            throw ConversionError(ErrorKind::InvalidArgument, line_place(file, lines.number()),
                                  "{touch} goes in Starter.cfg and ToolChange.cfg, where the "
                                  "spindle is stopped for it, not in " +
                                      file);
        }
    }
}

std::vector<std::string> with_touch(const std::vector<std::string>& lines,
                                    const std::vector<std::string>& touch) {
    std::vector<std::string> out;
    out.reserve(lines.size() + touch.size());
    for (const std::string& line : lines) {
        if (is_touch_line(line)) {
            // An empty touch just drops the placeholder, so it does not reach the program.
            out.insert(out.end(), touch.begin(), touch.end());
        } else {
            out.push_back(line);
        }
    }
    return out;
}

std::vector<std::string> after_touch(const std::vector<std::string>& lines) {
    const auto at = std::find_if(lines.begin(), lines.end(),
                                 [](const std::string& line) { return is_touch_line(line); });
    // The end is tested first, as at + 1 would be past it. A touch line that comes last gives an
    // empty list too.
    return at == lines.end() ? std::vector<std::string>{}
                             : std::vector<std::string>(at + 1, lines.end());
}

} // namespace drillpath
