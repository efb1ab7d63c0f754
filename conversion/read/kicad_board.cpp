#include "read/kicad_board.h"

#include "common/conversion_error.h"
#include "read/kicad_geometry.h"
#include "read/kicad_outline.h"
#include "read/kicad_sexpr.h"

namespace drillpath {

std::string kicad_release(long version) {
    // The first format each release wrote; between them, that release's development versions.
    const int release = version >= 20241229   ? 9
                        : version >= 20240108 ? 8
                        : version >= 20221018 ? 7
                                              : 6;
    return "KiCad " + std::to_string(release);
}

namespace {

class BoardReader {
  public:
    BoardReader(const std::string& name, bool leave_blind_vias)
        : name_(name), leave_blind_vias_(leave_blind_vias) {}

    KicadBoard read(const Sexpr& root) {
        if (root.head() != "kicad_pcb") {
            fail(root.line, "no KiCad board: it begins with no (kicad_pcb");
        }
        read_version(root);
        if (const Sexpr* setup = root.find("setup")) {
            if (const Sexpr* origin = setup->find("aux_axis_origin")) {
                board_.drill_place_origin = point(*origin, 1);
            }
        }
        for (const Sexpr& item : root.items) {
            if (item.head() == "footprint") {
                read_footprint(item);
            } else if (item.head() == "via") {
                read_via(item);
            } else if (on_edge_cuts(item)) {
                outline_.add(item, {});
            }
        }
        board_.outline = outline_.box();
        board_.outline_drawings = outline_.drawings();
        return std::move(board_);
    }

  private:
    [[noreturn]] void fail(std::size_t line, const std::string& reason) const {
        throw ConversionError(ErrorKind::InvalidArgument, line_place(name_, line), reason);
    }

    double number(const Sexpr& list, std::size_t index) const {
        return sexpr_number(list, index, name_);
    }

    Point point(const Sexpr& list, std::size_t index) const {
        return {number(list, index), number(list, index + 1)};
    }

    const Sexpr& required(const Sexpr& list, std::string_view child) const {
        const Sexpr* found = list.find(child);
        if (!found) {
            fail(list.line,
                 "a " + std::string(list.head()) + " with no (" + std::string(child) + " …)");
        }
        return *found;
    }

    void read_version(const Sexpr& root) {
        const Sexpr* version = root.find("version");
        if (!version) {
            fail(root.line, "a board file with no (version …): KiCad 6 or later must save it");
        }
        const double read = number(*version, 1);
        board_.version = static_cast<long>(read);
        if (read < FirstKicadFormat) {
            fail(version->line, "a board file of format " + std::string(version->atom_at(1)) +
                                    ", older than KiCad 6's (" + std::to_string(FirstKicadFormat) +
                                    "): open it in KiCad 6 or later and save it");
        }
        if (read > LastKicadFormat) {
            fail(version->line, "a board file of format " + std::string(version->atom_at(1)) +
                                    ", newer than KiCad 9's (" + std::to_string(LastKicadFormat) +
                                    "), which this reader does not know: export the drill "
                                    "files as Excellon");
        }
    }

    void read_footprint(const Sexpr& footprint) {
        const Sexpr& at = required(footprint, "at");
        const Placing placing{point(at, 1), at.atom_at(3).empty() ? 0.0 : number(at, 3)};
        const Sexpr* layer = footprint.find("layer");
        const bool back = layer && layer->atom_at(1) == "B.Cu";
        const std::string reference = reference_of(footprint);
        for (const Sexpr& item : footprint.items) {
            if (item.head() == "pad") {
                read_pad(item, placing, reference, back);
            } else if (on_edge_cuts(item)) {
                outline_.add(item, placing);
            }
        }
    }

    // "*.Cu", "F&B.Cu", "In1.Cu": a mounting hole's pad may have copper or none.
    static bool has_copper(const Sexpr& layers) {
        for (std::size_t i = 1; i < layers.items.size(); ++i) {
            if (layers.atom_at(i).ends_with(".Cu")) {
                return true;
            }
        }
        return false;
    }

