#include "order/tour_search.h"

#include "order/shortest_path.h"
#include "order/tour_cycle.h"
#include "order/tour_grid.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <span>

namespace drillpath {
namespace {

// The near points of a point: its nearest, and the nearest in each quadrant about it within
// this many rings of grid cells (room for some hundreds of points), so that a pin in a row of a
// part has a way out of the part, and the end of a row a way across the gap to the next row.
constexpr std::size_t Neighbours = 8;
constexpr int QuadrantRings = 8;
// Lin–Kernighan: the alternatives tried for the first two added edges, one after that, and
// the most links of a chain.
constexpr std::array<std::size_t, 2> Breadth = {5, 3};
constexpr int Links = 4;
constexpr int OrSegment = 3;
// The longest of the three segments a kick moves.
constexpr int KickSegment = 30;
constexpr std::uint64_t KickSeed = 38;
// Every LongKick-th kick bridges four edges anywhere in the tour, each the longest of
// LongKickDraws drawn: a tour that crosses the board once too often has such edges, and local
// kicks never reach far enough to take them out.
constexpr int LongKick = 8;
constexpr int LongKickDraws = 8;

// A change must gain more than rounding noise, relative to the edges it removes, or changes
// could undo each other for ever; on boards of any size, in any unit.
bool gains(double added, double removed) {
    return added < removed - 1e-9 * removed;
}

// splitmix64 from a fixed seed: kicks must not depend on the clock or on addresses.
class Generator {
  public:
    int below(int n) {
        state_ += 0x9e3779b97f4a7c15u;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
        z ^= z >> 31;
        return static_cast<int>(z % static_cast<std::uint64_t>(n));
    }

  private:
    std::uint64_t state_ = KickSeed;
};

// An edge either way round as one number, for the short lists of a chain's edges.
using Edge = std::uint64_t;

Edge edge(int a, int b) {
    const auto [low, high] = std::minmax(a, b);
    return static_cast<Edge>(low) << 32 | static_cast<std::uint32_t>(high);
}

// The edges a chain removed, or those it added: at most one a link.
class ChainEdges {
  public:
    void clear() { count_ = 0; }
    void push(int a, int b) { edges_[count_++] = edge(a, b); }
    void pop() { --count_; }
    bool holds(int a, int b) const {
        const Edge wanted = edge(a, b);
        for (std::size_t i = 0; i < count_; ++i) {
            if (edges_[i] == wanted) {
                return true;
            }
        }
        return false;
    }

  private:
    std::array<Edge, Links> edges_{};
    std::size_t count_ = 0;
};

// The open path as a cycle: after the points comes the start, and where the end is free an
// end node that every point reaches at no cost; else the cycle closes at the path's last point.
// The edge from the start to the end never changes, so the cycle read from the start away from
// the end is the path.
class Search {
  public:
    Search(const std::vector<Hole>& points, Hole start, const std::vector<int>& order, PathEnd end)
        : free_end_(end == PathEnd::Free), start_(static_cast<int>(points.size())),
          end_(free_end_ ? start_ + 1 : order.back()), cycle_(cycle_nodes(order, start_, end_)),
          queued_(cycle_.size(), 0) {
        std::vector<Hole> nodes = points;
        nodes.push_back(start);
        for (const Hole& p : nodes) {
            places_.push_back({p.x, p.y});
        }
        for (const auto& list : quadrant_lists(nodes, Neighbours, QuadrantRings)) {
            near_begin_.push_back(static_cast<int>(near_.size()));
            // A free end first: it costs nothing from anywhere, so a chain may end the path
            // anywhere.
            if (free_end_) {
                near_.push_back(end_);
            }
            near_.insert(near_.end(), list.begin(), list.end());
        }
        near_begin_.push_back(static_cast<int>(near_.size()));
        if (free_end_) {
            near_begin_.push_back(static_cast<int>(near_.size())); // the end's own: none
        }
        for (int v = 0; v < cycle_.size(); ++v) {
            for (const int w : near(v)) {
                near_cost_.push_back(cost(v, w));
            }
        }
        for (int i = 0; i < cycle_.size(); ++i) {
            enqueue(cycle_.at(i));
        }
    }

