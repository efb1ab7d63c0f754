#include "order/tour_grid.h"

#include "order/shortest_path.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <queue>
#include <tuple>
#include <utility>

namespace drillpath {

namespace {

// Buckets of points over their bounding box, for nearest-point searches in rings of cells.
class Grid {
  public:
    Grid(const std::vector<Hole>& points, Hole start) {
        double min_x = start.x;
        double max_x = start.x;
        double min_y = start.y;
        double max_y = start.y;
        for (const Hole& p : points) {
            min_x = std::min(min_x, static_cast<double>(p.x));
            max_x = std::max(max_x, static_cast<double>(p.x));
            min_y = std::min(min_y, static_cast<double>(p.y));
            max_y = std::max(max_y, static_cast<double>(p.y));
        }
        const double width = max_x - min_x;
        const double height = max_y - min_y;
        const double wanted = std::max(1.0, static_cast<double>(points.size()) / 2.0);
        cell_ = width > 0 && height > 0 ? std::sqrt(width * height / wanted)
                                        : std::max(width, height) / wanted;
        // On a long thin board the cells grow until the long side spans no more of them than
        // are counted below, or the far points would all fall into the last cell.
        cell_ = std::max({cell_, width / (4.0 * wanted), height / (4.0 * wanted)});
        if (!(cell_ > 0)) {
            cell_ = 1.0;
        }
        min_x_ = min_x;
        min_y_ = min_y;
        cols_ = static_cast<int>(std::min(width / cell_, 4.0 * wanted)) + 1;
        rows_ = static_cast<int>(std::min(height / cell_, 4.0 * wanted)) + 1;
        cells_.resize(static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_));
        for (std::size_t i = 0; i < points.size(); ++i) {
            cells_[cell_of(points[i])].push_back(static_cast<int>(i));
        }
    }

    // Calls visit(point) for every point in the cells at ring distance r around `centre`, and
    // gives the Chebyshev distance beyond which every point of the further rings lies.
    template <typename Visit> double ring(Hole centre, int r, Visit visit) const {
        const int cx = column(centre.x);
        const int cy = row(centre.y);
        auto at = [&](int x, int y) {
            if (x >= 0 && x < cols_ && y >= 0 && y < rows_) {
                for (const int p : cells_[static_cast<std::size_t>(y) * cols_ + x]) {
                    visit(p);
                }
            }
        };
        if (r == 0) {
            at(cx, cy);
        } else {
            // Only the part of the ring on the grid: a thin grid has far more rings than rows.
            for (int x = std::max(cx - r, 0); x <= std::min(cx + r, cols_ - 1); ++x) {
                at(x, cy - r);
                at(x, cy + r);
            }
            for (int y = std::max(cy - r + 1, 0); y <= std::min(cy + r - 1, rows_ - 1); ++y) {
                at(cx - r, y);
                at(cx + r, y);
            }
        }
        return r * cell_;
    }

    int rings() const { return std::max(cols_, rows_); }

  private:
    // Clamped before the conversion: a board may span far more cells than an int counts.
    int column(double x) const { return index((x - min_x_) / cell_, cols_); }
    int row(double y) const { return index((y - min_y_) / cell_, rows_); }
    static int index(double cells, int count) {
        return static_cast<int>(std::clamp(cells, 0.0, static_cast<double>(count - 1)));
    }
    std::size_t cell_of(Hole p) const {
        return static_cast<std::size_t>(row(p.y)) * cols_ + column(p.x);
    }

    double min_x_ = 0;
    double min_y_ = 0;
    double cell_ = 1;
    int cols_ = 1;
    int rows_ = 1;
    std::vector<std::vector<int>> cells_;
};

// Distance first, then index: every choice is deterministic.
using Candidate = std::pair<double, int>;

constexpr std::size_t GreedyNeighbours = 10;

// Paths made of links between nodes, each node in at most two.
class Fragments {
  public:
    explicit Fragments(int nodes) : root_(nodes), links_(nodes, {-1, -1}) {
        for (int i = 0; i < nodes; ++i) {
            root_[i] = i;
        }
    }
    int degree(int v) const { return (links_[v][0] >= 0) + (links_[v][1] >= 0); }
    bool joined(int a, int b) { return root(a) == root(b); }
    void join(int a, int b) {
        root_[root(a)] = root(b);
        links_[a][links_[a][0] >= 0] = b;
        links_[b][links_[b][0] >= 0] = a;
    }
    // The other link of v than `from`, or -1.
    int beyond(int v, int from) const { return links_[v][0] == from ? links_[v][1] : links_[v][0]; }

  private:
    int root(int v) {
        while (root_[v] != v) {
            root_[v] = root_[root_[v]];
            v = root_[v];
        }
        return v;
    }
    std::vector<int> root_;
    std::vector<std::array<int, 2>> links_;
};

} // namespace

