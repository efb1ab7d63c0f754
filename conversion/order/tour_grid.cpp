#include "order/tour_grid.h"

#include "order/shortest_path.h"

#include <algorithm>
#include <cmath>
#include <queue>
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
    std::vector<std::size_t> slot_;
};

// Distance first, then index: every choice is deterministic.
using Candidate = std::pair<double, int>;

} // namespace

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

} // namespace drillpath
