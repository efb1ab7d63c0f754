#include "place/reference_choice.h"

#include "common/conversion_error.h"
#include "common/number_text.h"
#include "place/reference_order.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <numeric>
#include <optional>
#include <tuple>

namespace drillpath {

namespace {

// The hull's candidates for 3 and 4 references: all of its holes up to this many, else its
// extreme holes in as many directions, so that the search over sets stays small.
constexpr std::size_t MostCandidates = 32;

// A hole of the hull; `rank` orders the holes by file line, so that ties go to the earlier.
struct Candidate {
    std::size_t rank;
    double x;
    double y;
};

double cross(const Candidate& o, const Candidate& a, const Candidate& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double distance2(const Candidate& a, const Candidate& b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// The corners of the convex hull of `points`, counter-clockwise, one hole a place (the
// earliest).
std::vector<Candidate> convex_hull(std::vector<Candidate> points) {
    std::sort(points.begin(), points.end(), [](const Candidate& a, const Candidate& b) {
        return std::tie(a.x, a.y, a.rank) < std::tie(b.x, b.y, b.rank);
    });
    points.erase(std::unique(points.begin(), points.end(),
                             [](const Candidate& a, const Candidate& b) {
                                 return a.x == b.x && a.y == b.y;
                             }),
                 points.end());
    if (points.size() < 3) {
        return points;
    }
    std::vector<Candidate> hull(2 * points.size());
    std::size_t k = 0;
    for (const Candidate& p : points) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], p) <= 0) {
            --k;
        }
        hull[k++] = p;
    }
    for (std::size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0) {
            --k;
        }
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    return hull;
}

// The hull of the points that lie at none of `outer`'s places.
std::vector<Candidate> inner_hull(const std::vector<Candidate>& points,
                                  const std::vector<Candidate>& outer) {
    std::vector<Candidate> inside;
    for (const Candidate& p : points) {
        if (std::none_of(outer.begin(), outer.end(),
                         [&p](const Candidate& q) { return p.x == q.x && p.y == q.y; })) {
            inside.push_back(p);
        }
    }
    return convex_hull(std::move(inside));
}

// Of two sets of equal merit, the one of the earlier lines.
bool better(double merit, const std::vector<std::size_t>& set, double best_merit,
            const std::vector<std::size_t>& best) {
    // Merits that differ only by rounding are equal.
    const double slack = 1e-9 * std::max(std::abs(merit), std::abs(best_merit));
    if (merit > best_merit + slack) {
        return true;
    }
    if (merit < best_merit - slack) {
        return false;
    }
    auto a = set;
    auto b = best;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a < b;
}

// The farthest pair: among the hull's antipodal pairs (rotating calipers).
std::vector<std::size_t> farthest_pair(const std::vector<Candidate>& hull) {
    std::vector<std::size_t> best{std::min(hull[0].rank, hull[1].rank),
                                  std::max(hull[0].rank, hull[1].rank)};
    double best_merit = distance2(hull[0], hull[1]);
    const auto consider = [&](const Candidate& a, const Candidate& b) {
        const std::vector<std::size_t> set{std::min(a.rank, b.rank), std::max(a.rank, b.rank)};
        const double merit = distance2(a, b);
        if (better(merit, set, best_merit, best)) {
            best = set;
            best_merit = merit;
        }
    };
    const std::size_t n = hull.size();
    if (n < 3) {
        return best;
    }
    std::size_t j = 1;
    for (std::size_t i = 0; i < n; ++i) {
        const Candidate& a = hull[i];
        const Candidate& b = hull[(i + 1) % n];
        while (std::abs(cross(a, b, hull[(j + 1) % n])) > std::abs(cross(a, b, hull[j]))) {
            j = (j + 1) % n;
        }
        consider(a, hull[j]);
        consider(b, hull[j]);
        // A side parallel to this edge: both of its ends are antipodal to both of this edge's.
        const Candidate& next = hull[(j + 1) % n];
        if (std::abs(cross(a, b, next)) == std::abs(cross(a, b, hull[j]))) {
            consider(a, next);
            consider(b, next);
        }
    }
    return best;
}

