#include "drill_path.h"
#include "number_text.h"
#include "published_boards.h"
#include "run_fixture.h"
#include "shortest_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <ostream>

namespace drillpath {
namespace {

using testing::read_file;
using testing::RunTest;
using testing::write_file;

double tour_cost(const std::vector<Hole>& holes, const std::vector<int>& order, Hole start) {
    double cost = 0;
    Hole at = start;
    for (const int i : order) {
        cost += move_cost(at, holes[i]);
        at = holes[i];
    }
    return cost;
}

// Every hole once, and the holes of each place one after the other in their input order.
::testing::AssertionResult drills_each_hole_once(const std::vector<Hole>& holes,
                                                 const std::vector<int>& order) {
    if (order.size() != holes.size()) {
        return ::testing::AssertionFailure()
               << order.size() << " holes drilled of " << holes.size();
    }
    std::vector<int> visit(holes.size(), -1);
    for (std::size_t k = 0; k < order.size(); ++k) {
        const int i = order[k];
        if (i < 0 || static_cast<std::size_t>(i) >= holes.size() || visit[i] >= 0) {
            return ::testing::AssertionFailure() << "hole " << i << " again at visit " << k;
        }
        visit[i] = static_cast<int>(k);
    }
    // Per place: the visit of its first hole and the holes seen there so far.
    std::map<std::pair<float, float>, std::pair<int, int>> places;
    for (std::size_t i = 0; i < holes.size(); ++i) {
        auto& [first, seen] =
            places.try_emplace({holes[i].x, holes[i].y}, visit[i], 0).first->second;
        if (visit[i] != first + seen) {
            return ::testing::AssertionFailure()
                   << "hole " << i << " is not drilled right after the one before it at its place";
        }
        ++seen;
    }
    return ::testing::AssertionSuccess();
}

// The shortest travel over every order of a few holes.
double optimum(const std::vector<Hole>& holes, Hole start) {
    std::vector<int> order(holes.size());
    std::iota(order.begin(), order.end(), 0);
    double best = INFINITY;
    do {
        best = std::min(best, tour_cost(holes, order, start));
    } while (std::next_permutation(order.begin(), order.end()));
    return best;
}

struct SmallBoard {
    const char* name;
    std::vector<Hole> holes;
    Hole start;
};

void PrintTo(const SmallBoard& board, std::ostream* os) {
    *os << board.name;
}

const SmallBoard SmallBoards[] = {
    {"one_hole", {{5, 5}}, {0, 0}},
    {"a_line_from_one_end", {{3, 0}, {1, 0}, {4, 0}, {2, 0}}, {0, 0}},
    {"the_line_from_the_other_end", {{3, 0}, {1, 0}, {4, 0}, {2, 0}}, {5, 0}},
    {"a_line_from_inside", {{-3, 0}, {4, 0}, {-1, 0}, {2, 0}, {1, 0}}, {0, 0}},
    // Nearest neighbour improved by 2-opt and Or-opt stopped at 13 on this one (12 is best)
    // and at 19 on the next (17).
    {"where_2opt_and_oropt_stop_short", {{0, 5}, {0, 4}, {1, 5}, {4, 2}, {5, 5}, {1, 1}}, {0, 6}},
    {"where_2opt_and_oropt_stop_short_again",
     {{7, 4}, {5, 6}, {3, 4}, {0, 2}, {3, 0}, {5, 1}, {5, 3}},
     {0, 8}},
    {"nine_scattered",
     {{3.33f, 3.18f},
      {2.22f, 11.66f},
      {6.66f, 3.71f},
      {8.51f, 4.77f},
      {9.99f, 12.72f},
      {1.11f, 3.18f},
      {8.14f, 14.84f},
      {8.88f, 0.53f},
      {6.66f, 15.37f}},
     {21, 0}},
    {"holes_at_one_place", {{0, 0}, {9, 9}, {1, 1}, {9, 9}, {0, 0}, {5, 5}, {9, 9}}, {0, 0}},
};

class SmallBoardOrder : public ::testing::TestWithParam<SmallBoard> {};

TEST_P(SmallBoardOrder, IsTheShortestFromTheStart) {
    const auto& [name, holes, start] = GetParam();
    const auto order = shortest_order(holes, start);
    ASSERT_TRUE(drills_each_hole_once(holes, order));
    const double best = optimum(holes, start);
    EXPECT_NEAR(tour_cost(holes, order, start), best, 1e-9 * best);
    EXPECT_EQ(shortest_order(holes, start), order);
}

INSTANTIATE_TEST_SUITE_P(Boards, SmallBoardOrder, ::testing::ValuesIn(SmallBoards),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ShortestOrder, NoHolesNoOrder) {
    EXPECT_TRUE(shortest_order({}, {0, 0}).empty());
}

// Larger boards whose shortest travel is known, or at least what every order must keep to.
struct LargeBoard {
    const char* name;
    std::vector<Hole> holes;
    Hole start;
    double shortest; // 0 where not known
};

void PrintTo(const LargeBoard& board, std::ostream* os) {
    *os << board.name;
}

// Every place of a 30 × 30 grid, from its corner: 899 steps of at least one pitch each.
LargeBoard grid() {
    LargeBoard board{"grid", {}, {0, 29}, 899};
    for (int i = 0; i < 900; ++i) {
        board.holes.push_back(
            {static_cast<float>((i * 37) % 30), static_cast<float>((i * 37) / 30 % 30)});
    }
    return board;
}

// Holes on a line from its left end: the far end must be reached, and that is all.
LargeBoard line() {
    LargeBoard board{"line", {}, {0, 7}, 0};
    for (int i = 0; i < 500; ++i) {
        board.holes.push_back({static_cast<float>((i * 7919) % 1000) / 8, 7});
        board.shortest = std::max(board.shortest, static_cast<double>(board.holes.back().x));
    }
    return board;
}

// 2000 holes on 200 places, each place's holes far apart in the input.
LargeBoard repeated_places() {
    LargeBoard board{"repeated_places", {}, {0, 0}, 0};
    for (int i = 0; i < 2000; ++i) {
        const int place = (i * 37) % 200;
        board.holes.push_back({2.54f * static_cast<float>(place % 20), 1.27f * (place / 20)});
    }
    return board;
}

// Places a few float steps apart: differences at the edge of rounding.
LargeBoard rounding_noise() {
    LargeBoard board{"rounding_noise", {}, {1, 1}, 0};
    for (int i = 0; i < 1000; ++i) {
        float x = 1;
        float y = 1;
        for (int step = 0; step < (i * 13) % 40; ++step) {
            x = std::nextafter(x, 2.0f);
        }
        for (int step = 0; step < (i * 29) % 25; ++step) {
            y = std::nextafter(y, 2.0f);
        }
        board.holes.push_back({x, y});
    }
    return board;
}

// Far wider than high, near the float range.
LargeBoard huge_span() {
    LargeBoard board{"huge_span", {}, {0, 0}, 0};
    for (int i = 0; i < 1000; ++i) {
        const float side = i % 2 ? 3e37f : -3e37f;
        board.holes.push_back(
            {side * (static_cast<float>((i * 7919) % 1000) / 1000), static_cast<float>(i % 97)});
    }
    return board;
}

class LargeBoardOrder : public ::testing::TestWithParam<LargeBoard> {};

TEST_P(LargeBoardOrder, DrillsEveryHoleOnceTheSameWayEachTime) {
    const auto& [name, holes, start, shortest] = GetParam();
    const auto order = shortest_order(holes, start);
    ASSERT_TRUE(drills_each_hole_once(holes, order));
    EXPECT_EQ(shortest_order(holes, start), order);
    if (shortest > 0) {
        EXPECT_EQ(tour_cost(holes, order, start), shortest);
    }
}

INSTANTIATE_TEST_SUITE_P(Boards, LargeBoardOrder,
                         ::testing::Values(grid(), line(), repeated_places(), rounding_noise(),
                                           huge_span()),
                         [](const auto& info) { return std::string(info.param.name); });

// Scaled by a power of two every cost scales exactly, so the search must decide alike: no
// threshold of its own may depend on the unit.
TEST(ShortestOrder, IsTheSameInAnyUnit) {
    const LargeBoard board = repeated_places();
    const auto order = shortest_order(board.holes, board.start);
    for (const float scale : {0x1p-40f, 0x1p40f}) {
        std::vector<Hole> scaled = board.holes;
        for (Hole& h : scaled) {
            h = {h.x * scale, h.y * scale};
        }
        EXPECT_EQ(shortest_order(scaled, {board.start.x * scale, board.start.y * scale}), order)
            << scale;
    }
}

// Clustered holes like a real board: rows of pins and a few far-off mounting holes.
std::vector<Hole> board_like(int count) {
    std::vector<Hole> holes;
    for (int i = 0; i < count; ++i) {
        const int part = i / 16;
        const float x0 = static_cast<float>((part * 7919) % 230) + 10;
        const float y0 = static_cast<float>((part * 104729) % 150) + 10;
        holes.push_back({x0 + 2.54f * static_cast<float>(i % 8), y0 + 7.62f * ((i / 8) % 2)});
    }
    return holes;
}

TEST(ShortestOrder, TravelsLessThanTheSerpentineOnABoard) {
    const auto holes = board_like(2000);
    MainModule module;
    for (std::size_t i = 0; i < holes.size(); ++i) {
        module.HoleX[i + 1] = holes[i].x;
        module.HoleY[i + 1] = holes[i].y;
    }
    module.HoleCount = static_cast<std::int16_t>(holes.size());
    module.Sort_Holes();
    std::vector<Hole> serpentine;
    for (int i = 0; i < module.HoleCount; ++i) {
        serpentine.push_back({module.HoleX[i], module.HoleY[i]});
    }
    const Hole start{module.MinX, module.MaxY};
    const auto order = shortest_order(serpentine, start);
    ASSERT_TRUE(drills_each_hole_once(serpentine, order));
    std::vector<int> as_is(serpentine.size());
    std::iota(as_is.begin(), as_is.end(), 0);
    EXPECT_LT(tour_cost(serpentine, order, start), 0.5 * tour_cost(serpentine, as_is, start));
}

// The chosen order reaches the program: numbers, start point and the pane follow it, and the
// frame and snippets stay as they are.
TEST_F(RunTest, ShortestPathOrderRunsThroughTheProgram) {
    std::string list;
    for (int i = 0; i < 60; ++i) {
        list += "X" + std::to_string(100 * ((i * 7) % 12)) + "Y" + std::to_string(100 * (i % 5)) +
                "D1\r\n";
    }
    write_file("board.txt", list);
    ASSERT_FALSE(run());
    const std::string serpentine = output();
    const DrillPath serpentine_path = *module.LastPath;

    module.Order = DrillOrder::ShortestPath;
    ASSERT_FALSE(run());
    const std::string shortest = output();
    const DrillPath& path = *module.LastPath;
    EXPECT_LT(path.time_length, serpentine_path.time_length);
    EXPECT_EQ(path.frame, serpentine_path.frame);

    const auto frame_end = shortest.find("(Startpoint)");
    EXPECT_EQ(shortest.substr(0, frame_end), serpentine.substr(0, frame_end));
    const std::string first =
        "X" + float_text(path.holes[0].x) + " Y" + float_text(path.holes[0].y);
    EXPECT_NE(shortest.find("(Startpoint)\r\n" + first + "\r\nM0\r\n\r\n(Drill 1)\r\n" + first),
              std::string::npos);
    // The same holes, each with the drill block.
    auto hole_lines = [](const std::string& program) {
        std::vector<std::string> lines;
        for (auto at = program.find("(Drill "); at != std::string::npos;
             at = program.find("(Drill ", at + 1)) {
            const auto line = program.find("\r\n", at) + 2;
            lines.push_back(program.substr(line, program.find("\r\n", line) - line));
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    };
    EXPECT_EQ(hole_lines(shortest), hole_lines(serpentine));
    EXPECT_EQ(hole_lines(shortest).size(), 60u);
    EXPECT_TRUE(shortest.ends_with("G0 Z20\r\nM2\r\n"));
}

using testing::Board;

class PublishedBoard : public RunTest, public ::testing::WithParamInterface<Board> {};

TEST_P(PublishedBoard, ShortestPathIsAShorterTourOfTheSameHoles) {
    const auto boards =
        std::filesystem::path(DRILLPATH_SOURCE_DIR).parent_path() / "shared" / "boards";
    if (!std::filesystem::exists(boards)) {
        GTEST_SKIP() << "no published boards: " << boards << " is not beside the project";
    }
    std::filesystem::copy_file(boards / GetParam().file, "board.txt",
                               std::filesystem::copy_options::overwrite_existing);
    module.set_factor(0.001f);
    ASSERT_FALSE(run());
    const DrillPath serpentine = *module.LastPath;
    module.Order = DrillOrder::ShortestPath;
    ASSERT_FALSE(run());
    const DrillPath& shortest = *module.LastPath;
    ASSERT_EQ(shortest.holes.size(), GetParam().holes);

    auto sorted = [](std::vector<Hole> holes) {
        std::sort(holes.begin(), holes.end(),
                  [](Hole a, Hole b) { return std::pair(a.x, a.y) < std::pair(b.x, b.y); });
        return holes;
    };
    EXPECT_EQ(sorted(shortest.holes), sorted(serpentine.holes));
    EXPECT_EQ(shortest.start, shortest.holes.front());
    EXPECT_LT(shortest.time_length, serpentine.time_length);
    // The tour starts where the frame ends: its first move is the nearest hole or close to it.
    const Hole corner = shortest.frame[3];
    EXPECT_EQ(shortest.frame[3], (Hole{module.MinX, module.MaxY}));
    double nearest = INFINITY;
    for (const Hole& h : shortest.holes) {
        nearest = std::min(nearest, move_cost(corner, h));
    }
    EXPECT_LE(move_cost(corner, shortest.holes.front()), nearest + 5.0);
}

INSTANTIATE_TEST_SUITE_P(Boards, PublishedBoard, testing::PublishedBoards,
                         testing::board_test_name);

TEST(PathSvg, DrawsHolesInOrderTheFrameAndTheStart) {
    const DrillPath path = describe_path({{0, 0}, {10, 0}, {10, 5}}, 0, 10, 0, 5);
    const std::string svg = path_svg(path);
    // 800 pixels for the 10 wide board, 80 of margin, Y up.
    for (const char* drawn : {
             "<circle class=\"hole\" data-n=\"1\" cx=\"80.00\" cy=\"480.00\"",
             "<circle class=\"hole\" data-n=\"2\" cx=\"880.00\" cy=\"480.00\"",
             "<circle class=\"hole\" data-n=\"3\" cx=\"880.00\" cy=\"80.00\"",
             "<title>3: X10 Y5</title>",
             "<text class=\"number\" x=\"84.00\" y=\"476.00\">1</text>",
             "<rect class=\"frame\" x=\"80.00\" y=\"80.00\" width=\"800.00\" height=\"400.00\"",
             "points=\"80.00,480.00 880.00,480.00 880.00,80.00 80.00,80.00 80.00,480.00 "
             "80.00,480.00 "
             "880.00,480.00 880.00,80.00\"",
             "<circle class=\"start\" cx=\"80.00\" cy=\"480.00\"",
             "3 holes; travel 45.000 straight, 45.000 by the longer axis",
             ">X 0<",
             ">X 10<",
             ">Y 0<",
             ">Y 5<",
         }) {
        EXPECT_NE(svg.find(drawn), std::string::npos) << drawn;
    }
    const auto first = svg.find("data-n=\"1\"");
    EXPECT_LT(first, svg.find("data-n=\"2\""));
    EXPECT_LT(svg.find("data-n=\"2\""), svg.find("data-n=\"3\""));
}

TEST(PathSvg, CrowdedHolesGetNoNumbers) {
    const DrillPath path = describe_path({{0, 0}, {0.01f, 0}, {10, 10}}, 0, 10, 0, 10);
    const std::string svg = path_svg(path);
    EXPECT_EQ(svg.find(">1</text>"), std::string::npos);
    EXPECT_EQ(svg.find(">2</text>"), std::string::npos);
    EXPECT_NE(svg.find(">3</text>"), std::string::npos);
}

TEST_F(RunTest, FailedRunLeavesNoPath) {
    write_file("board.txt", "X1Y1D\r\n");
    ASSERT_FALSE(run());
    EXPECT_TRUE(module.LastPath.has_value());
    write_file("board.txt", "XY1D\r\n");
    ASSERT_TRUE(run());
    EXPECT_FALSE(module.LastPath.has_value());
    // Also when the name is refused before the run begins.
    write_file("board.txt", "X1Y1D\r\n");
    ASSERT_FALSE(run());
    module.texts.set(Text::InputFile, "a");
    ASSERT_TRUE(run());
    EXPECT_FALSE(module.LastPath.has_value());
}

} // namespace
} // namespace drillpath
