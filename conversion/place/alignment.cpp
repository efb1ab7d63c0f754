#include "place/alignment.h"

#include "common/conversion_error.h"
#include "common/number_text.h"
#include "common/words.h"

namespace drillpath {

std::string reference_name(const Reference& reference) {
    std::string name =
        (reference.file.empty() ? "" : reference.file + ":") + std::to_string(reference.line);
    if (reference.repeat != 0) {
        name += "#" + std::to_string(reference.repeat);
    }
    return name;
}

std::vector<Point> measured_from_text(std::string_view text, const std::string& place) {
    std::vector<Point> points;
    for (const std::string_view pair : words_of(text, " \t;")) {
        const std::size_t comma = pair.find(',');
        if (comma == std::string_view::npos ||
            pair.find(',', comma + 1) != std::string_view::npos) {
            throw ConversionError(ErrorKind::InvalidArgument, place,
                                  quoted_excerpt(pair) + " is no X,Y pair");
        }
        points.push_back({number_from_text(pair.substr(0, comma), place),
                          number_from_text(pair.substr(comma + 1), place)});
    }
    return points;
}

double max_turn_from_text(std::string_view text, const std::string& place) {
    const double degrees = number_from_text(text, place);
    if (!(degrees > 0 && degrees <= 180)) {
        throw ConversionError(ErrorKind::InvalidArgument, place,
                              quoted_excerpt(text) +
                                  " is no largest turn: give the degrees, above 0 and at most 180");
    }
    return degrees;
}

std::vector<std::string> reference_names_from_text(std::string_view text) {
    std::vector<std::string> names;
    for (const std::string_view name : words_of(text, ", \t")) {
        names.emplace_back(name);
    }
    return names;
}

} // namespace drillpath
