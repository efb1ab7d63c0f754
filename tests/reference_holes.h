#pragma once

// Holes as an independent reader finds them, and the pairing of two sets of holes. The reader is
// Debian's gerbv: `gerbv -x drill -o OUT IN` writes the holes it understood as INCH,TZ 2:4
// Excellon, which is simple enough to read here without the reader under test.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <stdlib.h>

namespace drillpath::testing {

/// A hole in millimetres.
struct PlacedHole {
    double x = 0;
    double y = 0;
    double diameter = 0;
};

/// How far apart a hole and its reference may be; diameters are not compared without one.
struct Tolerance {
    double place = 0;
    std::optional<double> diameter;
};

/// gerbv writes places to 1/10000 inch and diameters to 1/1000 inch; these are half of each,
/// in millimetres, a little widened for the rounding of the conversion.
inline constexpr double GerbvPlaceRounding = 0.00127 + 1e-9;
inline constexpr double GerbvDiameterRounding = 0.0127 + 1e-9;

inline bool have_gerbv() {
    return std::system("command -v gerbv >/dev/null 2>&1") == 0;
}

namespace reference_detail {

inline std::string quoted(const std::string& word) {
    std::string out = "'";
    for (const char c : word) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// A whole number of 1/10000 inch after `letter`, as gerbv writes it, in millimetres.
inline std::optional<double> gerbv_place(const std::string& line, char letter) {
    const std::size_t at = line.find(letter);
    if (at == std::string::npos) {
        return std::nullopt;
    }
    const char* begin = line.c_str() + at + 1;
    char* end = nullptr;
    const long ten_thousandths = std::strtol(begin, &end, 10);
    if (end == begin) {
        return std::nullopt;
    }
    return static_cast<double>(ten_thousandths) / 10000.0 * 25.4;
}

// The holes of gerbv's own output, or nothing when it is not the form gerbv writes.
inline std::optional<std::vector<PlacedHole>> read_gerbv_output(std::istream& in) {
    std::vector<PlacedHole> holes;
    std::vector<std::pair<long, double>> tools;
    double diameter = 0;
    bool inch_tz = false;
    std::string line;
    while (std::getline(in, line)) {
        if (line == "INCH,TZ") {
            inch_tz = true;
        } else if (line.size() > 1 && line[0] == 'T') {
            char* end = nullptr;
            const long number = std::strtol(line.c_str() + 1, &end, 10);
            if (*end == 'C') {
                tools.emplace_back(number, std::strtod(end + 1, nullptr) * 25.4);
                continue;
            }
            const auto tool = std::find_if(tools.begin(), tools.end(),
                                           [&](const auto& t) { return t.first == number; });
            diameter = tool == tools.end() ? 0 : tool->second;
        } else if (!line.empty() && line[0] == 'X' && line.find("G85") == std::string::npos) {
            const auto x = gerbv_place(line, 'X');
            const auto y = gerbv_place(line, 'Y');
            if (!x || !y) {
                return std::nullopt;
            }
            holes.push_back(PlacedHole{*x, *y, diameter});
        }
    }
    if (!inch_tz) {
        return std::nullopt;
    }
    return holes;
}

} // namespace reference_detail

/// The holes gerbv reads in `drill_file`, slots left out; nothing when gerbv fails. gerbv runs
/// in a temporary folder of its own.
inline std::optional<std::vector<PlacedHole>> gerbv_holes(const std::filesystem::path& drill_file) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "drillpath-gerbv-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        return std::nullopt;
    }
    const std::filesystem::path folder = pattern;
    const std::filesystem::path out = folder / "holes.drl";
    const std::string command = "gerbv -x drill -o " + reference_detail::quoted(out.string()) +
                                " " + reference_detail::quoted(drill_file.string()) +
                                " </dev/null >/dev/null 2>&1";
    std::optional<std::vector<PlacedHole>> holes;
    if (std::system(command.c_str()) == 0) {
        std::ifstream in(out);
        holes = reference_detail::read_gerbv_output(in);
    }
    std::filesystem::remove_all(folder);
    return holes;
}

/// What keeps `read` and `reference` from being the same set of holes within `tolerance`, one
/// hole paired with one, as lines for a failure message; empty when they are the same.
inline std::string hole_set_difference(std::vector<PlacedHole> read,
                                       std::vector<PlacedHole> reference, Tolerance tolerance) {
    const auto by_x = [](const PlacedHole& a, const PlacedHole& b) { return a.x < b.x; };
    std::sort(reference.begin(), reference.end(), by_x);
    std::vector<bool> paired(reference.size(), false);
    std::ostringstream out;
    std::size_t shown = 0;
    const auto show = [&](const char* what, const PlacedHole& hole) {
        if (++shown <= 12) {
            out << what << " (" << hole.x << ", " << hole.y << ") diameter " << hole.diameter
                << "\n";
        }
    };
    for (const PlacedHole& hole : read) {
        auto candidate = std::lower_bound(reference.begin(), reference.end(),
                                          PlacedHole{hole.x - tolerance.place, 0, 0}, by_x);
        for (; candidate != reference.end() && candidate->x <= hole.x + tolerance.place;
             ++candidate) {
            const auto index = static_cast<std::size_t>(candidate - reference.begin());
            if (!paired[index] && std::abs(candidate->y - hole.y) <= tolerance.place &&
                (!tolerance.diameter ||
                 std::abs(candidate->diameter - hole.diameter) <= *tolerance.diameter)) {
                paired[index] = true;
                break;
            }
        }
        if (candidate == reference.end() || candidate->x > hole.x + tolerance.place) {
            show("read, not in the reference:", hole);
        }
    }
    for (std::size_t i = 0; i < reference.size(); ++i) {
        if (!paired[i]) {
            show("in the reference, not read:", reference[i]);
        }
    }
    if (shown > 12) {
        out << "and " << shown - 12 << " more\n";
    }
    return out.str();
}

} // namespace drillpath::testing
