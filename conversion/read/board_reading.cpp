#include "read/board_reading.h"

#include "common/comment_text.h"
#include "common/conversion_error.h"
#include "common/number_text.h"
#include "read/drill_list_reader.h"
#include "read/excellon_report.h"
#include "read/file_kind.h"
#include "read/gerber_drill.h"
#include "read/kicad_drawing.h"
#include "read/kicad_reading.h"

#include <optional>

namespace drillpath {

namespace {

// The holes, slots and words of one of the board's files read into `board`.
void add_file(BoardHoles& board, ReadHoles& read, std::uint32_t file) {
    const bool several = board.names.size() > 1;
    for (ListedHole& hole : read.holes) {
        hole.file = file;
    }
    for (const std::size_t line : read.drilled_slot_lines) {
        board.slot_plunges.insert({file, line});
    }
    for (DrillSlot& slot : read.slots) {
        board.slots.push_back({std::move(slot), file});
    }
    if (several) {
        board.report.push_back("file " + std::to_string(file + 1) + ": " + board.names[file] +
                               ", " + count_of(read.holes.size(), "hole", "holes"));
        if (!read.comments.empty()) {
            board.comments.push_back(comment_line("file " + std::to_string(file + 1)));
        }
    }
    board.holes.insert(board.holes.end(), read.holes.begin(), read.holes.end());
    board.report.insert(board.report.end(), read.report.begin(), read.report.end());
    board.comments.insert(board.comments.end(), read.comments.begin(), read.comments.end());
    board.diameters.push_back(std::move(read.diameters));
}

} // namespace

namespace {

// The holes of a board file, its pads and outline added to `drawing`.
ReadHoles read_kicad_file(const std::string& bytes, const std::string& name,
                          const BoardReading& reading, BoardDrawing& drawing) {
    const HoleMaking making{reading.unit, reading.sign, reading.slots, reading.slot_drill_under};
    const KicadBoard board = read_kicad_board(bytes, name, reading.board.leave_blind_vias);
    BoardDrawing drawn = kicad_drawing(board, making, reading.board);
    drawing.pads.insert(drawing.pads.end(), drawn.pads.begin(), drawn.pads.end());
    drawing.outline.insert(drawing.outline.end(), drawn.outline.begin(), drawn.outline.end());
    return kicad_holes(board, name, making, reading.board);
}

// Each file by its reader: the kind shows in its first lines.
ReadHoles read_by_kind(const std::string& bytes, const std::string& name,
                       const BoardReading& reading, const excellon::StatedFormat& stated,
                       BoardDrawing& drawing) {
    switch (drill_file_kind(bytes)) {
    case DrillFileKind::GerberDrill:
        return read_gerber_drill(bytes, name, reading.unit, reading.sign, reading.slots,
                                 reading.slot_drill_under);
    case DrillFileKind::KicadBoard:
        if (!stated.empty()) {
            throw ConversionError(ErrorKind::InvalidArgument, name,
                                  "a KiCad board file states its whole format: a stated file "
                                  "format does not apply to it");
        }
        return read_kicad_file(bytes, name, reading, drawing);
    case DrillFileKind::Text:
        break;
    }
    return read_own_format(bytes, name, reading.unit, reading.sign, stated, reading.slots,
                           reading.slot_drill_under);
}

} // namespace

BoardHoles read_board(const std::vector<std::string>& names,
                      const std::function<std::string(std::size_t)>& bytes_of,
                      const BoardReading& reading) {
    BoardHoles board;
    board.names = names;
    // A file of slots alone, as a board's non-plated file may be, needs holes in another.
    std::optional<std::pair<std::string, std::vector<std::size_t>>> first_left_out;
    for (std::size_t file = 0; file < names.size(); ++file) {
        // A stated format is the drill list's: the board's other files declare their own.
        ReadHoles read =
            read_by_kind(bytes_of(file), names[file], reading,
                         file == 0 ? reading.stated : excellon::StatedFormat{}, board.drawing);
        if (!first_left_out && !read.left_slot_lines.empty()) {
            first_left_out.emplace(names[file], std::move(read.left_slot_lines));
        }
        add_file(board, read, static_cast<std::uint32_t>(file));
    }
    if (board.holes.empty() && board.slots.empty()) {
        // Each file has a hole or a slot, so some slots were left out.
        throw excellon::nothing_to_drill(first_left_out->first, first_left_out->second,
                                         names.size() > 1);
    }
    return board;
}

BoardHoles legacy_board(DrillList list, const std::string& name) {
    BoardHoles board;
    board.names = {name};
    board.diameters.resize(1);
    board.holes = std::move(list.holes);
    return board;
}

} // namespace drillpath
