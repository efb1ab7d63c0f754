#pragma once

namespace drillpath {

/// A position in the program's unit (or the drill file's, before it is placed), computed
/// without rounding to float.
struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

} // namespace drillpath
