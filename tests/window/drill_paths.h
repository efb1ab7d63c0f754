#pragma once

// Drilling paths made up for the preview tests, without a run.

#include "describe/describe_path.h"

#include <QColor>
#include <QImage>
#include <QPointF>

#include <algorithm>
#include <cstdlib>
#include <vector>

/// The path through `holes`, in their order, inside their own extents.
inline drillpath::DrillPath path_through(const std::vector<drillpath::Hole>& holes) {
    return drillpath::describe_path(holes);
}

/// The most holes a run takes, 2.5 apart in 100 columns drilled up and down: at the fitted
/// scale its dots touch.
inline std::vector<drillpath::Hole> crowded_board() {
    std::vector<drillpath::Hole> holes;
    for (int i = 0; i < 9998; ++i) {
        const int column = i / 100;
        const int row = column % 2 == 0 ? i % 100 : 99 - i % 100;
        holes.push_back({2.5f * float(column), 2.5f * float(row)});
    }
    return holes;
}

/// Two drilled holes, then a mill 2 wide cutting a slot from (4,2) to (10,2), a circle of
/// radius 2 about (17,6) clockwise from (15,6), a quarter circle about (2,8) counterclockwise
/// from (4,8) to (2,10), and a plunge alone at (12,8); framed over the cuts, as a run frames
/// them.
inline drillpath::DrillPath milled_board() {
    using namespace drillpath;
    std::vector<Cut> cuts = {{{{4, 2}, {line_to({10, 2})}}, 2},
                             {{{15, 6}, {arc_to({15, 6}, {2, 0}, true)}}, 2},
                             {{{4, 8}, {arc_to({2, 10}, {-2, 0}, false)}}, 2},
                             {{{12, 8}, {}}, 2}};
    DrillPath path = describe_path({{0, 0}, {20, 0}, {4, 2}, {15, 6}, {4, 8}, {12, 8}});
    path.groups = {{2, 0.8, "T1"}, {4, 2, "T2", 0, true}};
    path.cuts = std::move(cuts);
    path.unit = "mm";
    return framed_over_cuts(std::move(path));
}

/// How the cuts of group `group` look on white: its colour at the Preview's 0.35 opacity.
inline QColor swept_colour(std::size_t group) {
    QColor swept(QString::fromLatin1(drillpath::group_colour(group)));
    swept.setRgbF(1 - 0.35f * (1 - swept.redF()), 1 - 0.35f * (1 - swept.greenF()),
                  1 - 0.35f * (1 - swept.blueF()));
    return swept;
}

/// Whether `picture` shows `colour` at `at`, within 3 in each channel.
inline bool shows(const QImage& picture, QPointF at, const QColor& colour) {
    const QColor drawn = picture.pixelColor(at.toPoint());
    return std::max({std::abs(drawn.red() - colour.red()), std::abs(drawn.green() - colour.green()),
                     std::abs(drawn.blue() - colour.blue())}) <= 3;
}
