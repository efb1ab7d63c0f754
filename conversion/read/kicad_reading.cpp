/*
 * Makes holes and slots for the program out of a parsed board. HoleMaker first gathers one tool
 * for each pairing of plating and diameter and numbers them, then walks the board's holes again to
 * place each chosen one in the file's frame under its tool's number. The reading goes on to
 * holes_of_reading with a callback that writes the report from the counts kept in the same
 * HoleMaker. Comments naming the vias left out are put ahead of those that holes_of_reading gave.
 */
#include "read/kicad_reading.h"

#include "common/comment_text.h"
#include "common/conversion_error.h"
#include "common/number_text.h"
#include "read/kicad_drawing.h"
#include "read/kicad_geometry.h"
#include "read/reading_report.h"

#include <algorithm>
#include <map>
#include <utility>

namespace drillpath {

namespace {

// Compares two yes-or-no answers: a non-plated hole under NonPlatedOnly gives false == false, so
// it is chosen.
bool chosen(Plating plating, BoardPlating choice) {
    return choice == BoardPlating::Both ||
           (choice == BoardPlating::PlatedOnly) == (plating == Plating::Plated);
}

// What a hole is counted as, by plating and kind.
struct Counts {
    std::size_t pads = 0;
    std::size_t vias = 0;
    std::size_t slots = 0;
};

std::string counts_text(const Counts& counts) {
    return count_of(counts.pads, "pad hole", "pad holes") + ", " +
           count_of(counts.vias, "via", "vias") + ", " + count_of(counts.slots, "slot", "slots");
}

// Tools as KiCad's drill files number them: plated ones first, each file's by size.
using ToolKey = std::pair<bool, double>; // non-plated, diameter

// The smaller side is the width of the drill: a plated 1 x 2 oval shares the tool of a plated 1 mm
// round hole. False sorts before true, which puts the plated tools first.
ToolKey tool_key(const KicadHole& hole) {
    return {hole.plating != Plating::Plated, std::min(hole.size.x, hole.size.y)};
}

// The last digit of KiCad's own drill files in millimetres.
constexpr double KicadDrillStep = 0.001;

// Call reading() once, and before report(): it fills the tools and adds to the counts that
// report() prints. The board and the choices are held by reference and must outlive the maker.
class HoleMaker {
  public:
    HoleMaker(const KicadBoard& board, const HoleMaking& making, const BoardChoices& choices)
        : board_(board), choices_(choices),
          frame_(kicad_file_frame(board, choices, making.program)) {}

    ExcellonReading reading() {
        number_tools();
        ExcellonReading reading;
        for (const KicadHole& hole : board_.holes) {
            // Counted before the choice is applied, so these totals include the holes left out. An
            // oval hole counts as a slot even if it is a via.
            Counts& counts = hole.plating == Plating::Plated ? plated_ : non_plated_;
            (hole.oval() ? counts.slots : hole.via ? counts.vias : counts.pads) += 1;
            if (!chosen(hole.plating, choices_.plating)) {
                ++left_out_;
                continue;
            }
            // at() finds a tool because number_tools applied the same test to the same holes.
            DrillTool& tool = tools_by_key_.at(tool_key(hole));
            const Point at = frame_.in_file(hole.at);
            if (hole.oval()) {
                reading.slots.push_back({slot_path(hole), tool.number, hole.line});
                reading.report.slot_lines.push_back(hole.line);
                ++tool.slots;
            } else {
                // As KiCad's drill files write it: to the micrometre.
                const double step = KicadDrillStep * frame_.scale;
                // The step is in the program's unit, as the coordinates are: in inches 0.001 /
                // 25.4, about 0.00004.
                reading.holes.push_back({at.x, at.y, tool.number, hole.line, step, step});
                ++tool.holes;
            }
        }
        // Copied only now that the hole and slot counts are final; the map's order is also that of
        // the tool numbers.
        for (const auto& [key, tool] : tools_by_key_) {
            reading.report.tools.push_back(tool);
        }
        return reading;
    }

    std::vector<std::string> report(LengthUnit program) const {
        std::vector<std::string> lines = {
            "read as a KiCad board file of format " + std::to_string(board_.version) + " (" +
                kicad_release(board_.version) + "); the program runs in " +
                std::string(unit_name(program)),
            "plated: " + counts_text(plated_) + "; non-plated: " + counts_text(non_plated_)};
        if (choices_.plating != BoardPlating::Both) {
            lines.push_back(std::string(choices_.plating == BoardPlating::PlatedOnly
                                            ? "the plated holes only: "
                                            : "the non-plated holes only: ") +
                            count_of(left_out_, "hole", "holes") + " left out");
        }
        lines.push_back(origin_line(program));
        lines.push_back(outline_line(program));
        if (!board_.blind_vias.empty()) {
            lines.push_back(blind_vias_text(1000));
        }
        return lines;
    }

    std::vector<std::string> comments() const {
        if (board_.blind_vias.empty()) {
            return {};
        }
        return {comment_line(blind_vias_text(20))};
    }

