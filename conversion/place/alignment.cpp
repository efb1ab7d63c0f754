#include "place/alignment.h"

#include "common/conversion_error.h"
#include "common/number_text.h"

namespace drillpath {

namespace {

std::vector<std::string_view> words_of(std::string_view text, std::string_view separators) {
    std::vector<std::string_view> words;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t begin = text.find_first_not_of(separators, pos);
        if (begin == std::string_view::npos) {
            break;
        }
        const std::size_t end = std::min(text.find_first_of(separators, begin), text.size());
        words.push_back(text.substr(begin, end - begin));
        pos = end;
    }
    return words;
}

} // namespace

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

std::vector<std::string> reference_names_from_text(std::string_view text) {
    std::vector<std::string> names;
    for (const std::string_view name : words_of(text, ", \t")) {
        names.emplace_back(name);
    }
    return names;
}

} // namespace drillpath