    // Applies gaining moves from the queued nodes until none is left.
    void descend() {
        while (!queue_.empty()) {
            const int node = queue_.front();
            queue_.pop_front();
            queued_[node] = 0;
            const std::size_t first = journal_.size();
            if (!lin_kernighan(node) && !or_opt(node)) {
                continue;
            }
            for (std::size_t i = first; i < journal_.size(); ++i) {
                for (const int touched : journal_[i]) {
                    enqueue(touched);
                }
            }
            if (!keep_journal_) {
                journal_.clear();
            }
        }
    }

    // Each kick is kept where it and the moves after it leave the tour no longer: on boards of a
    // grid many tours are as short, and the search moves among them to find shorter ones.
    void kick(int kicks) {
        keep_journal_ = true;
        for (const int end = kicks_ + kicks; kicks_ < end; ++kicks_) {
            const int k = kicks_;
            journal_.clear();
            removed_ = 0;
            added_ = 0;
            // A long kick's moves reverse long stretches: the tour copied before it is put back
            // faster than the moves are taken back one by one.
            const bool long_kick = k % LongKick == LongKick - 1;
            if (long_kick) {
                saved_ = cycle_;
            }
            if (!(long_kick ? long_double_bridge() : double_bridge(k))) {
                continue;
            }
            descend();
            if (gains(removed_, added_)) {
                if (long_kick) {
                    cycle_ = saved_;
                    journal_.clear();
                }
                while (!journal_.empty()) {
                    undo();
                }
            }
        }
    }

    std::vector<int> order() const {
        std::vector<int> order;
        const int dir = cycle_.next(start_, 1) == end_ ? -1 : 1;
        for (int node = cycle_.next(start_, dir); node != end_; node = cycle_.next(node, dir)) {
            order.push_back(node);
        }
        if (!free_end_) {
            order.push_back(end_);
        }
        return order;
    }

  private:
    std::vector<int> cycle_nodes(std::vector<int> order, int start, int end) const {
        order.insert(order.begin(), start);
        if (free_end_) {
            order.push_back(end);
        }
        return order;
    }

    double cost(int a, int b) const {
        if (free_end_ && (a == end_ || b == end_)) {
            return 0.0;
        }
        return std::max(std::fabs(places_[a].x - places_[b].x),
                        std::fabs(places_[a].y - places_[b].y));
    }
    std::span<const int> near(int node) const {
        return {near_.data() + near_begin_[node], near_.data() + near_begin_[node + 1]};
    }
    bool fixed(int a, int b) const {
        return (a == start_ && b == end_) || (a == end_ && b == start_);
    }

    void enqueue(int node) {
        if (!queued_[node]) {
            queued_[node] = 1;
            queue_.push_back(node);
        }
    }

    void move(int a, int b, int c, int d) {
        cycle_.move(a, b, c, d);
        journal_.push_back({a, b, c, d});
    }
    void undo() {
        const auto [a, b, c, d] = journal_.back();
        cycle_.move(a, c, b, d);
        journal_.pop_back();
    }

    // A chain of 2-opt moves from t1: each removes the edge (t1, t2), joins t2 to a near t3 and
    // closes at t4 beside t3. Explored on a view of the tour; made up to the first link whose
    // closed tour is shorter.
    bool lin_kernighan(int t1) {
        for (const int dir : {1, -1}) {
            const int t2 = cycle_.next(t1, dir);
            if (fixed(t1, t2)) {
                continue;
            }
            chain_removed_.clear();
            chain_removed_.push(t1, t2);
            chain_added_.clear();
            chain_.clear();
            const bool found = extend(t1, t2, dir, cost(t1, t2), 0.0, 0);
            view_.clear();
            if (found) {
                for (const auto& [a, b, c, d] : chain_) {
                    move(a, b, c, d);
                }
                return true;
            }
        }
        return false;
    }

