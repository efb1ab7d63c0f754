// The place stage: which holes become references, and the fit to where they were measured.
#include "failure_of.h"
#include "place/board_fit.h"
#include "place/fit_check.h"
#include "place/reference_choice.h"
#include "place/reference_order.h"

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

// The references chosen at the default tolerance of 0.1, rigid.
std::vector<Reference> chosen(const std::vector<ListedHole>& holes, std::size_t count,
                              const std::string& file) {
    return chosen_references(holes, count, file, 0.1, false).references;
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
        bool told_apart; ///< no other order of them fits
    };
    // The rectangle's corners fit themselves half a turn round, and its hole inside makes no
    // stout set with three of them: they stay, told apart by the turn limit alone.
    for (const Case& c : {Case{rectangle, 2, {1, 3}, false}, Case{rectangle, 3, {1, 2, 3}, true},
                          Case{rectangle, 4, {1, 2, 3, 4}, false}, Case{slender, 2, {1, 3}, false},
                          Case{reversed, 2, {1, 3}, false}, Case{reversed, 3, {1, 2, 3}, true}}) {
        const ReferenceChoice choice = chosen_references(c.holes, c.count, "board.drl", 0.1, false);
        EXPECT_EQ(lines_of(choice.references), c.lines) << c.count << " references";
        EXPECT_EQ(choice.told_apart, c.told_apart) << c.count << " references";
    }
    const auto failure = testing::failure_of([&] { chosen(slender, 3, "board.drl"); });
    ASSERT_TRUE(failure);
    EXPECT_NE(std::string(failure->what()).find("near a line"), std::string::npos);
    EXPECT_TRUE(testing::failure_of([&] { chosen(holes_at({{1, 1}, {1, 1}}), 2, "board.drl"); }));
}

std::vector<Point> points_of(const std::vector<Reference>& references) {
    std::vector<Point> points;
    for (const Reference& ref : references) {
        points.push_back({ref.placed.x, ref.placed.y});
    }
    return points;
}

// A set that fits itself in another order hides references measured in it: the choice avoids
// one where the holes allow, and says where they do not.
TEST(ReferenceChoice, NoOtherOrderFitsWhereTheHolesAllow) {
    const std::vector<Hole> square = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
    auto inside = square;
    inside.push_back({12, 28});
    // Nearly equilateral: the other orders fit within twice the tolerance.
    const std::vector<Hole> triangle = {{0, 0}, {40, 0}, {20, 34.69f}};
    struct Case {
        std::vector<Hole> places;
        std::size_t count;
        bool told_apart;
    };
    for (const Case& c : {Case{square, 4, false}, Case{inside, 4, true}, Case{inside, 3, true},
                          Case{triangle, 3, false}, Case{square, 2, false}}) {
        const ReferenceChoice choice =
            chosen_references(holes_at(c.places), c.count, "board.drl", 0.1, false);
        EXPECT_EQ(choice.references.size(), c.count);
        EXPECT_EQ(choice.told_apart, c.told_apart) << c.places.size() << " holes, " << c.count;
        if (c.told_apart) {
            EXPECT_TRUE(orders_alike(points_of(choice.references), false, 0.2).empty());
        }
    }
    // The square's corners and the hole inside: one corner gives way to it.
    const auto four = chosen(holes_at(inside), 4, "board.drl");
    EXPECT_EQ(four.back().line, 5u);
}