std::vector<int> greedy_tour(const std::vector<Hole>& points, Hole start, int last) {
    const int count = static_cast<int>(points.size());
    std::vector<Hole> nodes = points;
    nodes.push_back(start);
    // The ends of the path get one link at most, and they are joined by the last link only.
    auto most = [&](int v) { return v == count || v == last ? 1 : 2; };
    auto may_join = [&](Fragments& f, int a, int b, int joined) {
        if (f.degree(a) == most(a) || f.degree(b) == most(b) || f.joined(a, b)) {
            return false;
        }
        const bool ends = last >= 0 && ((f.joined(a, count) && f.joined(b, last)) ||
                                        (f.joined(b, count) && f.joined(a, last)));
        return !ends || joined == count - 1;
    };
    Fragments fragments(count + 1);
    struct Join {
        double cost;
        int a;
        int b;
        bool operator<(const Join& o) const {
            return std::tie(cost, a, b) < std::tie(o.cost, o.a, o.b);
        }
        bool operator==(const Join& o) const { return a == o.a && b == o.b; }
    };
    // Round by round among the nodes still open: the shortest links first, from lists of near
    // open nodes. The nearest pair that may be joined is always in them (no more than two open
    // nodes are nearer to one of them and ruled out), so every round joins something.
    std::vector<int> open(nodes.size());
    for (int v = 0; v <= count; ++v) {
        open[v] = v;
    }
    for (int joined = 0; joined < count;) {
        std::vector<Hole> places;
        for (const int v : open) {
            places.push_back(nodes[v]);
        }
        std::vector<Join> joins;
        const auto lists = neighbour_lists(places, GreedyNeighbours);
        for (std::size_t i = 0; i < open.size(); ++i) {
            for (const int k : lists[i]) {
                const int a = open[i];
                const int b = open[k];
                joins.push_back({move_cost(nodes[a], nodes[b]), std::min(a, b), std::max(a, b)});
            }
        }
        std::sort(joins.begin(), joins.end());
        joins.erase(std::unique(joins.begin(), joins.end()), joins.end());
        for (const Join& j : joins) {
            if (may_join(fragments, j.a, j.b, joined)) {
                fragments.join(j.a, j.b);
                ++joined;
            }
        }
        std::erase_if(open, [&](int v) { return fragments.degree(v) == most(v); });
    }
    std::vector<int> tour;
    tour.reserve(points.size());
    for (int from = count, v = fragments.beyond(count, -1); v >= 0;) {
        tour.push_back(v);
        const int next = fragments.beyond(v, from);
        from = v;
        v = next;
    }
    return tour;
}

std::vector<std::vector<int>> neighbour_lists(const std::vector<Hole>& points, std::size_t count) {
    std::vector<std::vector<int>> lists(points.size());
    count = std::min(count, points.size() - std::min<std::size_t>(points.size(), 1));
    if (count == 0) {
        return lists;
    }
    Grid grid(points, points.front());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Hole centre = points[i];
        std::priority_queue<Candidate> nearest; // the farthest on top
        for (int r = 0; r <= grid.rings(); ++r) {
            const double beyond = grid.ring(centre, r, [&](int p) {
                if (static_cast<std::size_t>(p) == i) {
                    return;
                }
                const Candidate c{move_cost(centre, points[p]), p};
                if (nearest.size() < count) {
                    nearest.push(c);
                } else if (c < nearest.top()) {
                    nearest.pop();
                    nearest.push(c);
                }
            });
            if (nearest.size() == count && nearest.top().first <= beyond) {
                break;
            }
        }
        auto& list = lists[i];
        for (; !nearest.empty(); nearest.pop()) {
            list.push_back(nearest.top().second);
        }
        std::reverse(list.begin(), list.end());
    }
    return lists;
}

std::vector<std::vector<int>> quadrant_lists(const std::vector<Hole>& points, std::size_t count,
                                             int rings) {
    std::vector<std::vector<int>> lists = neighbour_lists(points, count);
    if (points.size() < 2) {
        return lists;
    }
    Grid grid(points, points.front());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Hole centre = points[i];
        auto& list = lists[i];
        std::array<Candidate, 4> best;
        best.fill({INFINITY, -1});
        for (int r = 0; r <= std::min(rings, grid.rings()); ++r) {
            const double beyond = grid.ring(centre, r, [&](int p) {
                if (static_cast<std::size_t>(p) == i) {
                    return;
                }
                const double dx = points[p].x - centre.x;
                const double dy = points[p].y - centre.y;
                const int q = dx > 0 && dy >= 0 ? 0 : dx <= 0 && dy > 0 ? 1 : dx < 0 ? 2 : 3;
                best[q] = std::min(best[q], Candidate{move_cost(centre, points[p]), p});
            });
            const bool settled = std::all_of(best.begin(), best.end(),
                                             [&](const Candidate& c) { return c.first <= beyond; });
            if (settled) {
                break;
            }
        }
        std::vector<Candidate> all;
        for (const int p : list) {
            all.push_back({move_cost(centre, points[p]), p});
        }
        for (const Candidate& c : best) {
            if (c.second >= 0 && std::find(list.begin(), list.end(), c.second) == list.end()) {
                all.push_back(c);
            }
        }
        std::sort(all.begin(), all.end());
        list.clear();
        for (const Candidate& c : all) {
            list.push_back(c.second);
        }
    }
    return lists;
}

} // namespace drillpath
