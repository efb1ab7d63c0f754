/*
 * Writes the G-code that touches a bit's tip on the copper or a tool setter and applies the length
 * found. start_touch() makes the touch for the start, touch_blocks() those after each change and
 * after the holes to be checked; both go through Touches, which writes either real probing or
 * plain moves for the estimate. The touches share LinuxCNC parameters while the program runs: a
 * reference touch sets the zero for lengths, a change stores the bit's tip, and a check compares
 * with that, so they must run in this order.
 */
#include "write/touch_gcode.h"

#include "common/comment_text.h"
#include "common/number_text.h"
#include "write/program_writer.h"
#include "write/touch_line.h"

namespace drillpath {

namespace {

enum class Purpose {
    Reference, ///< the bit that set Z0, touched on the setter: the others' lengths are from it
    Change,    ///< a bit just put in: its length
    Check      ///< a bit after its holes: the same length as at its change
};

// The bit a touch is made with, as messages name it, and the holes it has drilled.
struct Bit {
    std::string name;        ///< "bit 3", or "the drill" in a run of one bit
    std::string kind;        ///< "Drill" or "Mill", as the holes' titles say
    std::size_t first = 0;   ///< its first hole
    std::size_t checked = 0; ///< its last hole of a passed check, or 0
    std::size_t last = 0;    ///< its hole the check follows
};

std::string num(double value) {
    // Narrowed to float, so about seven significant digits are kept.
    return float_text(static_cast<float>(value));
}

// The setter's place is in machine coordinates, the copper's in the program's, as approach() moves
// to them.
std::string place_of(const TouchSettings& s) {
    if (s.contact == Contact::Setter) {
        return "the tool setter at machine X" + num(s.setter.x) + " Y" + num(s.setter.y);
    }
    return "the copper at X" + num(s.point.x) + " Y" + num(s.point.y);
}

// The leading underscore makes a parameter global in LinuxCNC, so its value lasts from one touch
// to the next.
const std::string Tip = "#<_drillpath_tip>";
const std::string Fast = "#<_drillpath_fast>";
const std::string BitTip = "#<_drillpath_bit>";
const std::string Ref = "#<_drillpath_ref>";

class Touches {
  public:
    // Touch n of a program is labelled o<drillpath_touchN>, from `first`.
    Touches(const TouchSettings& touch, TouchForm form, std::size_t first)
        : s_(touch), estimate_(form == TouchForm::Estimate), count_(first) {}

    std::vector<std::string> operator()(const Bit& bit, Purpose purpose) {
        // After the move below the vector's content is unspecified, so it is cleared before each
        // touch.
        lines_.clear();
        if (estimate_) {
            estimated(bit);
        } else {
            written(bit, purpose);
        }
        return std::move(lines_);
    }

  private:
    std::string unit() const { return " " + std::string(unit_symbol(s_.unit)); }
    std::string reach() const { return num(s_.stick_out + s_.travel); }

    // Writes nothing without a clip. The message goes before M0, so that it is on the screen while
    // the program waits.
    void clip_stop(const std::string& what) {
        if (s_.clip) {
            lines_.push_back(comment_line("MSG, " + what));
            lines_.push_back("M0");
        }
    }

    // To above the place, where the longest bit's tip clears it.
    void approach(const Bit& bit) {
        const double above = s_.stick_out + s_.travel;
        if (s_.contact == Contact::Setter) {
            // Up to the safe height first, then across, then down, so that no sideways move is
            // made low. With setter_z -60, stick_out 40 and travel 10 the last move ends at
            // machine Z-10.
            lines_.push_back("G53 G0 Z" + num(s_.safe_z));
            lines_.push_back("G53 G0 X" + num(s_.setter.x) + " Y" + num(s_.setter.y));
            lines_.push_back("G53 G0 Z" + num(s_.setter_z + above));
        } else {
            clip_stop("Put the clip on " + bit.name + ", then press Cycle Start");
            lines_.push_back("G0 X" + num(s_.point.x) + " Y" + num(s_.point.y));
            lines_.push_back("G0 Z" + num(above));
        }
    }

