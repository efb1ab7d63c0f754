#include "place/board_placement.h"

#include "common/comment_text.h"
#include "common/conversion_error.h"
#include "common/number_text.h"
#include "place/reference_choice.h"

#include <cmath>

namespace drillpath {

namespace {

std::vector<Reference> references_of(const std::vector<ListedHole>& holes,
                                     const Alignment& alignment,
                                     const std::vector<std::string>& files) {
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
    std::vector<Reference> references = alignment.holes.empty()
                                            ? chosen_references(holes, count, files.front())
                                            : named_references(holes, alignment.holes, files);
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
    board.references = references_of(holes, alignment, files);
    std::vector<Point> placed;
    for (std::size_t i = 0; i < board.references.size(); ++i) {
        const Reference& ref = board.references[i];
        placed.push_back({ref.placed.x, ref.placed.y});
        board.report.push_back("reference R" + std::to_string(i + 1) + ": line " +
                               reference_name(ref) + ", X" + float_text(ref.placed.x) + " Y" +
                               float_text(ref.placed.y) + " as placed");
    }
    const std::size_t count = placed.size();
    if (alignment.measured) {
        const std::vector<Point>& measured = *alignment.measured;
        if (measured.size() != count) {
            throw ConversionError(ErrorKind::InvalidArgument, "--align-measured",
                                  std::to_string(measured.size()) + " positions for " +
                                      std::to_string(count) + " references");
        }
        const BoardFit fit = fit_board(placed, measured, alignment.scale);
        check_fit(fit, placed, measured, alignment.scale, board.tolerance, shown);
        std::string figures = "fit to " + std::to_string(count) +
                              " references measured on the PC: turned " + fixed_text(fit.angle, 4) +
                              "°, moved X" + fixed_text(fit.dx, 4) + " Y" + fixed_text(fit.dy, 4);
        if (alignment.scale) {
            figures += ", scale " + fixed_text(fit.scale, 6);
        }
        board.comments.push_back(comment_line(
            "Fit to " + std::to_string(count) + " references measured on the PC: turned " +
            fixed_text(fit.angle, 4) + " degrees, moved X" + fixed_text(fit.dx, 4) + " Y" +
            fixed_text(fit.dy, 4) +
            (alignment.scale ? ", scale " + fixed_text(fit.scale, 6) : "")));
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
    }
    board.report.push_back(error_figure(holes, placed, alignment.scale, shown));
    if (count == 2) {
        board.report.push_back("with 2 references a mirrored board cannot be seen: check that "
                               "the board lies with the side up that the program expects");
        if (alignment.scale) {
            board.report.push_back("with --align-scale and 2 references only the ±1 % limit of "
                                   "the scale checks them");
        }
    }
    board.report.push_back("blunder check: " + figure_text(board.tolerance, shown));
    return board;
}

} // namespace drillpath
