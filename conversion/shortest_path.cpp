#include "shortest_path.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <queue>
#include <utility>

namespace drillpath {

double move_cost(Hole from, Hole to) {
    return std::max(std::fabs(static_cast<double>(to.x) - from.x),
                    std::fabs(static_cast<double>(to.y) - from.y));
}

namespace {

// A move must gain more than rounding noise, relative to the edges it removes, or moves could
// undo each other for ever; on boards of any size, in any unit.
bool gains(double added, double removed) {
    return added < removed - 1e-9 * (1.0 + removed);
}
constexpr std::size_t Neighbours = 8;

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
        if (!(cell_ > 0)) {
            cell_ = 1.0;
        }
        min_x_ = min_x;
        min_y_ = min_y;
        cols_ = static_cast<int>(std::min(width / cell_, 4.0 * wanted)) + 1;
        rows_ = static_cast<int>(std::min(height / cell_, 4.0 * wanted)) + 1;
        cells_.resize(static_cast<std::size_t>(cols_) * static_cast<std::size_t>(rows_));
        slot_.resize(points.size());
        for (std::size_t i = 0; i < points.size(); ++i) {
            auto& cell = cells_[cell_of(points[i])];
            slot_[i] = cell.size();
            cell.push_back(static_cast<int>(i));
        }
    }