    void leave(const Bit& bit) {
        if (s_.contact == Contact::Setter) {
            lines_.push_back("G53 G0 Z" + num(s_.safe_z));
        } else {
            // The tip's trip position was measured under G49, so this move must come before
            // applied() sets a length and shifts what Z means.
            lines_.push_back("G0 Z[" + Tip + " + " + reach() + "]");
            clip_stop("Take the clip off " + bit.name + ", then press Cycle Start");
        }
    }

    void gate(int m) {
        // M64 switches a digital output on before the first probe move and M65 switches it off
        // after the second; nothing is written where no gate is set.
        if (s_.gate) {
            lines_.push_back("M" + std::to_string(m) + " P" + std::to_string(*s_.gate));
        }
    }

    void abort_without_contact(const std::string& label, const std::string& what) {
        // G38.3 ends without an error when nothing is met and leaves 0 in #5070, so this test must
        // follow each probe move before the next one overwrites the result.
        lines_.push_back(label + " if [#5070 EQ 0]");
        lines_.push_back(comment_line("ABORT, " + what));
        lines_.push_back(label + " endif");
    }

    void written(const Bit& bit, Purpose purpose) {
        // The ">" is left open so that each block can add its own ending: "_fast>", "_slow>",
        // "_short>" and "_long>" keep the nested labels apart.
        const std::string o = "o<drillpath_touch" + std::to_string(count_++);
        const std::string where = place_of(s_);
        lines_.push_back(comment_line("Touch " + bit.name + " on " + where));
        // #<_task> is 0 in the preview's interpreter, so everything down to the matching endif is
        // skipped there.
        lines_.push_back(o + "> if [#<_task> NE 0]");
        // The probe moves set their own F, which would stay in force for the drilling, so the feed
        // is kept here and put back at the end.
        lines_.push_back("#<_drillpath_feed> = #<_feed>");
        // An earlier length offset would be part of the measured position, and the new length
        // would come out wrong by it.
        lines_.push_back("G49");
        approach(bit);
        // The search goes as far below the contact's nominal height as it starts above it: with
        // stick_out 40 and travel 10, from Z50 to Z-50 on the copper.
        const double range = 2 * (s_.stick_out + s_.travel);
        // The approach to the setter ends at a machine height, but G38.3 takes the program's
        // coordinates, so the start is read from the current position in #5422.
        const std::string from = s_.contact == Contact::Setter ? "#5422" : reach();
        lines_.push_back("#<_drillpath_from> = " + from);
        gate(64);
        lines_.push_back(comment_line("DEBUG, touching " + bit.name + " on " + where));
        lines_.push_back("G38.3 Z[#<_drillpath_from> - " + num(range) + "] F" + num(s_.fast));
        abort_without_contact(o + "_fast>", bit.name + " made no contact with " + where +
                                                " within " + num(range) + unit() +
                                                ": the probe's wiring, the bit, or stick_out");
        // The fast trip only places the slow one. With a trip at -2, back_off 1 and slow_reach
        // 0.5, the bit rises to -1 and probes down to -2.5 at most.
        lines_.push_back(Fast + " = #5063");
        lines_.push_back("G0 Z[" + Fast + " + " + num(s_.back_off) + "]");
        lines_.push_back("G38.3 Z[" + Fast + " - " + num(s_.slow_reach) + "] F" + num(s_.slow));
        abort_without_contact(o + "_slow>", bit.name + " lost the contact with " + where +
                                                ": the slow touch found none within " +
                                                num(s_.slow_reach) + unit() +
                                                " of the fast one; a loose probe lead or clip");
        lines_.push_back(Tip + " = #5063");
        lines_.push_back("G0 Z[" + Tip + " + " + num(s_.back_off) + "]");
        gate(65);
        leave(bit);
        applied(bit, purpose, o);
        lines_.push_back("F#<_drillpath_feed>");
        lines_.push_back(o + "> endif");
    }

    // The bit's length, from its touch; the copper is Z0, a setter's touch is taken from the
    // bit that set Z0.
    std::string length(const std::string& tip) const {
        // With the reference at -20 and this bit's trip at -17 the length is 3: a longer bit trips
        // higher. The brackets are needed because Z is given an expression.
        return s_.contact == Contact::Setter ? "[" + tip + " - " + Ref + "]" : tip;
    }