// Twice the triangle's area at least a tenth of its longest side squared: its height over that
// side a tenth of the side or more.
bool stout(const Candidate& a, const Candidate& b, const Candidate& c) {
    const double longest = std::max({distance2(a, b), distance2(b, c), distance2(c, a)});
    return std::abs(cross(a, b, c)) >= 0.1 * longest;
}

std::vector<Candidate> candidates_of(const std::vector<Candidate>& hull, std::size_t most) {
    if (hull.size() <= most) {
        return hull;
    }
    std::vector<std::size_t> picked;
    for (std::size_t d = 0; d < most; ++d) {
        const double angle =
            2 * std::numbers::pi * static_cast<double>(d) / static_cast<double>(most);
        const double ux = std::cos(angle);
        const double uy = std::sin(angle);
        std::size_t extreme = 0;
        for (std::size_t i = 1; i < hull.size(); ++i) {
            if (hull[i].x * ux + hull[i].y * uy > hull[extreme].x * ux + hull[extreme].y * uy) {
                extreme = i;
            }
        }
        picked.push_back(extreme);
    }
    std::sort(picked.begin(), picked.end());
    picked.erase(std::unique(picked.begin(), picked.end()), picked.end());
    std::vector<Candidate> chosen;
    for (const std::size_t i : picked) {
        chosen.push_back(hull[i]);
    }
    return chosen;
}

// Every set of `count` candidates, each in increasing index order.
template <typename Use>
void for_each_set(std::size_t n, std::size_t count, std::vector<std::size_t>& set, Use use) {
    if (set.size() == count) {
        use(set);
        return;
    }
    for (std::size_t i = set.empty() ? 0 : set.back() + 1; i < n; ++i) {
        set.push_back(i);
        for_each_set(n, count, set, use);
        set.pop_back();
    }
}

// The ranks of the set of `count` candidates farthest spread about its centre, stout and
// `accepted`; empty where none is.
template <typename Accept>
std::vector<std::size_t> spread_set(const std::vector<Candidate>& candidates, std::size_t count,
                                    Accept accepted) {
    std::vector<std::size_t> best;
    double best_merit = -1;
    std::vector<std::size_t> set;
    std::vector<Candidate> points;
    for_each_set(candidates.size(), count, set, [&](const std::vector<std::size_t>& picked) {
        points.clear();
        double cx = 0;
        double cy = 0;
        for (const std::size_t i : picked) {
            points.push_back(candidates[i]);
            cx += candidates[i].x;
            cy += candidates[i].y;
        }
        cx /= static_cast<double>(count);
        cy /= static_cast<double>(count);
        double merit = 0;
        std::vector<std::size_t> holes;
        for (const Candidate& p : points) {
            merit += distance2(p, {0, cx, cy});
            holes.push_back(p.rank);
        }
        if (!best.empty() && !better(merit, holes, best_merit, best)) {
            return;
        }
        for (std::size_t a = 0; a < count; ++a) {
            for (std::size_t b = a + 1; b < count; ++b) {
                for (std::size_t c = b + 1; c < count; ++c) {
                    if (!stout(points[a], points[b], points[c])) {
                        return;
                    }
                }
            }
        }
        if (accepted(points)) {
            best = holes;
            best_merit = merit;
        }
    });
    return best;
}

// How many of an inner hull's holes join the outer's as candidates.
constexpr std::size_t MostInnerCandidates = 16;

struct Pick {
    std::vector<std::size_t> ranks;
    bool told_apart = false;
};

