// For the benchmark only: reference travels for the drilling order that owe nothing to the
// shipped search. Iterated 2-opt and Or-opt on an array tour from a random tour, with random
// segment swaps kept where they and the moves after them leave the path no longer, restarted
// from another random tour (the next seed) once a run of kicks finds nothing shorter; the
// shortest path of all restarts. Slow, and meant to be: it runs for minutes. Its tour is its own
// array, not the search's cycle, so that no fault of the one can hide in the other.
//
//     reference_tour FILE SECONDS THREADS [TOUR]
//
// TOUR, where given, gets the shortest path: the holes' indices in the file, one a line.
#include "order/shortest_path.h"
#include "path_cases.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

using drillpath::Hole;

constexpr int Near = 12;
constexpr int LongestSegment = 3;
constexpr int LongestSwap = 50;

// The open path as a cycle through the start and an end node that costs nothing from a hole;
// the edge between them costs so little below nothing that no move takes it out.
class Problem {
  public:
    Problem(const std::vector<Hole>& holes, Hole start) : places_(holes) {
        places_.push_back(start);
        holes_ = static_cast<int>(holes.size());
        for (int v = 0; v < holes_ + 1; ++v) {
            std::vector<std::pair<double, int>> by_cost;
            for (int w = 0; w < holes_ + 1; ++w) {
                if (w != v) {
                    by_cost.push_back({cost(v, w), w});
                }
            }
            const auto kept = std::min<std::size_t>(Near, by_cost.size());
            std::partial_sort(by_cost.begin(), by_cost.begin() + static_cast<long>(kept),
                              by_cost.end());
            std::vector<int> list = {end()};
            for (std::size_t k = 0; k < kept; ++k) {
                list.push_back(by_cost[k].second);
            }
            near_.push_back(list);
        }
        near_.push_back({});
    }

    int nodes() const { return holes_ + 2; }
    int start() const { return holes_; }
    int end() const { return holes_ + 1; }
    const std::vector<int>& near(int v) const { return near_[v]; }
    double cost(int a, int b) const {
        if (a > b) {
            std::swap(a, b);
        }
        if (b == end()) {
            return a == start() ? -1e12 : 0.0;
        }
        return drillpath::move_cost(places_[a], places_[b]);
    }

  private:
    std::vector<Hole> places_;
    int holes_ = 0;
    std::vector<std::vector<int>> near_;
};

bool gains(double gain) {
    return gain > 1e-7;
}

class Search {
  public:
    Search(const Problem& problem, unsigned seed)
        : p_(problem), n_(problem.nodes()), tour_(n_), pos_(n_), queued_(n_, 0), random_(seed) {
        for (int i = 0; i < n_; ++i) {
            tour_[i] = i;
        }
        // start and end side by side, the holes in a random order after them
        std::shuffle(tour_.begin(), tour_.end() - 2, random_);
        for (int i = 0; i < n_; ++i) {
            pos_[tour_[i]] = i;
        }
        for (int v = 0; v < n_; ++v) {
            enqueue(v);
        }
        descend();
    }

    // The path's travel: the cycle without the edge from the start to the end.
    double length() const {
        double sum = 0;
        for (int i = 0; i < n_; ++i) {
            const double edge = p_.cost(tour_[i], tour_[(i + 1) % n_]);
            sum += edge < 0 ? 0 : edge;
        }
        return sum;
    }

    // Until `until`, or until `stall` kicks in a row have found nothing shorter.
    void iterate(std::chrono::steady_clock::time_point until, long stall) {
        double now = length();
        double best = now;
        for (long k = 0, last = 0; k - last < stall; ++k) {
            if (k % 256 == 0 && std::chrono::steady_clock::now() > until) {
                return;
            }
            if (now < best - 1e-7) {
                best = now;
                last = k;
            }
            journal_.clear();
            const double before = now;
            if (!swap_segments(now)) {
                continue;
            }
            descend(&now);
            if (now > before + 1e-7) {
                while (!journal_.empty()) {
                    undo();
                }
                now = before;
            }
        }
    }

  private:
    int succ(int v) const { return tour_[pos_[v] + 1 == n_ ? 0 : pos_[v] + 1]; }
    int pred(int v) const { return tour_[pos_[v] == 0 ? n_ - 1 : pos_[v] - 1]; }

    void enqueue(int v) {
        if (!queued_[v]) {
            queued_[v] = 1;
            queue_.push_back(v);
        }
    }