    void applied(const Bit& bit, Purpose purpose, const std::string& o) {
        // Goes on into the next block, where the tip less itself makes the reference bit's length
        // 0 and so leaves Z0 where it was set.
        if (purpose == Purpose::Reference) {
            lines_.push_back(Ref + " = " + Tip);
        }
        if (purpose != Purpose::Check) {
            lines_.push_back(BitTip + " = " + Tip);
            lines_.push_back("G43.1 Z" + length(Tip));
            return;
        }
        const std::string shorter = "#<_drillpath_shorter>";
        const std::string limit = num(s_.limit);
        // checked is 0 until a check has passed, which is below any first hole. With first 11,
        // checked 20 and last 30, holes 11 to 20 are called good and 21 to 30 doubtful.
        const std::string good =
            bit.checked >= bit.first
                ? bit.kind + " " + std::to_string(bit.first) + " to " + bit.kind + " " +
                      std::to_string(bit.checked) + " are good, " + bit.kind + " " +
                      std::to_string(bit.checked + 1) + " to " + std::to_string(bit.last) +
                      " may not be"
                : "none of its holes is known good, " + bit.kind + " " + std::to_string(bit.first) +
                      " to " + std::to_string(bit.last) + " may not be";
        // Positive when the bit now trips lower: -17 at the change and -17.4 now give 0.4, which a
        // limit of 0.2 refuses.
        lines_.push_back(shorter + " = [" + BitTip + " - " + Tip + "]");
        lines_.push_back(o + "_short> if [" + shorter + " GT " + limit + "]");
        lines_.push_back(comment_line("ABORT, " + bit.name + " is " + shorter + unit() +
                                      " shorter than at its change, limit " + limit + unit() +
                                      ": broken, or pushed up its collet; " + good));
        lines_.push_back(o + "_short> endif");
        lines_.push_back(o + "_long> if [" + shorter + " LT -" + limit + "]");
        // Turned positive for the message, which prints the parameter's value when the program
        // runs.
        lines_.push_back(shorter + " = [0 - " + shorter + "]");
        lines_.push_back(comment_line("ABORT, " + bit.name + " is " + shorter + unit() +
                                      " longer than at its change, limit " + limit + unit() +
                                      ": slipped in its collet; " + good));
        lines_.push_back(o + "_long> endif");
        // Puts back the length from the change, not the one just measured, so that a bit's holes
        // keep one depth. BitTip stays as it was too, so small shifts add up against the limit
        // instead of being forgotten at each check.
        lines_.push_back("G43.1 Z" + length(BitTip));
    }

    // A bit of middle stick-out: the way down to the contact and the second touch.
    void estimated(const Bit& bit) {
        const double above = s_.stick_out + s_.travel;
        // Nothing is measured here, so the contact is taken at its nominal height: the setter's,
        // or 0 for the copper.
        const double contact = s_.contact == Contact::Setter ? s_.setter_z : 0;
        approach(bit);
        lines_.push_back("G1 Z" + num(contact) + " F" + num(s_.fast));
        lines_.push_back("G0 Z" + num(contact + s_.back_off));
        lines_.push_back("G1 Z" + num(contact) + " F" + num(s_.slow));
        lines_.push_back("G0 Z" + num(contact + s_.back_off));
        if (s_.contact == Contact::Setter) {
            lines_.push_back("G0 Z" + num(s_.safe_z));
        } else {
            lines_.push_back("G0 Z" + num(above));
            clip_stop("Take the clip off");
        }
    }

