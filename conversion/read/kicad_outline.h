#pragma once
// A board's outline, from its drawings on the Edge.Cuts layer: their box and their lines.

#include "read/kicad_board.h"
#include "read/kicad_geometry.h"
#include "read/kicad_sexpr.h"

#include <optional>
#include <string>
#include <vector>

namespace drillpath {

/// Whether `item` is a drawing (gr_line, fp_arc, …) on Edge.Cuts.
bool on_edge_cuts(const Sexpr& item);

/// Takes the drawings in turn, each as its footprint places it, and gives their box and each
/// drawing as a line of points, its curves as chords.
class OutlineReader {
  public:
    explicit OutlineReader(const std::string& name) : name_(name) {}

    void add(const Sexpr& drawing, const Placing& placing);
    std::optional<OutlineBox> box() const { return box_; }
    const std::vector<std::vector<Point>>& drawings() const { return drawings_; }

  private:
    Point local(const Sexpr& drawing, std::string_view child) const;
    Point point(const Sexpr& drawing, std::string_view child) const;
    void take(Point p);
    void take_arc(Point start, Point mid, Point end);
    void draw_points(const Sexpr& pts, bool curve);

    const std::string& name_;
    Placing placing_;
    std::optional<OutlineBox> box_;
    std::vector<std::vector<Point>> drawings_;
};

} // namespace drillpath