  private:
    void number_tools() {
        for (const KicadHole& hole : board_.holes) {
            if (chosen(hole.plating, choices_.plating)) {
                // try_emplace leaves an existing tool alone, so a tool keeps the line of the first
                // hole that needs it.
                tools_by_key_.try_emplace(tool_key(hole),
                                          DrillTool{0, 0, hole.line, 0, 0, hole.plating});
            }
        }
        // Numbered once all keys are in, since a later hole's tool could still sort in between.
        // Plated 0.3 and 0.8 with non-plated 0.5 become T1, T2 and T3. The key stays in
        // millimetres; only the diameter is scaled.
        int number = 0;
        for (auto& [key, tool] : tools_by_key_) {
            tool.number = ++number;
            tool.diameter = key.second * frame_.scale;
        }
    }

    // From one end of the oval's long axis to the other, turned with its pad.
    ToolPath slot_path(const KicadHole& hole) const {
        // The tool's centre stops half a width short of each end: a 3 x 1 oval gives half = 1, so
        // a path 2 long, and the tool's radius of 0.5 at both ends makes up the 3.
        const double half = std::abs(hole.size.x - hole.size.y) / 2;
        const Point axis =
            turned(hole.size.x > hole.size.y ? Point{half, 0} : Point{0, half}, hole.angle);
        // The axis is turned on the page, where Y points down, before in_file flips Y; flipping
        // first would reverse the turn.
        const Point start = frame_.in_file({hole.at.x - axis.x, hole.at.y - axis.y});
        const Point end = frame_.in_file(moved(hole.at, axis));
        return {start, {line_to(end)}};
    }

    std::string origin_line(LengthUnit program) const {
        if (choices_.origin == BoardOrigin::Page) {
            return "measured from the page's corner, Y upwards, as KiCad's drill files are";
        }
        if (!board_.drill_place_origin) {
            return "the board sets no drill/place origin: measured from the page's corner, Y "
                   "upwards";
        }
        // The origin is given as a place on the page, with Y downwards, so it is scaled but not
        // flipped.
        return "measured from the drill/place origin (X " +
               float_text(static_cast<float>(frame_.origin.x * frame_.scale)) + " Y " +
               float_text(static_cast<float>(frame_.origin.y * frame_.scale)) + " " +
               std::string(unit_symbol(program)) + " on KiCad's page), Y upwards";
    }

    std::string outline_line(LengthUnit program) const {
        if (!board_.outline) {
            return "no outline: the board draws nothing on Edge.Cuts";
        }
        const OutlineBox& box = *board_.outline;
        const std::string unit = " " + std::string(unit_symbol(program));
        // Width and height do not depend on the origin, so the box needs scaling only.
        return "outline (Edge.Cuts): " +
               float_text(static_cast<float>((box.high.x - box.low.x) * frame_.scale)) + " x " +
               float_text(static_cast<float>((box.high.y - box.low.y) * frame_.scale)) + unit;
    }

    std::string blind_vias_text(std::size_t shown) const {
        std::string text =
            count_of(board_.blind_vias.size(), "blind or buried via", "blind or buried vias") +
            " left out, not drilled:";
        // The count above is of all the vias, while at most `shown` are listed: 25 vias with 20
        // shown end in "and 5 more".
        for (std::size_t i = 0; i < board_.blind_vias.size() && i < shown; ++i) {
            const BlindVia& via = board_.blind_vias[i];
            text += (i == 0 ? " line " : ", line ") + std::to_string(via.line) + " (" + via.layers +
                    ")";
        }
        if (board_.blind_vias.size() > shown) {
            text += " and " + std::to_string(board_.blind_vias.size() - shown) + " more";
        }
        return text;
    }

    const KicadBoard& board_;
    const BoardChoices& choices_;
    KicadFileFrame frame_;
    std::map<ToolKey, DrillTool> tools_by_key_;
    Counts plated_;
    Counts non_plated_;
    std::size_t left_out_ = 0;
};

} // namespace

ReadHoles kicad_holes(const KicadBoard& board, const std::string& name, const HoleMaking& making,
                      const BoardChoices& choices) {
    HoleMaker maker(board, making, choices);
    ExcellonReading reading = maker.reading();
    if (reading.holes.empty() && reading.slots.empty()) {
        throw ConversionError(ErrorKind::SubscriptOutOfRange, name,
                              choices.plating == BoardPlating::Both ? "no holes: the board has none"
                              : choices.plating == BoardPlating::PlatedOnly
                                  ? "no plated holes: choose the non-plated ones or both"
                                  : "no non-plated holes: choose the plated ones or both");
    }
    ReadHoles read =
        holes_of_reading(std::move(reading), name, making, [&](const ExcellonReport& report) {
            std::vector<std::string> lines = maker.report(making.program);
            append_tool_lines(lines, report, making.program, [](const DrillTool& tool) {
                return "tool T" + std::to_string(tool.number);
            });
            return lines;
        });
    const auto comments = maker.comments();
    read.comments.insert(read.comments.begin(), comments.begin(), comments.end());
    return read;
}

ReadHoles read_kicad_holes(std::string_view bytes, const std::string& name,
                           const HoleMaking& making, const BoardChoices& choices) {
    // The parsed board is a temporary that lives until kicad_holes returns, long enough for the
    // reference HoleMaker keeps.
    return kicad_holes(read_kicad_board(bytes, name, choices.leave_blind_vias), name, making,
                       choices);
}

} // namespace drillpath