// The references among `points`; nothing where they allow no set (or lie at fewer than
// `count` places of their hull).
std::optional<Pick> pick_among(const std::vector<Candidate>& points, std::size_t count,
                               double tolerance, bool scale) {
    const std::vector<Candidate> hull = convex_hull(points);
    if (hull.size() < count) {
        return std::nullopt;
    }
    if (count == 2) {
        return Pick{farthest_pair(hull), false};
    }
    const auto told_apart = [&](const std::vector<Candidate>& set) {
        std::vector<Point> file;
        for (const Candidate& c : set) {
            file.push_back({c.x, c.y});
        }
        return orders_alike(file, scale, 2 * tolerance).empty();
    };
    std::vector<Candidate> candidates = candidates_of(hull, MostCandidates);
    if (auto set = spread_set(candidates, count, told_apart); !set.empty()) {
        return Pick{std::move(set), true};
    }
    // A symmetric outline (a rectangle's corners): a hole within it breaks the symmetry.
    const std::vector<Candidate> inner =
        candidates_of(inner_hull(points, hull), MostInnerCandidates);
    std::vector<Candidate> wider = candidates;
    wider.insert(wider.end(), inner.begin(), inner.end());
    if (auto set = spread_set(wider, count, told_apart); !set.empty()) {
        return Pick{std::move(set), true};
    }
    auto set = spread_set(candidates, count, [](const auto&) { return true; });
    if (set.empty()) {
        return std::nullopt;
    }
    return Pick{std::move(set), false};
}

// The indices of the holes that `line` of drill file `file` places, in the file's order.
std::vector<std::size_t> holes_of_line(const std::vector<ListedHole>& holes, std::size_t line,
                                       std::uint32_t file) {
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < holes.size(); ++i) {
        if (holes[i].line == line && holes[i].file == file) {
            found.push_back(i);
        }
    }
    return found;
}

Reference reference_of(const std::vector<ListedHole>& holes, std::size_t i) {
    const auto same_line = holes_of_line(holes, holes[i].line, holes[i].file);
    const auto k = static_cast<std::size_t>(std::find(same_line.begin(), same_line.end(), i) -
                                            same_line.begin());
    return {i, holes[i].line, same_line.size() > 1 ? k + 1 : 0, holes[i].at, holes[i].at, {}};
}

struct NamedLine {
    std::uint32_t file = 0;
    std::size_t line = 0;
    std::size_t repeat = 0; ///< the k of "LINE#k"; 0 where not given
};

// "12", "board.drl:12", "12#3" → file, line and k; nothing where it is none. With several
// files a name without its file is none.
std::optional<NamedLine> parse_name(std::string_view name, const std::vector<std::string>& files) {
    NamedLine named;
    if (const std::size_t colon = name.rfind(':'); colon != std::string_view::npos) {
        // The file as given, or its name without the folder.
        const std::string_view given = name.substr(0, colon);
        const auto match = std::find_if(files.begin(), files.end(), [given](const auto& file) {
            return given == file || given == std::string_view(file).substr(file.rfind('/') + 1);
        });
        if (match == files.end()) {
            return std::nullopt;
        }
        named.file = static_cast<std::uint32_t>(match - files.begin());
        name.remove_prefix(colon + 1);
    } else if (files.size() > 1) {
        return std::nullopt;
    }
    const char* end = name.data() + name.size();
    auto [at, error] = std::from_chars(name.data(), end, named.line);
    if (error != std::errc() || named.line == 0) {
        return std::nullopt;
    }
    if (at != end) {
        if (*at != '#') {
            return std::nullopt;
        }
        auto [after, e2] = std::from_chars(at + 1, end, named.repeat);
        if (e2 != std::errc() || after != end || named.repeat == 0) {
            return std::nullopt;
        }
    }
    return named;
}

// "board.drl" or "a.drl or b.drl": the files a reference may name.
std::string files_text(const std::vector<std::string>& files) {
    std::string text;
    for (std::size_t i = 0; i < files.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == files.size() ? " or " : ", ") + files[i];
    }
    return text;
}

} // namespace