    // t2 follows t1 in direction `dir`. A link leaves t4 after t1 going forward, so the links
    // after the first have dir 1.
    bool extend(int t1, int t2, int dir, double removed, double added, int depth) {
        if (depth + 1 == Links) {
            return close(t1, t2, dir, removed, added);
        }
        struct Link {
            double value;
            int t3;
            int t4;
        };
        std::array<Link, Neighbours + 4 + 1> links; // the end, the nearest and the quadrants
        std::size_t count = 0;
        const auto list = near(t2);
        const double* joins = near_cost_.data() + near_begin_[t2];
        for (std::size_t k = 0; k < list.size(); ++k) {
            const int t3 = list[k];
            const double joined = joins[k];
            if (!(added + joined < removed)) {
                break; // nearest first: no later t3 gains either
            }
            if (t3 == t1) {
                continue;
            }
            // t4 == t2 where t3 follows t2: an edge the tour has already.
            const int t4 = view_.next(t3, -dir);
            if (t4 == t2 || fixed(t3, t4)) {
                continue;
            }
            // Most gained first; on a tie the nearer t3, as listed.
            const Link link{cost(t3, t4) - joined, t3, t4};
            std::size_t i = count++;
            for (; i > 0 && links[i - 1].value < link.value; --i) {
                links[i] = links[i - 1];
            }
            links[i] = link;
        }
        std::size_t breadth = depth < static_cast<int>(Breadth.size()) ? Breadth[depth] : 1;
        for (std::size_t k = 0; k < count && breadth > 0; ++k) {
            const auto [value, t3, t4] = links[k];
            // An edge the chain removed is not added again, nor one it added removed.
            if (chain_removed_.holds(t2, t3) || chain_added_.holds(t3, t4)) {
                continue;
            }
            --breadth;
            view_.move(t1, t2, t4, t3);
            chain_.push_back({t1, t2, t4, t3});
            const double removed_now = removed + cost(t3, t4);
            const double added_now = added + cost(t2, t3);
            const double closed = added_now + cost(t4, t1);
            if (gains(closed, removed_now)) {
                removed_ += removed_now;
                added_ += closed;
                return true;
            }
            chain_removed_.push(t3, t4);
            chain_added_.push(t2, t3);
            if (extend(t1, t4, 1, removed_now, added_now, depth + 1)) {
                return true;
            }
            chain_removed_.pop();
            chain_added_.pop();
            chain_.pop_back();
            view_.take_back();
        }
        return false;
    }

    // The last link of a chain, as extend makes the others: it can only close the tour, so the
    // one whose closed tour gains most, if that gains at all.
    bool close(int t1, int t2, int dir, double removed, double added) {
        const auto list = near(t2);
        const double* joins = near_cost_.data() + near_begin_[t2];
        int best_t3 = -1;
        int best_t4 = -1;
        double best = 0;
        for (std::size_t k = 0; k < list.size(); ++k) {
            const int t3 = list[k];
            const double joined = joins[k];
            if (!(added + joined < removed)) {
                break;
            }
            if (t3 == t1) {
                continue;
            }
            const int t4 = view_.next(t3, -dir);
            if (t4 == t2 || fixed(t3, t4) || chain_removed_.holds(t2, t3) ||
                chain_added_.holds(t3, t4)) {
                continue;
            }
            const double value = cost(t3, t4) - joined - cost(t4, t1);
            if (best_t3 < 0 || value > best) {
                best = value;
                best_t3 = t3;
                best_t4 = t4;
            }
        }
        if (best_t3 < 0) {
            return false;
        }
        const double removed_now = removed + cost(best_t3, best_t4);
        const double closed = added + cost(t2, best_t3) + cost(best_t4, t1);
        if (!gains(closed, removed_now)) {
            return false;
        }
        chain_.push_back({t1, t2, best_t4, best_t3});
        removed_ += removed_now;
        added_ += closed;
        return true;
    }