    void remove(int point, Hole where) {
        auto& cell = cells_[cell_of(where)];
        const int last = cell.back();
        cell[slot_[point]] = last;
        slot_[last] = slot_[point];
        cell.pop_back();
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
            for (int x = cx - r; x <= cx + r; ++x) {
                at(x, cy - r);
                at(x, cy + r);
            }
            for (int y = cy - r + 1; y <= cy + r - 1; ++y) {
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
    std::vector<std::size_t> slot_;
};

// Distance first, then index: every choice is deterministic.
using Candidate = std::pair<double, int>;

std::vector<int> nearest_neighbour_tour(const std::vector<Hole>& points, Hole start) {
    Grid grid(points, start);
    std::vector<int> tour;
    tour.reserve(points.size());
    Hole at = start;
    for (std::size_t step = 0; step < points.size(); ++step) {
        Candidate best{INFINITY, -1};
        for (int r = 0; r <= grid.rings(); ++r) {
            const double beyond = grid.ring(at, r, [&](int p) {
                best = std::min(best, Candidate{move_cost(at, points[p]), p});
            });
            if (best.second >= 0 && best.first <= beyond) {
                break;
            }
        }
        tour.push_back(best.second);
        grid.remove(best.second, points[best.second]);
        at = points[best.second];
    }
    return tour;
}

// The nearest few points of every point, and of the start (last list), nearest first.
std::vector<std::vector<int>> neighbour_lists(const std::vector<Hole>& points, Hole start) {
    Grid grid(points, start);
    std::vector<std::vector<int>> lists(points.size() + 1);
    const std::size_t wanted = std::min(Neighbours, points.size() - 1);
    for (std::size_t i = 0; i <= points.size(); ++i) {
        const bool is_start = i == points.size();
        const Hole centre = is_start ? start : points[i];
        const std::size_t count = is_start ? std::min(Neighbours, points.size()) : wanted;
        std::priority_queue<Candidate> nearest; // the farthest on top
        for (int r = 0; r <= grid.rings() && count > 0; ++r) {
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

// An open path over the points, position 0 held by the start (node `count`), improved in place.
class Path {
  public:
    Path(const std::vector<Hole>& points, Hole start, const std::vector<int>& first_tour)
        : points_(points), start_(start), last_(static_cast<int>(points.size())),
          neighbours_(neighbour_lists(points, start)) {
        tour_.push_back(last_);
        tour_.insert(tour_.end(), first_tour.begin(), first_tour.end());
        position_.resize(tour_.size());
        renumber(0, last_);
    }

    void improve() {
        for (int round = 0; round < 100; ++round) {
            const bool moved = two_opt();
            if (!or_opt() && !moved) {
                break;
            }
        }
    }

    std::vector<int> order() const { return {tour_.begin() + 1, tour_.end()}; }

  private:
    Hole at(int node) const { return node == last_ ? start_ : points_[node]; }
    double cost(int a, int b) const { return move_cost(at(a), at(b)); }
    // The edge from position i to the next; the path's end has none.
    double edge(int i) const { return i < last_ ? cost(tour_[i], tour_[i + 1]) : 0.0; }

    void renumber(int from, int to) {
        for (int i = from; i <= to; ++i) {
            position_[tour_[i]] = i;
        }
    }

    // Replaces the edges after positions i and j (i < j) by (i, j) and (i+1, j+1).
    bool try_two_opt(int i, int j) {
        if (j <= i + 1) {
            return false;
        }
        const double added =
            cost(tour_[i], tour_[j]) + (j < last_ ? cost(tour_[i + 1], tour_[j + 1]) : 0.0);
        if (!gains(added, edge(i) + edge(j))) {
            return false;
        }
        std::reverse(tour_.begin() + i + 1, tour_.begin() + j + 1);
        renumber(i + 1, j);
        return true;
    }

    // One improving 2-opt move that joins `a` to one of its neighbours, if there is one.
    bool two_opt_from(int a) {
        const int pa = position_[a];
        for (const int c : neighbours_[a]) {
            const int pc = position_[c];
            const double joined = cost(a, c);
            // Joined after each: (a, c) and (next a, next c).
            if (pa < last_ && joined < edge(pa) &&
                try_two_opt(std::min(pa, pc), std::max(pa, pc))) {
                return true;
            }
            // Joined before each: (previous a, previous c) and (a, c).
            if (pa > 0 && joined < edge(pa - 1) &&
                try_two_opt(std::min(pa, pc) - 1, std::max(pa, pc) - 1)) {
                return true;
            }
        }
        return false;
    }

    bool two_opt() {
        std::deque<int> queue(tour_.begin(), tour_.end());
        std::vector<char> queued(tour_.size(), 1);
        bool moved = false;
        while (!queue.empty()) {
            const int a = queue.front();
            queue.pop_front();
            queued[a] = 0;
            const int pa = position_[a];
            const int before[] = {pa > 0 ? tour_[pa - 1] : -1, pa < last_ ? tour_[pa + 1] : -1};
            if (!two_opt_from(a)) {
                continue;
            }
            moved = true;
            for (const int node : {a, before[0], before[1]}) {
                if (node >= 0 && !queued[node]) {
                    queued[node] = 1;
                    queue.push_back(node);
                }
            }
            for (const int node : {tour_[position_[a] > 0 ? position_[a] - 1 : 0],
                                   tour_[std::min(position_[a] + 1, last_)]}) {
                if (!queued[node]) {
                    queued[node] = 1;
                    queue.push_back(node);
                }
            }
        }
        return moved;
    }

    // Moves positions s..e (at most three) between q and q+1, turned round if `turned`.
    bool try_move(int s, int e, int q, bool turned) {
        if (q >= s - 1 && q <= e) {
            return false;
        }
        const int first = turned ? tour_[e] : tour_[s];
        const int last = turned ? tour_[s] : tour_[e];
        const double removed = edge(s - 1) + edge(e) + edge(q);
        const double added = (e < last_ ? cost(tour_[s - 1], tour_[e + 1]) : 0.0) +
                             cost(tour_[q], first) + (q < last_ ? cost(last, tour_[q + 1]) : 0.0);
        if (!gains(added, removed)) {
            return false;
        }
        const int length = e - s + 1;
        int begin = 0;
        if (q > e) {
            std::rotate(tour_.begin() + s, tour_.begin() + e + 1, tour_.begin() + q + 1);
            begin = q - length + 1;
            renumber(s, q);
        } else {
            std::rotate(tour_.begin() + q + 1, tour_.begin() + s, tour_.begin() + e + 1);
            begin = q + 1;
            renumber(q + 1, e);
        }
        if (turned) {
            std::reverse(tour_.begin() + begin, tour_.begin() + begin + length);
            renumber(begin, begin + length - 1);
        }
        return true;
    }

    bool or_opt() {
        bool moved = false;
        for (int s = 1; s <= last_; ++s) {
            for (int length = 1; length <= 3 && s + length - 1 <= last_; ++length) {
                const int e = s + length - 1;
                bool done = false;
                for (const int end : {tour_[s], tour_[e]}) {
                    for (const int c : neighbours_[end]) {
                        const int pc = position_[c];
                        for (const int q : {pc, pc - 1}) {
                            if (q >= 0 && (try_move(s, e, q, false) || try_move(s, e, q, true))) {
                                done = true;
                                break;
                            }
                        }
                        if (done) {
                            break;
                        }
                    }
                    if (done) {
                        break;
                    }
                }
                if (done) {
                    moved = true;
                    break;
                }
            }
        }
        return moved;
    }

    const std::vector<Hole>& points_;
    Hole start_;
    int last_;
    std::vector<std::vector<int>> neighbours_;
    std::vector<int> tour_;
    std::vector<int> position_;
};

} // namespace

std::vector<int> shortest_order(const std::vector<Hole>& holes, Hole start) {
    // Holes at one place become one point, so that they stay together.
    std::vector<int> by_place(holes.size());
    for (std::size_t i = 0; i < holes.size(); ++i) {
        by_place[i] = static_cast<int>(i);
    }
    std::stable_sort(by_place.begin(), by_place.end(), [&holes](int a, int b) {
        return std::pair(holes[a].x, holes[a].y) < std::pair(holes[b].x, holes[b].y);
    });
    std::vector<Hole> points;
    std::vector<std::vector<int>> members;
    for (const int i : by_place) {
        if (points.empty() || points.back().x != holes[i].x || points.back().y != holes[i].y) {
            points.push_back(holes[i]);
            members.emplace_back();
        }
        members.back().push_back(i);
    }
    if (points.empty()) {
        return {};
    }

    std::vector<int> tour = nearest_neighbour_tour(points, start);
    if (points.size() > 2) {
        Path path(points, start, tour);
        path.improve();
        tour = path.order();
    }
    std::vector<int> order;
    order.reserve(holes.size());
    for (const int point : tour) {
        order.insert(order.end(), members[point].begin(), members[point].end());
    }
    return order;
}

} // namespace drillpath