ReferenceChoice chosen_references(const std::vector<ListedHole>& holes, std::size_t count,
                                  const std::string& file, double tolerance, bool scale) {
    std::vector<std::size_t> by_line(holes.size());
    std::iota(by_line.begin(), by_line.end(), std::size_t{0});
    std::stable_sort(by_line.begin(), by_line.end(), [&holes](std::size_t a, std::size_t b) {
        return std::tie(holes[a].file, holes[a].line) < std::tie(holes[b].file, holes[b].line);
    });
    std::vector<Candidate> all;
    std::vector<Candidate> plated;
    bool plating_known = false;
    for (std::size_t rank = 0; rank < by_line.size(); ++rank) {
        const ListedHole& hole = holes[by_line[rank]];
        all.push_back({rank, hole.at.x, hole.at.y});
        if (hole.plating == Plating::Plated) {
            plated.push_back(all.back());
        }
        plating_known = plating_known || hole.plating != Plating::Unknown;
    }
    if (convex_hull(all).size() < count) {
        throw ConversionError(ErrorKind::InvalidArgument, file,
                              "the holes lie at fewer than " + std::to_string(count) +
                                  " corners of their outline: too few for " +
                                  std::to_string(count) + " references");
    }
    const auto among_plated =
        plated.empty() ? std::nullopt : pick_among(plated, count, tolerance, scale);
    std::optional<Pick> among_all;
    if (!among_plated || !among_plated->told_apart) {
        among_all = pick_among(all, count, tolerance, scale);
    }
    // Told apart first, then plated: a mix-up that shows matters more than a pad to jog to.
    const bool plated_wins =
        among_plated && (among_plated->told_apart || !among_all || !among_all->told_apart);
    const std::optional<Pick>& pick = plated_wins ? among_plated : among_all;
    if (!pick) {
        throw ConversionError(ErrorKind::InvalidArgument, file,
                              "no " + std::to_string(count) +
                                  " holes of the outline are spread well enough to align by "
                                  "(they lie near a line): choose 2 references");
    }
    std::vector<std::size_t> ranks = pick->ranks;
    std::sort(ranks.begin(), ranks.end());
    ReferenceChoice choice;
    for (const std::size_t rank : ranks) {
        choice.references.push_back(reference_of(holes, by_line[rank]));
    }
    choice.told_apart = pick->told_apart;
    choice.pool = plated_wins     ? ChoicePool::Plated
                  : plating_known ? ChoicePool::AllHoles
                                  : ChoicePool::PlatingUnknown;
    return choice;
}

std::vector<Reference> named_references(const std::vector<ListedHole>& holes,
                                        const std::vector<std::string>& names,
                                        const std::vector<std::string>& files) {
    std::vector<Reference> references;
    for (const std::string& name : names) {
        const std::string place = "reference " + quoted_excerpt(name);
        const auto parsed = parse_name(name, files);
        if (!parsed) {
            throw ConversionError(ErrorKind::InvalidArgument, place,
                                  "names no line of " + files_text(files) + ": " +
                                      (files.size() == 1
                                           ? "LINE, " + files[0] + ":LINE or LINE#k"
                                           : "FILE:LINE or FILE:LINE#k, FILE one of them,") +
                                      " for the k-th hole of a line");
        }
        const auto [index_of_file, line, repeat] = *parsed;
        const std::string& file = files[index_of_file];
        const auto on_line_holes = holes_of_line(holes, line, index_of_file);
        const std::size_t on_line = on_line_holes.size();
        if (on_line == 0) {
            throw ConversionError(ErrorKind::SubscriptOutOfRange, place,
                                  line_place(file, line) + " places no hole");
        }
        if (repeat == 0 && on_line > 1) {
            throw ConversionError(ErrorKind::InvalidArgument, place,
                                  line_place(file, line) + " places " + std::to_string(on_line) +
                                      " holes: name one as " + std::to_string(line) + "#k");
        }
        if (repeat > on_line) {
            throw ConversionError(ErrorKind::SubscriptOutOfRange, place,
                                  line_place(file, line) + " places only " +
                                      count_of(on_line, "hole", "holes"));
        }
        const std::size_t index = on_line_holes[repeat == 0 ? 0 : repeat - 1];
        for (const Reference& earlier : references) {
            if (holes[earlier.hole].at == holes[index].at) {
                throw ConversionError(ErrorKind::InvalidArgument, place,
                                      "lies where R" +
                                          std::to_string(&earlier - references.data() + 1) +
                                          " lies: references must be apart");
            }
        }
        references.push_back(reference_of(holes, index));
    }
    return references;
}

} // namespace drillpath