    // p a..b n ... q r in one direction becomes p n ... q a..b r, or q b..a r when turned.
    struct Insertion {
        double removed = 0;
        double added = 0;
        int p = 0, a = 0, b = 0, n = 0, q = 0, r = 0;
        bool turned = false;
        double gain() const { return removed - added; }
    };

    // Moves the segment of one to three nodes that begins at `a`, either way along the tour,
    // next to a node near one of its ends, turned round or not: the best such move.
    bool or_opt(int a) {
        Insertion best;
        const int longest = std::min(OrSegment, cycle_.size() - 3);
        for (const int dir : {1, -1}) {
            int b = a;
            for (int length = 1; length <= longest; ++length) {
                if (length > 1) {
                    b = cycle_.next(b, dir);
                }
                const int p = cycle_.next(a, -dir);
                const int n = cycle_.next(b, dir);
                if (fixed(p, a) || fixed(b, n)) {
                    continue;
                }
                const int middle = length == 3 ? cycle_.next(a, dir) : a;
                auto inside = [&](int v) { return v == a || v == b || v == middle; };
                const double out = cost(p, a) + cost(b, n);
                const double bridged = cost(p, n);
                // The edge that joins an end to a near node must cost less than taking the
                // segment out gains.
                const double taken_out = out - bridged;
                for (const int end : {a, b}) {
                    for (const int c : near(end)) {
                        if (!(cost(end, c) < taken_out)) {
                            break;
                        }
                        if (inside(c)) {
                            continue;
                        }
                        // c just before the end joined to it, or just after.
                        for (const bool before : {true, false}) {
                            const int q = before ? c : cycle_.next(c, -dir);
                            const int r = before ? cycle_.next(c, dir) : c;
                            if (inside(q) || inside(r) || fixed(q, r)) {
                                continue;
                            }
                            const bool turned = (end == b) == before;
                            const Insertion move{out + cost(q, r),
                                                 bridged + (turned ? cost(q, b) + cost(a, r)
                                                                   : cost(q, a) + cost(b, r)),
                                                 p,
                                                 a,
                                                 b,
                                                 n,
                                                 q,
                                                 r,
                                                 turned};
                            if (gains(move.added, move.removed) && move.gain() > best.gain()) {
                                best = move;
                            }
                        }
                    }
                }
            }
        }
        return best.gain() > 0 && insert(best);
    }

    bool insert(Insertion m) {
        removed_ += m.removed;
        added_ += m.added;
        if (m.r == m.p) {
            // Read the other way round, the segment goes just past its old neighbour.
            m = {m.removed, m.added, m.n, m.b, m.a, m.p, m.p, m.q, m.turned};
        }
        move(m.p, m.a, m.q, m.r);
        if (m.q != m.n) {
            move(m.p, m.q, m.n, m.b);
        }
        if (!m.turned && m.a != m.b) {
            move(m.q, m.b, m.a, m.r);
        }
        return true;
    }

    // Three short segments after the node that the k-th step of a golden-ratio sweep picks:
    // kicks spread evenly over the tour.
    bool double_bridge(int k) {
        const int n = cycle_.size();
        // A tenth of the tour at most: on a small board longer segments cost repairs and find
        // no more. A tiny one still gets up to three, or its few kicks would all be alike.
        const int longest = std::min(KickSegment, std::max((n - 2) / 10, std::min(3, (n - 2) / 3)));
        if (longest < 1) {
            return false; // three points and the start: no room for three segments
        }
        const double turn = std::fmod(0.6180339887498949 * k, 1.0);
        const int first = std::min(static_cast<int>(turn * n), n - 1);
        const int lengths[] = {1 + generator_.below(longest), 1 + generator_.below(longest),
                               1 + generator_.below(longest)};
        const int b = first + lengths[0];
        const int c = b + lengths[1];
        return bridge({first, b % n, c % n, (c + lengths[2]) % n});
    }

