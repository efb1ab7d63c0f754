#pragma once

#include "common/hole.h"

#include <memory>
#include <vector>

namespace drillpath {

/// Where the path may end: anywhere, or at the last point of the tour it starts from.
enum class PathEnd { Free, Fixed };

/// Shortens the open tour `order` (indices into `points`, distinct places) from `start` in
/// move_cost: Lin–Kernighan and Or-opt moves on lists of near points until none gains, then on
/// request double bridges, local ones and now and then one of long edges anywhere, each followed
/// by the same moves and kept only where the tour got shorter. The same input and kicks give the
/// same tour on every machine.
class TourSearch {
  public:
    TourSearch(const std::vector<Hole>& points, Hole start, const std::vector<int>& order,
               PathEnd end);
    ~TourSearch();
    TourSearch(const TourSearch&) = delete;
    TourSearch& operator=(const TourSearch&) = delete;

    /// The next `kicks` kicks.
    void kick(int kicks);
    std::vector<int> order() const;
    double travel() const;

  private:
    struct State;
    const std::vector<Hole>& points_;
    Hole start_;
    std::unique_ptr<State> state_;
};

} // namespace drillpath