    // Places i to j going forward, as a cycle: reversing the other side gives the same cycle.
    void reverse_places(int i, int j) {
        int length = (j - i + n_) % n_ + 1;
        if (2 * length > n_) {
            const int rest = j + 1 == n_ ? 0 : j + 1;
            j = i == 0 ? n_ - 1 : i - 1;
            i = rest;
            length = n_ - length;
        }
        for (int k = 0; k < length / 2; ++k) {
            std::swap(tour_[i], tour_[j]);
            pos_[tour_[i]] = i;
            pos_[tour_[j]] = j;
            i = i + 1 == n_ ? 0 : i + 1;
            j = j == 0 ? n_ - 1 : j - 1;
        }
    }
    // Edges (a, b) and (c, d), b after a and d after c the same way round, become (a, c) and
    // (b, d); move(a, c, b, d) takes it back.
    void two_opt_move(int a, int b, int c, int d) {
        if (succ(a) == b) {
            reverse_places(pos_[b], pos_[c]);
        } else {
            reverse_places(pos_[a], pos_[d]);
        }
    }
    void move(int a, int b, int c, int d) {
        two_opt_move(a, b, c, d);
        journal_.push_back({a, b, c, d});
    }
    void undo() {
        const auto [a, b, c, d] = journal_.back();
        journal_.pop_back();
        two_opt_move(a, c, b, d);
    }

    void descend(double* length = nullptr) {
        while (!queue_.empty()) {
            const int v = queue_.back();
            queue_.pop_back();
            queued_[v] = 0;
            double gain = two_opt(v);
            if (!gains(gain)) {
                gain = or_opt(v);
            }
            if (gains(gain) && length) {
                *length -= gain;
            }
        }
    }

    void touched(std::initializer_list<int> nodes) {
        for (const int v : nodes) {
            enqueue(v);
        }
    }

    // The best 2-opt move that removes an edge of t1.
    double two_opt(int t1) {
        double best = 0;
        int best_t2 = -1, best_t3 = -1, best_dir = 0;
        for (const int dir : {1, -1}) {
            const int t2 = dir == 1 ? succ(t1) : pred(t1);
            const double d12 = p_.cost(t1, t2);
            for (const int t3 : p_.near(t2)) {
                const double g1 = d12 - p_.cost(t2, t3);
                if (g1 <= 0) {
                    break;
                }
                const int t4 = dir == 1 ? pred(t3) : succ(t3);
                if (t3 == t1 || t4 == t2 || t4 == t1) {
                    continue;
                }
                const double gain = g1 + p_.cost(t3, t4) - p_.cost(t4, t1);
                if (gain > best) {
                    best = gain;
                    best_t2 = t2;
                    best_t3 = t3;
                    best_dir = dir;
                }
            }
        }
        if (!gains(best)) {
            return 0;
        }
        const int t2 = best_t2, t3 = best_t3;
        const int t4 = best_dir == 1 ? pred(t3) : succ(t3);
        move(t1, t2, t4, t3);
        touched({t1, t2, t3, t4});
        return best;
    }

    // The best move of the one to three nodes from s1 forward between two nodes next to each
    // other, one of them near an end of the segment, either way round.
    double or_opt(int s1) {
        double best = 0;
        int b_s2 = -1, b_c = -1, b_d = -1;
        bool b_turned = false;
        int s2 = s1;
        for (int len = 1; len <= LongestSegment && len < n_ - 3; ++len) {
            if (len > 1) {
                s2 = succ(s2);
            }
            const int prev = pred(s1);
            const int next = succ(s2);
            const double out = p_.cost(prev, s1) + p_.cost(s2, next) - p_.cost(prev, next);
            if (out <= 0) {
                continue;
            }
            auto inside = [&](int v) {
                for (int w = s1;; w = succ(w)) {
                    if (w == v) {
                        return true;
                    }
                    if (w == s2) {
                        return false;
                    }
                }
            };
            for (const int end : {s1, s2}) {
                for (const int c : p_.near(end)) {
                    if (p_.cost(end, c) >= out) {
                        break;
                    }
                    if (inside(c)) {
                        continue;
                    }
                    for (const int d : {succ(c), pred(c)}) {
                        if (inside(d)) {
                            continue;
                        }
                        // c d in the tour becomes c end ... other d
                        const int other = end == s1 ? s2 : s1;
                        const double gain =
                            out + p_.cost(c, d) - p_.cost(c, end) - p_.cost(other, d);
                        if (gain > best) {
                            best = gain;
                            b_s2 = s2;
                            // the pair in the tour's own direction: first, then its successor
                            b_c = d == succ(c) ? c : d;
                            b_d = d == succ(c) ? d : c;
                            // forward order in the new tour: b_c, segment, b_d; turned where
                            // b_c joins s2
                            b_turned = (b_c == c) == (end == s2);
                        }
                    }
                }
            }
        }
        if (!gains(best)) {
            return 0;
        }
        move_segment(s1, b_s2, b_c, b_d, b_turned);
        return best;
    }