    // Four edges, each the longest of some drawn at random.
    bool long_double_bridge() {
        const int n = cycle_.size();
        std::array<int, 4> places{};
        for (int& place : places) {
            place = generator_.below(n);
            for (int draw = 1; draw < LongKickDraws; ++draw) {
                const int other = generator_.below(n);
                if (edge_cost(other) > edge_cost(place)) {
                    place = other;
                }
            }
        }
        std::sort(places.begin(), places.end());
        return bridge(places);
    }
    double edge_cost(int place) const {
        return cost(cycle_.at(place), cycle_.at(place + 1 == cycle_.size() ? 0 : place + 1));
    }

    // a B C D e becomes a D C B e, where the edges after the places `at` (in tour order, each
    // segment at least one node long) end B, C and D.
    bool bridge(std::array<int, 4> at) {
        const int n = cycle_.size();
        auto after = [&](int place) { return cycle_.at(place + 1 == n ? 0 : place + 1); };
        for (int i = 0; i < 4; ++i) {
            if (at[i] == at[(i + 1) % 4]) {
                return false;
            }
        }
        const int a = cycle_.at(at[0]);
        const int b1 = after(at[0]);
        const int b2 = cycle_.at(at[1]);
        const int c1 = after(at[1]);
        const int c2 = cycle_.at(at[2]);
        const int d1 = after(at[2]);
        const int d2 = cycle_.at(at[3]);
        const int e = after(at[3]);
        if (e == a || fixed(a, b1) || fixed(b2, c1) || fixed(c2, d1) || fixed(d2, e)) {
            return false;
        }
        removed_ += cost(a, b1) + cost(b2, c1) + cost(c2, d1) + cost(d2, e);
        added_ += cost(a, d1) + cost(d2, c1) + cost(c2, b1) + cost(b2, e);
        move(a, b1, d2, e);
        move(a, d2, d1, c2);
        move(d2, c2, c1, b2);
        move(c2, b2, b1, e);
        for (const int touched : {a, b1, b2, c1, c2, d1, d2, e}) {
            enqueue(touched);
        }
        return true;
    }

    bool free_end_;
    int start_;
    int end_;
    struct Place {
        double x;
        double y;
    };

    std::vector<Place> places_;
    // The near nodes of node v, nearest first: near_[near_begin_[v]] up to near_begin_[v + 1],
    // and what the edges to them cost.
    std::vector<int> near_;
    std::vector<int> near_begin_;
    std::vector<double> near_cost_;
    TourCycle cycle_;
    TourCycle saved_{{}};
    std::deque<int> queue_;
    std::vector<char> queued_;
    // The 2-opt moves made since the last kick, to take back where it did not pay.
    std::vector<std::array<int, 4>> journal_;
    bool keep_journal_ = false;
    Generator generator_;
    int kicks_ = 0;
    // The edges the moves since the last kick removed and added.
    double removed_ = 0;
    double added_ = 0;
    TourView<Links> view_{cycle_};
    std::vector<std::array<int, 4>> chain_;
    ChainEdges chain_removed_;
    ChainEdges chain_added_;
};

} // namespace

struct TourSearch::State {
    State(const std::vector<Hole>& points, Hole start, const std::vector<int>& order, PathEnd end)
        : search(points, start, order, end) {}
    Search search; // in place: it holds views of itself
};

TourSearch::TourSearch(const std::vector<Hole>& points, Hole start, const std::vector<int>& order,
                       PathEnd end)
    : points_(points), start_(start), state_(std::make_unique<State>(points, start, order, end)) {
    state_->search.descend();
}

TourSearch::~TourSearch() = default;

void TourSearch::kick(int kicks) {
    state_->search.kick(kicks);
}

std::vector<int> TourSearch::order() const {
    return state_->search.order();
}

double TourSearch::travel() const {
    double cost = 0;
    Hole at = start_;
    for (const int i : order()) {
        cost += move_cost(at, points_[i]);
        at = points_[i];
    }
    return cost;
}

} // namespace drillpath
