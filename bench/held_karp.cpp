#include "held_karp.h"

#include "order/shortest_path.h"
#include "order/tour_grid.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <tuple>
#include <utility>

namespace drillpath::bench {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

// The path becomes a cycle through one more node, joined to the start by an edge every tour
// holds and to every hole at no cost. Its 1-tree: a spanning tree of the holes and the start
// (the last node), that edge, and the cheapest edge from the added node to a hole.
struct OneTree {
    double weight = 0; // the penalties taken out again
    std::vector<int> degree;
};

double penalised(const std::vector<Hole>& nodes, const std::vector<double>& penalty, int a, int b) {
    return move_cost(nodes[a], nodes[b]) + penalty[a] + penalty[b];
}

// Adds the start's edge and the added node's cheapest edge to a spanning tree.
OneTree close_tree(double tree_weight, std::vector<int> degree,
                   const std::vector<double>& penalty) {
    const std::size_t start = penalty.size() - 1;
    const auto cheapest = static_cast<std::size_t>(
        std::min_element(penalty.begin(), penalty.end() - 1) - penalty.begin());
    ++degree[start];
    ++degree[cheapest];
    double weight = tree_weight + penalty[start] + penalty[cheapest];
    for (const double p : penalty) {
        weight -= 2 * p;
    }
    return {weight, std::move(degree)};
}

// Prim over the complete graph, O(n²): the nodes not yet joined are kept packed, with what
// the inner loop reads beside them.
OneTree dense_one_tree(const std::vector<Hole>& nodes, const std::vector<double>& penalty) {
    struct Left {
        double x, y, penalty, key;
        int node, parent;
    };
    const int count = static_cast<int>(nodes.size());
    std::vector<Left> left;
    left.reserve(nodes.size());
    for (int i = 0; i < count - 1; ++i) {
        left.push_back({nodes[i].x, nodes[i].y, penalty[i], Infinity, i, -1});
    }
    std::vector<int> degree(count, 0);
    double weight = 0;
    Left at{nodes.back().x, nodes.back().y, penalty.back(), 0, count - 1, -1};
    while (!left.empty()) {
        std::size_t nearest = 0;
        double nearest_key = Infinity;
        for (std::size_t k = 0; k < left.size(); ++k) {
            Left& j = left[k];
            const double c =
                std::max(std::fabs(at.x - j.x), std::fabs(at.y - j.y)) + at.penalty + j.penalty;
            if (c < j.key) {
                j.key = c;
                j.parent = at.node;
            }
            if (j.key < nearest_key) {
                nearest_key = j.key;
                nearest = k;
            }
        }
        at = left[nearest];
        left[nearest] = left.back();
        left.pop_back();
        weight += at.key;
        ++degree[at.node];
        ++degree[at.parent];
    }
    return close_tree(weight, std::move(degree), penalty);
}

// Prim over a sparse connected graph, for the many steps of the ascent.
OneTree sparse_one_tree(const std::vector<Hole>& nodes, const std::vector<std::vector<int>>& graph,
                        const std::vector<double>& penalty) {
    const int count = static_cast<int>(nodes.size());
    std::vector<char> joined(count, 0);
    std::vector<int> degree(count, 0);
    using Entry = std::tuple<double, int, int>; // cost, node, from
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> frontier;
    frontier.emplace(0.0, count - 1, -1);
    double weight = 0;
    while (!frontier.empty()) {
        const auto [c, at, from] = frontier.top();
        frontier.pop();
        if (joined[at]) {
            continue;
        }
        joined[at] = 1;
        weight += c;
        if (from >= 0) {
            ++degree[at];
            ++degree[from];
        }
        for (const int j : graph[at]) {
            if (!joined[j]) {
                frontier.emplace(penalised(nodes, penalty, at, j), j, at);
            }
        }
    }
    return close_tree(weight, std::move(degree), penalty);
}

// The 16 nearest of every node, both ways, and the edges of the plain spanning tree, which
// keep far clusters joined.
std::vector<std::vector<int>> sparse_graph(const std::vector<Hole>& nodes) {
    const int count = static_cast<int>(nodes.size());
    const std::vector<std::vector<int>> near = neighbour_lists(nodes, 16);
    std::vector<std::vector<int>> graph = near;
    for (int i = 0; i < count; ++i) {
        for (const int j : near[i]) {
            graph[j].push_back(i);
        }
    }
    // The plain tree again, for its edges.
    std::vector<double> key(count, Infinity);
    std::vector<int> parent(count, -1);
    std::vector<char> joined(count, 0);
    int at = count - 1;
    for (int step = 1; step < count; ++step) {
        joined[at] = 1;
        int next = -1;
        for (int j = 0; j < count; ++j) {
            if (joined[j]) {
                continue;
            }
            const double c = move_cost(nodes[at], nodes[j]);
            if (c < key[j]) {
                key[j] = c;
                parent[j] = at;
            }
            if (next < 0 || key[j] < key[next]) {
                next = j;
            }
        }
        at = next;
        graph[at].push_back(parent[at]);
        graph[parent[at]].push_back(at);
    }
    for (auto& list : graph) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    return graph;
}

// Subgradient steps from `penalty` (Polyak steps towards `upper`, halved after `patience`
// steps without a better tree); leaves the best penalties in `penalty` and gives that bound.
template <typename Tree>
double ascend(std::vector<double>& penalty, double upper, double scale, int patience, int steps,
              Tree tree_of) {
    std::vector<double> best_penalty = penalty;
    double best = -Infinity;
    int since_better = 0;
    for (int step = 0; step < steps && scale > 1e-4; ++step) {
        const OneTree tree = tree_of(penalty);
        if (tree.weight > best) {
            best = tree.weight;
            best_penalty = penalty;
            since_better = 0;
        } else if (++since_better >= patience) {
            scale /= 2;
            since_better = 0;
        }
        double norm = 0;
        for (const int d : tree.degree) {
            norm += (d - 2) * (d - 2);
        }
        if (norm == 0) {
            break; // the 1-tree is a tour: nothing to raise
        }
        const double length = scale * std::max(upper - tree.weight, 1e-9 * upper) / norm;
        for (std::size_t i = 0; i < penalty.size(); ++i) {
            penalty[i] += length * (tree.degree[i] - 2);
        }
    }
    penalty = best_penalty;
    return best;
}

} // namespace

double held_karp_bound(std::vector<Hole> nodes, Hole start, double upper) {
    if (nodes.empty()) {
        return 0;
    }
    nodes.push_back(start);
    std::vector<double> penalty(nodes.size(), 0.0);
    const auto graph = sparse_graph(nodes);
    ascend(penalty, upper, 1.0, 50, 20000,
           [&](const std::vector<double>& p) { return sparse_one_tree(nodes, graph, p); });
    // Only trees over every edge bound the path; a few more steps there settle what the
    // sparse graph left out.
    return ascend(penalty, upper, 0.05, 5, 20,
                  [&](const std::vector<double>& p) { return dense_one_tree(nodes, p); });
}

} // namespace drillpath::bench