    // KiCad 6 and 7 write it as text, KiCad 8 and 9 as a property.
    static std::string reference_of(const Sexpr& footprint) {
        for (const Sexpr& item : footprint.items) {
            if ((item.head() == "fp_text" && item.atom_at(1) == "reference") ||
                (item.head() == "property" && item.atom_at(1) == "Reference")) {
                return std::string(item.atom_at(2));
            }
        }
        return {};
    }

    void read_pad(const Sexpr& pad, const Placing& placing, const std::string& reference,
                  bool back) {
        const Sexpr& at = required(pad, "at");
        const Point hole = placing.placed(point(at, 1));
        const double angle = at.atom_at(3).empty() ? 0.0 : number(at, 3);
        const std::string_view type = pad.atom_at(2);
        const Sexpr* drill = pad.find("drill");
        Point offset;
        if (drill) {
            if (const Sexpr* shift = drill->find("offset")) {
                offset = point(*shift, 1);
            }
        }
        if (type == "thru_hole" || type == "np_thru_hole") {
            add_pad_hole(pad, drill, hole, angle, type == "thru_hole");
        }
        const Sexpr* layers = pad.find("layers");
        if (!layers || !has_copper(*layers)) {
            return;
        }
        KicadPad copper{reference,
                        std::string(pad.atom_at(1)),
                        {},
                        angle,
                        std::string(pad.atom_at(3)),
                        point(required(pad, "size"), 1),
                        {},
                        {},
                        back,
                        pad.line};
        copper.at = offset == Point{} ? hole : moved(hole, turned(offset, angle));
        for (std::size_t i = 1; i < layers->items.size(); ++i) {
            copper.layers.push_back(std::string(layers->atom_at(i)));
        }
        if (const Sexpr* net = pad.find("net")) {
            copper.net = std::string(net->atom_at(2));
        }
        board_.pads.push_back(std::move(copper));
    }

    void add_pad_hole(const Sexpr& pad, const Sexpr* drill, Point at, double angle, bool plated) {
        if (!drill) {
            fail(pad.line, "a " + std::string(pad.atom_at(2)) + " pad with no (drill …)");
        }
        const bool oval = drill->atom_at(1) == "oval";
        const std::size_t first = oval ? 2 : 1;
        if (drill->atom_at(first).empty()) {
            // An (offset …) alone moves the copper of a pad that KiCad drills nowhere.
            return;
        }
        const double across = number(*drill, first);
        const double along =
            oval && !drill->atom_at(first + 1).empty() ? number(*drill, first + 1) : across;
        if (across <= 0 || along <= 0) {
            return;
        }
        board_.holes.push_back({at,
                                {across, along},
                                angle,
                                plated ? Plating::Plated : Plating::NonPlated,
                                false,
                                pad.line});
    }

    void read_via(const Sexpr& via) {
        const Sexpr* layers = via.find("layers");
        const std::string_view top = layers ? layers->atom_at(1) : "";
        const std::string_view bottom = layers ? layers->atom_at(2) : "";
        const std::string_view type = via.atom_at(1);
        if (type == "blind" || type == "micro" || top != "F.Cu" || bottom != "B.Cu") {
            const std::string between = std::string(top) + " to " + std::string(bottom);
            if (!leave_blind_vias_) {
                fail(via.line, "a blind or buried via (" + between +
                                   "), which no drill through the board makes: leave such "
                                   "vias out (--leave-blind-vias) or drill the board from "
                                   "KiCad's drill files");
            }
            board_.blind_vias.push_back({via.line, between});
            return;
        }
        const double diameter = number(required(via, "drill"), 1);
        if (diameter <= 0) {
            return;
        }
        board_.holes.push_back({point(required(via, "at"), 1),
                                {diameter, diameter},
                                0,
                                Plating::Plated,
                                true,
                                via.line});
    }

    const std::string& name_;
    bool leave_blind_vias_;
    KicadBoard board_;
    OutlineReader outline_{name_};
};

} // namespace

KicadBoard read_kicad_board(std::string_view bytes, const std::string& name,
                            bool leave_blind_vias) {
    return BoardReader(name, leave_blind_vias).read(read_sexpr(bytes, name));
}

} // namespace drillpath
