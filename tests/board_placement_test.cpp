// The place stage: which holes become references, and the fit to where they were measured.
#include "failure_of.h"
#include "place/board_fit.h"
#include "place/reference_choice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

namespace drillpath {
namespace {

// Holes on lines 1, 2, … in order.
std::vector<ListedHole> holes_at(const std::vector<Hole>& places) {
    std::vector<ListedHole> holes;
    for (const Hole& at : places) {
        holes.push_back({at, holes.size() + 1, 1});
    }
    return holes;
}

std::vector<std::size_t> lines_of(const std::vector<Reference>& references) {
    std::vector<std::size_t> lines;
    for (const Reference& ref : references) {
        lines.push_back(ref.line);
    }
    return lines;
}

TEST(ReferenceChoice, FarApartAndTheEarlierLinesOnTies) {
    // A rectangle with a hole inside; line 6 lies where line 1 does.
    const auto rectangle = holes_at({{0, 0}, {10, 0}, {10, 5}, {0, 5}, {5, 2}, {0, 0}});
    // A reader may list holes out of line order: by tool, say.
    auto reversed = holes_at({{0, 0}, {10, 0}, {10, 5}, {0, 5}});
    for (ListedHole& hole : reversed) {
        hole.line = 5 - hole.line;
    }
    // Along a line with a bump too small for a stout triangle.
    const auto slender = holes_at({{0, 0}, {50, 0}, {100, 0}, {50, 3}});
    struct Case {
        const std::vector<ListedHole>& holes;
        std::size_t count;
        std::vector<std::size_t> lines;
    };
    for (const Case& c : {Case{rectangle, 2, {1, 3}}, Case{rectangle, 3, {1, 2, 3}},
                          Case{rectangle, 4, {1, 2, 3, 4}}, Case{slender, 2, {1, 3}},
                          Case{reversed, 2, {1, 3}}, Case{reversed, 3, {1, 2, 3}}}) {
        EXPECT_EQ(lines_of(chosen_references(c.holes, c.count, "board.drl")), c.lines)
            << c.count << " references";
    }
    const auto failure = testing::failure_of([&] { chosen_references(slender, 3, "board.drl"); });
    ASSERT_TRUE(failure);
    EXPECT_NE(std::string(failure->what()).find("near a line"), std::string::npos);
    EXPECT_TRUE(testing::failure_of([&] {
        chosen_references(holes_at({{1, 1}, {1, 1}}), 2, "board.drl");
    }));
}

// The farthest pair from the hull is the farthest of all pairs.
TEST(ReferenceChoice, FarthestPairAsEveryPairWouldFindIt) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> place(-100, 100);
    for (int board = 0; board < 20; ++board) {
        std::vector<Hole> places(200);
        for (Hole& h : places) {
            h = {place(random), place(random)};
        }
        double farthest = 0;
        for (const Hole& a : places) {
            for (const Hole& b : places) {
                farthest = std::max(farthest, std::hypot(double(a.x) - b.x, double(a.y) - b.y));
            }
        }
        const auto pair = chosen_references(holes_at(places), 2, "board.drl");
        EXPECT_DOUBLE_EQ(std::hypot(double(pair[0].placed.x) - pair[1].placed.x,
                                    double(pair[0].placed.y) - pair[1].placed.y),
                         farthest)
            << "board " << board;
    }
}

// Every hole on the hull: a ring of 9998 holes.
TEST(ReferenceChoice, AWholeRingOfHoles) {
    std::vector<Hole> ring;
    for (int i = 0; i < 9998; ++i) {
        const double angle = 2 * std::numbers::pi * i / 9998;
        ring.push_back(
            {static_cast<float>(50 * std::cos(angle)), static_cast<float>(50 * std::sin(angle))});
    }
    const auto holes = holes_at(ring);
    const auto pair = chosen_references(holes, 2, "ring.drl");
    EXPECT_NEAR(
        std::hypot(pair[0].placed.x - pair[1].placed.x, pair[0].placed.y - pair[1].placed.y), 100,
        1e-4);
    const auto four = chosen_references(holes, 4, "ring.drl");
    double spread = 0;
    for (const Reference& ref : four) {
        spread += ref.placed.x * ref.placed.x + ref.placed.y * ref.placed.y;
    }
    EXPECT_NEAR(spread, 4 * 2500, 1); // four holes on the ring, about its centre
}

TEST(ReferenceChoice, NamedByLine) {
    auto holes = holes_at({{20, 5}, {0, 0}, {10, 0}, {10, 5}});
    holes[0].line = 3; // line 3 places two holes, listed apart
    holes[1].line = 1;
    holes[2].line = 2;
    holes[3].line = 3;
    struct Case {
        std::vector<std::string> names;
        std::vector<Hole> places; ///< empty where they are refused
        const char* says;
    };
    for (const Case& c : {
             Case{{"1", "board.drl:2"}, {{0, 0}, {10, 0}}, ""},
             Case{{"boards/board.drl:1", "2"}, {{0, 0}, {10, 0}}, ""},
             Case{{"3#2", "3#1"}, {{10, 5}, {20, 5}}, ""},
             Case{{"3", "1"}, {}, "boards/board.drl line 3 places 2 holes: name one as 3#k"},
             Case{{"3#3", "1"}, {}, "places only 2 holes"},
             Case{{"9", "1"}, {}, "boards/board.drl line 9 places no hole"},
             Case{{"other.drl:1", "2"}, {}, "names no line of boards/board.drl"},
             Case{{"1x", "2"}, {}, "names no line of boards/board.drl"},
             Case{{"1", "1"}, {}, "lies where R1 lies"},
         }) {
        const auto failure = testing::failure_of([&] {
            const auto refs = named_references(holes, c.names, {"boards/board.drl"});
            ASSERT_EQ(refs.size(), c.places.size());
            for (std::size_t i = 0; i < refs.size(); ++i) {
                EXPECT_EQ(refs[i].placed, c.places[i]) << c.names[i];
            }
        });
        if (c.places.empty()) {
            ASSERT_TRUE(failure) << c.says;
            EXPECT_NE(std::string(failure->what()).find(c.says), std::string::npos)
                << failure->what();
        } else {
            EXPECT_FALSE(failure) << failure->what();
        }
    }
}

std::vector<Point> moved(const std::vector<Point>& points, double degrees, double scale, Point by) {
    const double turn = degrees * std::numbers::pi / 180;
    std::vector<Point> out;
    for (const Point& p : points) {
        out.push_back({scale * (std::cos(turn) * p.x - std::sin(turn) * p.y) + by.x,
                       scale * (std::sin(turn) * p.x + std::cos(turn) * p.y) + by.y});
    }
    return out;
}

// Turn, scale and move found exactly, far from the origin too, where a scale fitted apart from
// the move would be biased.
TEST(BoardFit, FindsTurnScaleAndMoveTogether) {
    const std::vector<Point> far = {
        {178.3, -128.27}, {278.3, -128.27}, {278.3, -60.2}, {178.3, -60.2}};
    for (const std::size_t count : {2u, 3u, 4u}) {
        const std::vector<Point> file(far.begin(), far.begin() + static_cast<long>(count));
        for (const double scale : {1.0, 0.997}) {
            const auto fit = fit_board(file, moved(file, -3.7, scale, {12.3, -7.9}), scale != 1);
            EXPECT_NEAR(fit.angle, -3.7, 1e-9);
            EXPECT_NEAR(fit.scale, scale, 1e-12);
            EXPECT_NEAR(fit.dx, 12.3, 1e-9);
            EXPECT_NEAR(fit.dy, -7.9, 1e-9);
            for (const double residual : fit.residuals) {
                EXPECT_LT(residual, 1e-9);
            }
        }
    }
}

// The error figure of the report is what noisy measurements leave at that distance.
TEST(BoardFit, ErrorFigureMatchesNoisyMeasurements) {
    const std::vector<Point> file = {{0, 0}, {80, 0}, {80, 50}, {0, 50}};
    const Point centre = centre_of(file);
    const Point far{centre.x + 120, centre.y + 30};
    const double r = std::hypot(far.x - centre.x, far.y - centre.y);
    std::mt19937 random(11);
    std::normal_distribution<double> noise(0, 0.05);
    for (const bool with_scale : {false, true}) {
        double sum = 0;
        constexpr int Trials = 4000;
        for (int t = 0; t < Trials; ++t) {
            auto measured = file;
            for (Point& p : measured) {
                p.x += noise(random);
                p.y += noise(random);
            }
            const Point at = fitted(fit_board(file, measured, with_scale), far);
            sum += (at.x - far.x) * (at.x - far.x) + (at.y - far.y) * (at.y - far.y);
        }
        EXPECT_NEAR(std::sqrt(sum / Trials), error_at(file, r, 0.05, with_scale),
                    0.04 * error_at(file, r, 0.05, with_scale))
            << (with_scale ? "with scale" : "rigid");
    }
}

TEST(BoardFit, TheBlunderCheckNamesTheReference) {
    const std::vector<Point> pair = {{0, 0}, {80, 0}};
    const std::vector<Point> three = {{0, 0}, {80, 0}, {80, 50}};
    struct Case {
        std::vector<Point> file;
        std::vector<Point> measured;
        bool scale;
        const char* says; ///< empty where the fit passes
    };
    for (const Case& c : {
             Case{pair,
                  {{5, 5}, {86.37, 5}},
                  false,
                  "R2 is 1.37 mm farther from R1 than in the file's 80.00 mm: another hole, "
                  "or a scale (--align-scale)"},
             Case{pair, {{5, 5}, {84.5, 5}}, false, "R2 is 0.50 mm nearer to R1"},
             Case{pair, {{5, 5}, {85.05, 5}}, false, ""},
             Case{pair, {{5, 5}, {85.6, 5}}, true, ""},
             Case{pair, {{5, 5}, {86, 5}}, true, "the fitted scale 1.01250 is beyond the ±1 %"},
             Case{three, {{0, 0}, {80, 0}, {80, 50.6}}, false, "R3 lies 0."},
             Case{three, {{80, 0}, {0, 0}, {0, 50}}, false, "or a mirrored board (--mirror)"},
         }) {
        const auto fit = fit_board(c.file, c.measured, c.scale);
        const auto failure = testing::failure_of(
            [&] { check_fit(fit, c.file, c.measured, c.scale, 0.1, LengthUnit::Millimetre); });
        if (*c.says == '\0') {
            EXPECT_FALSE(failure) << failure->what();
        } else {
            ASSERT_TRUE(failure) << c.says;
            EXPECT_NE(std::string(failure->what()).find(c.says), std::string::npos)
                << failure->what();
        }
    }
}

} // namespace
} // namespace drillpath