    // prev [s1..s2] next ... c d, forward, becomes prev next ... c [s1..s2] d, turned: c s2..s1 d;
    // where c d comes before the segment, the same read backward.
    void move_segment(int s1, int s2, int c, int d, bool turned) {
        int prev = pred(s1);
        int next = succ(s2);
        touched({prev, next, s1, s2, c, d});
        const int from_s1 = (pos_[c] - pos_[s1] + n_) % n_;
        const int len = (pos_[s2] - pos_[s1] + n_) % n_ + 1;
        if (from_s1 < len || d == prev) {
            std::swap(s1, s2);
            std::swap(prev, next);
            std::swap(c, d);
        }
        move(prev, s1, c, d); // prev c..next s2..s1 d
        if (c != next) {
            move(prev, c, next, s2); // prev next..c s2..s1 d
        }
        if (!turned) {
            move(c, s2, s1, d); // c s1..s2 d
        }
    }

    // a B C e becomes a C B e, B and C of random lengths after a random node, either or both
    // turned round.
    bool swap_segments(double& length) {
        std::uniform_int_distribution<int> place(0, n_ - 1);
        std::uniform_int_distribution<int> size(1, std::min(LongestSwap, (n_ - 2) / 3));
        std::uniform_int_distribution<int> turn(0, 3);
        const int i = place(random_);
        const int l1 = size(random_);
        const int l2 = size(random_);
        auto at = [&](int offset) { return tour_[(i + offset) % n_]; };
        const int a = at(0), b1 = at(1), b2 = at(l1), c1 = at(l1 + 1), c2 = at(l1 + l2),
                  e = at(l1 + l2 + 1);
        for (const int v : {a, b1, b2, c1, c2, e}) {
            if (v == p_.start() || v == p_.end()) {
                return false;
            }
        }
        length -= p_.cost(a, b1) + p_.cost(b2, c1) + p_.cost(c2, e);
        const int turned = turn(random_);
        move(a, b1, c2, e); // a c2..c1 b2..b1 e
        int c_first = c2, c_last = c1, b_first = b2, b_last = b1;
        if (turned & 1) {
            move(a, c2, c1, b2); // a c1..c2 b2..b1 e
            std::swap(c_first, c_last);
        }
        if (turned & 2) {
            move(c_last, b2, b1, e); // a C b1..b2 e
            std::swap(b_first, b_last);
        }
        length += p_.cost(a, c_first) + p_.cost(c_last, b_first) + p_.cost(b_last, e);
        touched({a, b1, b2, c1, c2, e});
        return true;
    }

  public:
    std::vector<int> path() const {
        // from the start away from the end
        std::vector<int> order;
        const int dir = succ(p_.start()) == p_.end() ? -1 : 1;
        for (int v = dir == 1 ? succ(p_.start()) : pred(p_.start()); v != p_.end();
             v = dir == 1 ? succ(v) : pred(v)) {
            order.push_back(v);
        }
        return order;
    }

  private:
    const Problem& p_;
    int n_;
    std::vector<int> tour_;
    std::vector<int> pos_;
    std::vector<char> queued_;
    std::vector<int> queue_;
    std::vector<std::array<int, 4>> journal_;
    std::mt19937_64 random_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: reference_tour FILE SECONDS THREADS [TOUR]\n");
        return 2;
    }
    const auto board = drillpath::bench::board_holes(argv[1]);
    if (!board) {
        std::fprintf(stderr, "reference_tour: cannot read %s\n", argv[1]);
        return 1;
    }
    const double seconds = std::atof(argv[2]);
    const int threads = std::atoi(argv[3]);
    const Problem problem(board->holes, board->start);
    const auto until = std::chrono::steady_clock::now() +
                       std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    const long stall = std::max<long>(100000, 200 * static_cast<long>(board->holes.size()));
    std::mutex lock;
    double best = INFINITY;
    int restarts = 0;
    std::vector<int> best_path;
    std::vector<std::thread> running;
    for (int thread = 0; thread < threads; ++thread) {
        running.emplace_back([&, thread] {
            for (unsigned seed = static_cast<unsigned>(thread) + 1;
                 std::chrono::steady_clock::now() < until; seed += static_cast<unsigned>(threads)) {
                Search search(problem, seed);
                search.iterate(until, stall);
                // measured again from the holes, as the benchmark measures
                double travel = 0;
                Hole at = board->start;
                for (const int i : search.path()) {
                    travel += drillpath::move_cost(at, board->holes[i]);
                    at = board->holes[i];
                }
                const std::lock_guard guard(lock);
                ++restarts;
                if (travel < best) {
                    best = travel;
                    best_path = search.path();
                    std::printf("seed %u: %.3f\n", seed, travel);
                    std::fflush(stdout);
                }
            }
        });
    }
    for (auto& t : running) {
        t.join();
    }
    std::printf("best %.3f of %d restarts\n", best, restarts);
    if (argc == 5) {
        std::FILE* out = std::fopen(argv[4], "w");
        for (const int i : best_path) {
            std::fprintf(out, "%d\n", i);
        }
        std::fclose(out);
    }
}
