#pragma once

#include <array>
#include <utility>
#include <vector>

namespace drillpath {

/// A tour as an array of nodes with each node's place in it. The only change is the 2-opt
/// move, which reverses whichever side of the cycle is shorter: both give the same cycle, so
/// callers name nodes, never directions.
class TourCycle {
  public:
    explicit TourCycle(std::vector<int> nodes) : nodes_(std::move(nodes)), place_(nodes_.size()) {
        for (int i = 0; i < size(); ++i) {
            place_[nodes_[i]] = i;
        }
    }

    int size() const { return static_cast<int>(nodes_.size()); }
    int at(int place) const { return nodes_[place]; }
    int place(int node) const { return place_[node]; }
    /// The neighbour of `node` one step forward (`dir` 1) or back (`dir` -1).
    int next(int node, int dir) const {
        int i = place_[node] + dir;
        i = i == size() ? 0 : i < 0 ? size() - 1 : i;
        return nodes_[i];
    }

    /// Replaces the edges (a, b) and (c, d) by (a, c) and (b, d), where b follows a and d
    /// follows c in the same direction. move(a, c, b, d) undoes it.
    void move(int a, int b, int c, int d) {
        if (next(a, 1) == b) {
            reverse(place_[b], place_[c]);
        } else {
            reverse(place_[a], place_[d]);
        }
    }

  private:
    // Places i to j going forward, or the rest of the cycle where that is shorter.
    void reverse(int i, int j) {
        const int n = size();
        int length = (j - i + n) % n + 1;
        if (2 * length > n) {
            const int rest_first = j + 1 == n ? 0 : j + 1;
            j = i == 0 ? n - 1 : i - 1;
            i = rest_first;
            length = n - length;
        }
        for (int k = 0; k < length / 2; ++k) {
            std::swap(nodes_[i], nodes_[j]);
            place_[nodes_[i]] = i;
            place_[nodes_[j]] = j;
            i = i + 1 == n ? 0 : i + 1;
            j = j == 0 ? n - 1 : j - 1;
        }
    }

    std::vector<int> nodes_;
    std::vector<int> place_;
};

/// The cycle as up to `Moves` 2-opt moves would leave it, while the cycle itself stays: each move
/// is a reflection of a stretch of places, so that a look-up costs a step per move, not a
/// reversal.
template <std::size_t Moves> class TourView {
  public:
    explicit TourView(const TourCycle& cycle) : cycle_(cycle) {}

    int next(int node, int dir) const {
        const int n = cycle_.size();
        int i = place(node) + dir;
        i = i == n ? 0 : i < 0 ? n - 1 : i;
        for (std::size_t k = count_; k > 0; --k) {
            i = reflected(i, reflections_[k - 1]);
        }
        return cycle_.at(i);
    }

    /// As TourCycle::move.
    void move(int a, int b, int c, int d) {
        const int n = cycle_.size();
        const bool forward = next(a, 1) == b;
        const int from = forward ? place(b) : place(a);
        const int to = forward ? place(c) : place(d);
        reflections_[count_++] = {from, (to - from + n) % n + 1};
    }
    void take_back() { --count_; }
    void clear() { count_ = 0; }

  private:
    struct Reflection {
        int first;
        int length;
    };

    int place(int node) const {
        int i = cycle_.place(node);
        for (std::size_t k = 0; k < count_; ++k) {
            i = reflected(i, reflections_[k]);
        }
        return i;
    }
    int reflected(int i, Reflection r) const {
        const int n = cycle_.size();
        int offset = i - r.first;
        offset += offset < 0 ? n : 0;
        if (offset >= r.length) {
            return i;
        }
        const int j = r.first + r.length - 1 - offset;
        return j >= n ? j - n : j;
    }

    const TourCycle& cycle_;
    std::array<Reflection, Moves> reflections_{};
    std::size_t count_ = 0;
};

} // namespace drillpath