    // Held by reference: the settings must outlive this object.
    const TouchSettings& s_;
    const bool estimate_;
    // Moved on only by written(), once a touch, so that no label comes twice. start_touch() begins
    // at 0 and touch_blocks() at 1, which keeps the two sets apart in one program.
    std::size_t count_;
    std::vector<std::string> lines_;
};

// Which of a bit's holes a check follows: every `every` holes, and its last.
bool checked_after(const TouchSettings& s, std::size_t nth, std::size_t count) {
    switch (s.check.when) {
    case BitCheck::When::None:
        return false;
    case BitCheck::When::Last:
        return nth == count;
    case BitCheck::When::Every:
        // With every 10 and 25 holes the checks follow 10, 20 and 25; with 20 holes, 10 and 20,
        // the last just once. `every` must not be 0 here.
        return nth == count || nth % s.check.every == 0;
    }
    return false;
}

// The bit is taken by value, as its last and checked holes change from check to check. A count of
// 0 adds nothing.
void add_checks(TouchBlocks& blocks, Touches& touches, const TouchSettings& s, Bit bit,
                std::size_t count, const std::vector<std::string>& restart) {
    for (std::size_t nth = 1; nth <= count; ++nth) {
        if (!checked_after(s, nth, count)) {
            continue;
        }
        // Hole numbers run through the whole program: for a bit whose first hole is 11, its 10th
        // is hole 20.
        bit.last = bit.first + nth - 1;
        std::vector<std::string> lines = {"M5"};
        const auto touch = touches(bit, Purpose::Check);
        lines.insert(lines.end(), touch.begin(), touch.end());
        // After the bit's last hole the spindle stays stopped, as there is nothing left for it to
        // drill.
        if (nth < count) {
            lines.insert(lines.end(), restart.begin(), restart.end());
        }
        blocks.after.emplace_back(bit.last, std::move(lines));
        // Set only after the touch is written, so its message names the check before it. The
        // program reaches the next check only if this one did not abort.
        bit.checked = bit.last;
    }
}

const Bit OneBit{"the drill", "Drill", 1, 0, 0};

} // namespace

std::vector<std::string> start_touch(const TouchSettings& touch, bool tool_by_tool,
                                     TouchForm form) {
    Touches touches(touch, form, 0);
    if (!tool_by_tool) {
        // On the setter a lone bit is its own reference and gets length 0; on the copper its trip
        // position is its length.
        return touches(OneBit,
                       touch.contact == Contact::Setter ? Purpose::Reference : Purpose::Change);
    }
    if (touch.contact == Contact::Setter) {
        return touches({"the bit that set Z0", "Drill", 0, 0, 0}, Purpose::Reference);
    }
    // Bits changed on the copper need no reference, as each is measured from the copper itself.
    return {};
}

TouchBlocks touch_blocks(const DrillPath& path, const TouchSettings& touch,
                         const std::vector<std::string>& starter,
                         const std::vector<std::string>& tool_change, TouchForm form) {
    Touches touches(touch, form, 1);
    TouchBlocks blocks;
    if (path.groups.empty()) {
        // The lone bit was touched by start_touch(), so only its checks are added here.
        add_checks(blocks, touches, touch, OneBit, path.holes.size(), after_touch(starter));
        return blocks;
    }
    std::size_t first = 1;
    for (std::size_t g = 0; g < path.groups.size(); ++g) {
        const PathGroup& group = path.groups[g];
        // A group without a tool number is named by its place: the third becomes bit 3.
        const int tool = group.tool != 0 ? group.tool : static_cast<int>(g + 1);
        const Bit bit{"bit " + std::to_string(tool), group.mill ? "Mill" : "Drill", first, 0, 0};
        blocks.changes.push_back(touches(bit, Purpose::Change));
        // The spindle is started again with this group's own filled-in lines. tool_change_lines()
        // has to leave the {touch} line in them, as after_touch() gives nothing without one.
        add_checks(blocks, touches, touch, bit, group.count,
                   after_touch(tool_change_lines(tool_change, tool, group, path.unit)));
        // Groups of 10 and 15 holes start at holes 1 and 11. As this only grows, blocks.after
        // stays in hole order.
        first += group.count;
    }
    return blocks;
}

std::string touch_summary(const TouchSettings& touch, bool tool_by_tool) {
    std::string text = "touches each bit's tip ";
    text += tool_by_tool ? "after its change" : "at the start";
    text += " on " + place_of(touch);
    if (touch.contact == Contact::Setter) {
        text += tool_by_tool ? ", the bit that set Z0 first" : "";
    } else {
        text += touch.clip ? " (a clip put on for each touch)" : " (a spindle brush)";
    }
    // Added only where checks are made, since a touch at the start or at a change has nothing to
    // compare with.
    const std::string limit = ", stopping where its tip moved more than " + num(touch.limit) + " " +
                              std::string(unit_symbol(touch.unit));
    switch (touch.check.when) {
    case BitCheck::When::None:
        return text + "; no check for broken bits";
    case BitCheck::When::Last:
        return text + "; again after each bit's last hole" + limit;
    case BitCheck::When::Every:
        return text + "; again every " + std::to_string(touch.check.every) +
               " holes and after each bit's last hole" + limit;
    }
    return text;
}

} // namespace drillpath
