#include "place/board_placement.h"

#include "common/comment_text.h"
#include "common/conversion_error.h"
#include "common/number_text.h"
#include "place/fit_check.h"
#include "place/reference_choice.h"
#include "place/reference_order.h"

#include <cmath>

namespace drillpath {

namespace {

std::string choice_note(ChoicePool pool) {
    switch (pool) {
    case ChoicePool::Plated:
        return "references chosen among the plated holes";
    case ChoicePool::AllHoles:
        return "references chosen among all holes: the plated ones allow no set";
    case ChoicePool::PlatingUnknown:
        break;
    }
    return "references chosen among all holes: plating unknown";
}

// The references named or chosen; a chosen set's notes go to `report`.
std::vector<Reference> references_of(const std::vector<ListedHole>& holes,
                                     const Alignment& alignment,
                                     const std::vector<std::string>& files, double tolerance,
                                     std::vector<std::string>& report) {
    const std::size_t count = alignment.holes.empty() ? alignment.count : alignment.holes.size();
    if (!alignment.holes.empty() && alignment.count != 0 && alignment.count != count) {
        throw ConversionError(ErrorKind::InvalidArgument, "--align-holes",
                              "names " + std::to_string(count) + " references, --align " +
                                  std::to_string(alignment.count));
    }
    if (count < 2 || count > 4) {
        throw ConversionError(ErrorKind::InvalidArgument, "--align",
                              std::to_string(count) + " references: choose 2, 3 or 4");
    }
    if (holes.empty()) {
        // Whatever the board has are slots, whose ends are no hole to find on the board.
        throw ConversionError(ErrorKind::InvalidArgument, files.front(),
                              files.size() == 1 ? "no holes to align by: its slots cannot be "
                                                  "references"
                                                : "no holes to align by in any of the board's "
                                                  "files: their slots cannot be references");
    }
    std::vector<Reference> references;
    if (alignment.holes.empty()) {
        ReferenceChoice choice =
            chosen_references(holes, count, files.front(), tolerance, alignment.scale);
        report.push_back(choice_note(choice.pool));
        if (!choice.told_apart && count > 2) {
            report.push_back("no " + std::to_string(count) +
                             " holes of the outline lie at distances unequal enough to show "
                             "references taken in another order");
        }
        references = std::move(choice.references);
    } else {
        references = named_references(holes, alignment.holes, files);
    }
    if (files.size() > 1) {
        for (Reference& ref : references) {
            ref.file = files[holes[ref.hole].file];
        }
    }
    return references;
}

std::string figure_text(double value, LengthUnit unit) {
    return length_text(value, rules_of(unit).figure_decimals, unit);
}

// What the fit leaves at the hole farthest from the references' centre.
std::string error_figure(const std::vector<ListedHole>& holes, const std::vector<Point>& file,
                         bool with_scale, LengthUnit unit) {
    const Point c = centre_of(file);
    double farthest = 0;
    for (const ListedHole& hole : holes) {
        farthest = std::max(farthest, std::hypot(hole.at.x - c.x, hole.at.y - c.y));
    }
    const double sigma = rules_of(unit).finding_error;
    return "a " + figure_text(sigma, unit) + " error per axis in finding each reference leaves " +
           figure_text(error_at(file, farthest, sigma, with_scale), unit) +
           " RMS at the hole farthest from their centre (" + figure_text(farthest, unit) +
           " away); more references, or references farther apart, leave less";
}

// Where the references fit each other in another order too: only the turn limit tells which is
// which.
std::string alike_note(const std::vector<Point>& placed, bool scale, const PlacedBoard& board) {
    const auto alike = orders_alike(placed, scale, 2 * board.tolerance);
    if (alike.empty()) {
        return {};
    }
    const BoardFit turned = fit_board(placed, in_order(placed, alike.front()), scale);
    return "taken as " + order_text(alike.front()) + " the references fit each other too, turned " +
           fixed_text(turned.angle, 2) + "°: only the turn limit of ±" +
           fixed_text(board.max_turn, 0) + "° tells which is which";
}

} // namespace

PlacedBoard place_board(std::vector<ListedHole>& holes, const Placement& placement,
                        const Alignment& alignment, std::optional<LengthUnit> unit,
                        const std::vector<std::string>& files) {
    PlacedBoard board;
    place_holes(holes, placement);
    if (const std::string placed = placement_text(placement); !placed.empty()) {
        board.report.push_back("placement: " + placed);
        board.comments.push_back(comment_line("Placement: " + placed));
    }
    if (!alignment.on()) {
        return board;
    }
    const LengthUnit shown = unit.value_or(LengthUnit::Millimetre);
    board.tolerance = alignment.tolerance.value_or(rules_of(shown).fit_tolerance);
    if (!(board.tolerance > 0)) {
        throw ConversionError(ErrorKind::InvalidArgument, "--align-tolerance",
                              "the tolerance must be above zero");
    }
    board.max_turn = alignment.max_turn.value_or(DefaultMaxTurn);
    std::vector<std::string> choice_report;
    board.references = references_of(holes, alignment, files, board.tolerance, choice_report);
    std::vector<Point> placed;
    for (std::size_t i = 0; i < board.references.size(); ++i) {
        const Reference& ref = board.references[i];
        placed.push_back({ref.placed.x, ref.placed.y});
        board.report.push_back("reference R" + std::to_string(i + 1) + ": line " +
                               reference_name(ref) + ", X" + float_text(ref.placed.x) + " Y" +
                               float_text(ref.placed.y) + " as placed");
    }
    board.report.insert(board.report.end(), choice_report.begin(), choice_report.end());
    const std::size_t count = placed.size();
    if (const std::string alike = alike_note(placed, alignment.scale, board); !alike.empty()) {
        board.report.push_back(alike);
    }
    if (alignment.measured) {
        const std::vector<Point>& measured = *alignment.measured;
        if (measured.size() != count) {
            throw ConversionError(ErrorKind::InvalidArgument, "--align-measured",
                                  std::to_string(measured.size()) + " positions for " +
                                      std::to_string(count) + " references");
        }
        const BoardFit fit = fit_board(placed, measured, alignment.scale);
        check_fit(fit, placed, measured, {alignment.scale, board.tolerance, board.max_turn}, shown);
        const std::string moved = "moved X" + fixed_text(fit.dx, 4) + " Y" + fixed_text(fit.dy, 4) +
                                  (alignment.scale ? ", scale " + fixed_text(fit.scale, 6) : "");
        std::string figures = "fit to " + std::to_string(count) +
                              " references measured on the PC: turned " + fixed_text(fit.angle, 4) +
                              "°, " + moved;
        board.fit_line = "fitted to the board: turned " + fixed_text(fit.angle, 4) + "°, " + moved;
        board.comments.insert(board.comments.begin(),
                              comment_line("Fit to " + std::to_string(count) +
                                           " references measured on the PC: turned " +
                                           fixed_text(fit.angle, 4) + " degrees, " + moved));
        figures += "; residuals";
        for (std::size_t i = 0; i < count; ++i) {
            figures += " R" + std::to_string(i + 1) + " " + figure_text(fit.residuals[i], shown);
        }
        board.report.push_back(std::move(figures));
        for (Reference& ref : board.references) {
            const Point at = fitted(fit, {ref.placed.x, ref.placed.y});
            ref.at = {static_cast<float>(at.x), static_cast<float>(at.y)};
        }
        board.fit = fit;
    } else {
        board.report.push_back(
            "fit at the machine (LinuxCNC): over each reference in turn, run o<drillpath_ref> "
            "call [n] in MDI (n = 1 to " +
            std::to_string(count) + "), then the program");
        board.fit_line = "fitted to the board at the machine: the program finds the turn and "
                         "the move from the " +
                         std::to_string(count) + " references measured there";
    }
    board.report.push_back(error_figure(holes, placed, alignment.scale, shown));
    if (count == 2) {
        board.warnings.push_back("with 2 references only their distance is checked: one found "
                                 "off to the side still fits and moves the holes up to as far; "
                                 "a third reference catches it (--align 3)");
        board.report.push_back("with 2 references a mirrored board cannot be seen: check that "
                               "the board lies with the side up that the program expects");
        if (alignment.scale) {
            board.report.push_back("with --align-scale and 2 references only the ±1 % limit of "
                                   "the scale checks them");
        }
    }
    board.report.push_back("blunder check: " + figure_text(board.tolerance, shown) +
                           "; turn limit: ±" + fixed_text(board.max_turn, 0) + "°");
    return board;
}

} // namespace drillpath
