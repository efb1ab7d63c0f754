#include "read/gerber_drill_apertures.h"

#include "common/conversion_error.h"
#include "read/excellon_number.h"
#include "read/gerber_drill_codes.h"

#include <algorithm>
#include <cmath>

namespace drillpath::gerber {

namespace {

// A line of width $1 from ($2, $3) to ($4, $5) and a circle at each end: an oval hole.
const std::vector<std::string> RoundedLine = {"20,1,$1,$2,$3,$4,$5,0", "1,1,$1,$2,$3",
                                              "1,1,$1,$4,$5"};

double size_of(std::string_view text, LengthUnit file, LengthUnit program) {
    try {
        return excellon::read_length(text, 'X', {.whole = true}, file, program);
    } catch (const ConversionError&) {
        refuse("an aperture's value " + quoted_excerpt(text) + " is no decimal number");
    }
}

std::vector<double> values_of(std::string_view text, LengthUnit file, LengthUnit program) {
    std::vector<double> values;
    if (text.empty()) {
        return values;
    }
    for (std::size_t start = 0;;) {
        const std::size_t end = std::min(text.find('X', start), text.size());
        values.push_back(size_of(text.substr(start, end - start), file, program));
        if (end == text.size()) {
            return values;
        }
        start = end + 1;
    }
}

Aperture circle(const std::vector<double>& values) {
    if (values.size() == 2) {
        refuse("a round aperture with a hole in it (C,…X…): a drill has none");
    }
    if (values.size() != 1 || !(values[0] > 0)) {
        refuse("a round aperture (C) without one diameter greater than zero");
    }
    return {"round", values[0], true, {}, {}};
}

// Along its long side: what the centre of a drill as wide as the short one follows.
Aperture oval(const std::vector<double>& values) {
    if (values.size() == 3) {
        refuse("an oval aperture with a hole in it (O,…X…X…): a drill has none");
    }
    if (values.size() != 2 || !(values[0] > 0) || !(values[1] > 0)) {
        refuse("an oval aperture (O) without a width and a height greater than zero");
    }
    const double half = std::abs(values[0] - values[1]) / 2;
    const bool wide = values[0] > values[1];
    const Point end = wide ? Point{half, 0} : Point{0, half};
    return {"oval", std::min(values[0], values[1]), false, {-end.x, -end.y}, end};
}

Aperture of_macro(const std::string& name, const std::vector<std::string>& primitives,
                  const std::vector<double>& values) {
    if (primitives != RoundedLine) {
        refuse("the aperture macro " + quoted_excerpt(name) +
               ", which is not one line with round ends: only a round or oval hole is drilled");
    }
    if (values.size() < 5 || !(values[0] > 0)) {
        refuse("the aperture macro " + quoted_excerpt(name) +
               " without a width greater than zero and both ends");
    }
    return {"the macro " + name, values[0], false, {values[1], values[2]}, {values[3], values[4]}};
}

} // namespace

Aperture aperture_of(std::string_view templated, const Macros& macros, LengthUnit file,
                     LengthUnit program) {
    const std::size_t comma = templated.find(',');
    const std::string name(templated.substr(0, comma));
    const std::vector<double> values = values_of(
        comma == std::string_view::npos ? std::string_view{} : templated.substr(comma + 1), file,
        program);
    if (name == "C") {
        return circle(values);
    }
    if (name == "O") {
        return oval(values);
    }
    if (name == "R") {
        refuse("a rectangular aperture (R): a drill makes no square hole");
    }
    if (name == "P") {
        refuse("a polygon aperture (P): a drill makes no polygon hole");
    }
    const auto macro = macros.find(name);
    if (macro == macros.end()) {
        refuse("the aperture macro " + quoted_excerpt(name) + ", not defined before (%AM)");
    }
    return of_macro(name, macro->second, values);
}

} // namespace drillpath::gerber