TEST(ReferenceChoice, PlatedHolesFirst) {
    // Unplated mounting holes at the corners, plated ones a little within.
    auto holes = holes_at({{0, 0}, {100, 0}, {100, 60}, {0, 60}, {5, 6}, {95, 4}, {93, 57}});
    for (std::size_t i = 0; i < holes.size(); ++i) {
        holes[i].plating = i < 4 ? Plating::NonPlated : Plating::Plated;
    }
    auto one_plated = holes;
    for (std::size_t i = 5; i < one_plated.size(); ++i) {
        one_plated[i].plating = Plating::NonPlated;
    }
    struct Case {
        std::vector<ListedHole> holes;
        std::vector<std::size_t> lines;
        ChoicePool pool;
    };
    for (const Case& c :
         {Case{holes, {5, 6, 7}, ChoicePool::Plated},
          Case{one_plated, {1, 2, 3}, ChoicePool::AllHoles},
          Case{holes_at({{0, 0}, {100, 0}, {100, 60}}), {1, 2, 3}, ChoicePool::PlatingUnknown}}) {
        const ReferenceChoice choice = chosen_references(c.holes, 3, "board.drl", 0.1, false);
        EXPECT_EQ(lines_of(choice.references), c.lines);
        EXPECT_EQ(choice.pool, c.pool);
    }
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
        const auto pair = chosen(holes_at(places), 2, "board.drl");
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
    const auto pair = chosen(holes, 2, "ring.drl");
    EXPECT_NEAR(
        std::hypot(pair[0].placed.x - pair[1].placed.x, pair[0].placed.y - pair[1].placed.y), 100,
        1e-4);
    const auto four = chosen(holes, 4, "ring.drl");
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

// `points` turned by `degrees` about the origin and moved by `by`.
std::vector<Point> turned(const std::vector<Point>& points, double degrees, Point by) {
    const double a = degrees * std::numbers::pi / 180;
    std::vector<Point> out;
    for (const Point& p : points) {
        out.push_back({std::cos(a) * p.x - std::sin(a) * p.y + by.x,
                       std::sin(a) * p.x + std::cos(a) * p.y + by.y});
    }
    return out;
}

TEST(BoardFit, TheChecksSayWhatWentWrong) {
    const std::vector<Point> pair = {{0, 0}, {80, 0}};
    const std::vector<Point> three = {{0, 0}, {80, 0}, {80, 50}};
    const std::vector<Point> rectangle = {{0, 0}, {80, 0}, {80, 50}, {0, 50}};
    const std::vector<Point> four = {{0, 0}, {80, 0}, {75, 50}, {0, 40}};
    struct Case {
        std::vector<Point> file;
        std::vector<Point> measured;
        bool scale;
        const char* says; ///< empty where the fit passes
        double max_turn = DefaultMaxTurn;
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
             // Stored the wrong way round: half a turn in their order, none in the other.
             Case{pair,
                  {{85, 5}, {5, 5}},
                  false,
                  "the positions fit the references taken as R2, R1, turned 0.00°: measure each "
                  "reference over its own hole, R1 first"},
             Case{pair,
                  {{85, 5}, {5, 5}},
                  false,
                  "as well as in their own order: these references are alike by their distances "
                  "and the turn limit of ±180° cannot tell which is which",
                  180},
             Case{three,
                  {{0, 0}, {80, 0}, {80, 50.6}},
                  false,
                  "R3 lies 0.60 mm from where the other references put it (tolerance 0.10 mm)"},
             Case{three, {{0.6, 0}, {80, 0}, {80, 50}}, false, "R1 lies 0.60 mm"},
             Case{three, {{80, 0}, {0, 0}, {0, 50}}, false, "one of R1–R3 lies up to 51.44 mm"},
             Case{three, {{80, 0}, {0, 0}, {0, 50}}, false, "or a mirrored board (--mirror)"},
             Case{four, turned(four, 3, {10, 20}), false, ""},
             Case{four, turned(four, 15, {10, 20}), false,
                  "the fitted turn of 15.00° is beyond ±10°: the references taken in another "
                  "order, or a board turned further on the bed (--align-max-turn)"},
             Case{four, turned(four, 15, {10, 20}), false, "", 20},
             Case{four, turned(four, -15, {10, 20}), true, "the fitted turn of -15.00°"},
             // A rectangle's corners taken round from the other corner: every residual nil.
             Case{rectangle, turned(rectangle, 180, {90, 60}), false,
                  "taken as R3, R4, R1, R2, turned 0.00°"},
         }) {
        const auto fit = fit_board(c.file, c.measured, c.scale);
        const auto failure = testing::failure_of([&] {
            check_fit(fit, c.file, c.measured, {c.scale, 0.1, c.max_turn}, LengthUnit::Millimetre);
        });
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
