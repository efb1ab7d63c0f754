#include "run/conversion_run.h"

#include "common/number_text.h"
#include "cut/milled_cut.h"
#include "describe/describe_path.h"
#include "estimate/machine.h"
#include "estimate/run_time.h"
#include "order/same_holes.h"
#include "order/tool_groups.h"
#include "place/board_placement.h"
#include "read/bits_file.h"
#include "read/drill_file_reading.h"
#include "read/drill_list_reader.h"
#include "read/reading_report.h"
#include "read/scale_factor.h"
#include "run/atomic_file.h"
#include "run/defaults.h"
#include "run/file_reading.h"
#include "run/run_paths.h"
#include "write/machine_fit.h"
#include "write/path_svg.h"
#include "write/program_unit.h"
#include "write/program_writer.h"
#include "write/snippets.h"
#include "write/tool_change_check.h"

#include <set>

namespace drillpath {

namespace {

// A mill's plunge: exactly where its path starts, as the program writes it.
Hole plunge_of(const Cut& cut) {
    return {static_cast<float>(cut.path.start.x), static_cast<float>(cut.path.start.y)};
}

// The path's mill groups plunge where their cuts start, to the last digit written.
void plunge_at_cuts(DrillPath& path) {
    std::size_t hole = 0;
    std::size_t cut = 0;
    for (const PathGroup& group : path.groups) {
        for (std::size_t i = 0; i < group.count; ++i, ++hole) {
            if (group.mill) {
                path.holes[hole] = plunge_of(path.cuts[cut++]);
            }
        }
    }
}

// The path carried onto the board by a fit measured on the PC: the holes, the frame's corners
// and the start point, each rounded once; the cuts turned with it, plunging where they start.
DrillPath fitted_path(const DrillPath& placed, const BoardFit& fit) {
    const auto onto_board = [&fit](Hole h) {
        const Point at = fitted(fit, {h.x, h.y});
        return Hole{static_cast<float>(at.x), static_cast<float>(at.y)};
    };
    std::vector<Hole> holes;
    holes.reserve(placed.holes.size());
    for (const Hole& h : placed.holes) {
        holes.push_back(onto_board(h));
    }
    std::array<Hole, 4> frame;
    for (std::size_t i = 0; i < frame.size(); ++i) {
        frame[i] = onto_board(placed.frame[i]);
    }
    DrillPath path = describe_path(std::move(holes), frame);
    path.groups = placed.groups;
    path.unit = placed.unit;
    const PlaneMap map{fit.cos_scaled, -fit.sin_scaled, fit.sin_scaled,
                       fit.cos_scaled, fit.dx,          fit.dy};
    for (const Cut& cut : placed.cuts) {
        path.cuts.push_back({transformed(cut.path, map), cut.mill});
    }
    plunge_at_cuts(path);
    return path;
}

// The steps of a run, each adding to what the panes show, so that a failure shows how far the
// run came.
class Run {
  public:
    explicit Run(const RunRequest& request) : request_(request) {}

    /// `program_name` is empty where no program file is written.
    RunResult operator()(const std::string& program_name) {
        report_progress(0);
        const auto starter = read_snippet(StarterFile);
        std::optional<LengthUnit> unit;
        try {
            unit = selected_unit(starter);
        } catch (const ConversionError& unknown) {
            // Only the holes of a drill file read by its own format need the unit.
            unknowable_ = unknown;
        }
        from_file_ = request_.from_file;
        factor_ = request_.factor;
        if (from_file_) {
            require_unit(unit);
        }
        std::optional<AtomicFile> program_file;
        if (request_.program_file) {
            program_file.emplace(program_name, "program");
        }
        const Machine machine = read_machine_file();
        add_starter(text_, starter);
        const std::size_t starter_end = text_.generated.size() - 2; // before its empty line
        shown_.header = crlf_text(starter);

        const auto drill = read_snippet(DrillFile);
        shown_.drill = crlf_text(drill);
        const bool by_tool =
            request_.tool_by_tool && (from_file_ || request_.from_file_where_declared);
        const std::string tool_change_text = by_tool ? read_snippet_text(ToolChangeFile) : "";
        check_line_lengths(tool_change_text, ToolChangeFile);
        const auto tool_change = snippet_lines(tool_change_text);

        const std::string& name = request_.drill_list;
        const std::string bytes = read_file(name, name);
        report_progress(10);
        if (!from_file_ && request_.from_file_where_declared &&
            declares_format_cleanly(bytes, name, unit.value_or(LengthUnit::Millimetre))) {
            from_file_ = true;
            factor_ = request_.file_sign;
            require_unit(unit);
        }
        if (!from_file_ && !request_.more_drill_lists.empty()) {
            throw several_need_own_format(name);
        }
        if (by_tool && !from_file_) {
            throw ConversionError(ErrorKind::InvalidArgument, name,
                                  "drilled tool by tool, but the file does not declare its "
                                  "format cleanly, so it is read as a legacy list, which names "
                                  "no sizes; choose \"" +
                                      std::string(FromTheFile) + "\"");
        }
        if (request_.slot_mode != SlotMode::Leave && !from_file_) {
            throw ConversionError(ErrorKind::InvalidArgument, name,
                                  "slots are drilled, but the file does not declare its format "
                                  "cleanly, so it is read as a legacy list, which has none; "
                                  "choose \"" +
                                      std::string(FromTheFile) + "\"");
        }
        const bool milling =
            request_.slot_mode == SlotMode::Mill || request_.large_holes == LargeHoles::Mill;
        if (milling && !by_tool) {
            throw ConversionError(ErrorKind::InvalidArgument, name,
                                  "milling is done tool by tool, with the mills of " +
                                      std::string(BitsFile) + ": choose tool by tool");
        }
        const auto bits = by_tool ? read_bits_if_there() : std::nullopt;
        if (milling) {
            require_mill(bits);
        }
        if (unit) {
            for (const auto& [file, lines] :
                 {std::pair{StarterFile, &starter}, std::pair{DrillFile, &drill},
                  std::pair{ToolChangeFile, &tool_change}}) {
                const auto found = height_warnings(*lines, file, *unit);
                warnings_.insert(warnings_.end(), found.begin(), found.end());
            }
        }
        ReadHoles read =
            from_file_ ? read_board(bytes, *unit, bits.has_value()) : read_legacy(bytes);
        report_progress(30);
        shown_.drills = std::to_string(read.holes.size());
        if (read.holes.empty() && slots_.empty()) {
            throw ConversionError(ErrorKind::SubscriptOutOfRange, name,
                                  "no holes: no line of the drill list begins with X");
        }

        place_slots(read.holes);
        PlacedBoard board =
            place_board(read.holes, request_.placement, request_.alignment, unit, names_);
        DrillPath path = ordered_path(read, by_tool, bits, unit.value_or(LengthUnit::Millimetre));
        if (board.fit) {
            path = fitted_path(path, *board.fit);
        }
        path = framed_over_cuts(std::move(path));
        const MillBlock mill = path.cuts.empty() ? MillBlock{} : read_mill_block(*unit);
        for (const Reference& ref : board.references) {
            path.references.push_back(ref.at);
        }
        report_progress(90);
        read.report.insert(read.report.end(), board.report.begin(), board.report.end());
        const auto changes = tool_change_report(path);
        read.report.insert(read.report.end(), changes.begin(), changes.end());
        if (by_tool) {
            const std::string note =
                check_tool_change(tool_change_text, std::string(ToolChangeFile), changes.size());
            if (!note.empty()) {
                read.report.push_back(note);
            }
        }
        shown_.xmin = float_text(path.min_x);
        shown_.xmax = float_text(path.max_x);
        shown_.ymin = float_text(path.min_y);
        shown_.ymax = float_text(path.max_y);
        if (!board.comments.empty()) {
            add_comments(text_, board.comments);
        }
        if (!read.comments.empty()) {
            add_comments(text_, read.comments);
        }
        std::optional<MachineFit> machine_fit;
        if (request_.alignment.on() && !board.fit) {
            machine_fit =
                MachineFit{board.references, request_.alignment.scale, board.tolerance, unit};
            add_machine_fit(text_, *machine_fit);
        }
        add_holes(text_, path, drill, tool_change,
                  machine_fit ? Coordinates::MachineFit : Coordinates::Plain, mill);
        if (machine_fit) {
            add_machine_fit_end(text_, *machine_fit);
        }

        const auto finisher = read_snippet(FinisherFile);
        if (unit) {
            const auto found = height_warnings(finisher, FinisherFile, *unit);
            warnings_.insert(warnings_.end(), found.begin(), found.end());
        }
        add_finisher(text_, finisher);
        shown_.footer = crlf_text(finisher);

        // A program fitted at the machine moves by expressions of its references, which only
        // the machine knows: it is estimated at the file's positions.
        const RunTime run_time = estimate_run_time(
            ProgramSource{starter, path, drill, tool_change, mill, finisher}, machine);
        const std::string run_time_line = drillpath::run_time_line(run_time, machine);
        read.report.push_back(run_time_line);
        const bool machine_given = !request_.machine.empty();
        if (machine_given) {
            run_time_comment_ = "(" + comment_text(run_time_line) + ")\r\n";
            text_.comments.insert(text_.comments.begin(), {starter_end, run_time_comment_});
        }

        std::optional<AtomicFile> picture;
        if (!request_.picture.empty()) {
            picture.emplace(request_.picture, "picture");
            picture->write(path_svg(path, machine_given ? run_time_line : std::string()));
        }
        if (program_file) {
            for_each_program_piece(
                text_, [&program_file](std::string_view piece) { program_file->write(piece); });
            program_file->commit();
        }
        if (picture) {
            picture->commit();
        }
        report_progress(100);
        std::string handed_back = request_.program_file ? std::string() : program_of(text_);
        shown_.generated = std::move(text_.generated);
        RunResult result;
        result.shown = std::move(shown_);
        result.path = std::move(path);
        result.program = std::move(handed_back);
        result.program_name = program_name;
        result.report = std::move(read.report);
        result.run_time = run_time;
        result.run_time_line = run_time_line;
        result.references = std::move(board.references);
        if (!from_file_) {
            result.hint = format_hint(bytes, name, unit);
        }
        result.from_file = from_file_;
        result.factor = factor_;
        result.warnings = std::move(warnings_);
        return result;
    }

    /// How far the run came.
    RunShown& shown() {
        shown_.generated = std::move(text_.generated);
        return shown_;
    }

  private:
    void require_unit(const std::optional<LengthUnit>& unit) const {
        if (unknowable_) {
            throw *unknowable_;
        }
        if (!unit) {
            throw ConversionError(ErrorKind::InvalidArgument, std::string(StarterFile),
                                  "selects no unit, so the holes of a drill file read by its own "
                                  "format have none: add G21 or G20 to Starter.cfg");
        }
    }

    // A legacy list among several drill files, which are one board only where each is read by
    // its own format.
    static ConversionError several_need_own_format(const std::string& name) {
        return ConversionError(ErrorKind::InvalidArgument, name,
                               "several drill files are drilled as one board only when each is "
                               "read by its own format, and this one does not declare its "
                               "format cleanly: choose the multiplier \"" +
                                   std::string(FromTheFile) + "\"");
    }

    std::string read_snippet_text(std::string_view file) const {
        return read_file(snippet_path(request_.snippet_folder, file), std::string(file));
    }

    std::vector<std::string> read_snippet(std::string_view file) const {
        const std::string text = read_snippet_text(file);
        check_line_lengths(text, file);
        return snippet_lines(text);
    }

    // Bits.cfg's bits, or nothing where there is no such file.
    std::optional<std::vector<Bit>> read_bits_if_there() const {
        std::string text;
        try {
            text = read_snippet_text(BitsFile);
        } catch (const ConversionError& error) {
            if (error.kind() == ErrorKind::FileNotFound) {
                return std::nullopt;
            }
            throw;
        }
        return read_bits(text, std::string(BitsFile));
    }

    static void require_mill(const std::optional<std::vector<Bit>>& bits) {
        if (!bits) {
            throw ConversionError(ErrorKind::FileNotFound, std::string(BitsFile),
                                  "not found: milling needs the bits on hand, with a mill: a "
                                  "line such as \"T9 1.0 mm mill\"");
        }
        if (std::none_of(bits->begin(), bits->end(), [](const Bit& b) { return b.mill; })) {
            throw ConversionError(ErrorKind::InvalidArgument, std::string(BitsFile),
                                  "lists no mill, so nothing can be milled: add one, a line "
                                  "such as \"T9 1.0 mm mill\"");
        }
    }

    MillBlock read_mill_block(LengthUnit unit) {
        const std::string text = read_snippet_text(MillFile);
        check_line_lengths(text, MillFile);
        MillBlock block = mill_block(text, MillFile);
        for (const auto* lines : {&block.before, &block.after}) {
            const auto found = height_warnings(*lines, MillFile, unit);
            warnings_.insert(warnings_.end(), found.begin(), found.end());
        }
        return block;
    }

    // The slots to be milled, placed as the holes are.
    void place_slots(const std::vector<ListedHole>& holes) {
        if (slots_.empty()) {
            return;
        }
        std::vector<Point> ends;
        for (const FileSlot& slot : slots_) {
            ends.push_back(slot.path.start);
            for (const Move& move : slot.path.moves) {
                ends.push_back(move.to);
            }
        }
        const PlaneMap map = placement_map(holes, ends, request_.placement);
        for (FileSlot& slot : slots_) {
            slot.path = transformed(slot.path, map);
        }
    }

    Machine read_machine_file() const {
        if (request_.machine.empty()) {
            return default_machine();
        }
        return read_machine(read_file(request_.machine, request_.machine), request_.machine);
    }

    // A line as the text of a G-code comment, which ends at the first ')' and cannot hold a '('.
    static std::string comment_text(std::string text) {
        for (char& c : text) {
            c = c == '(' ? '[' : c == ')' ? ']' : c;
        }
        return text;
    }

    void report_progress(int percent) const {
        if (request_.progress) {
            request_.progress(percent);
        }
    }

    // The holes in drilling order, size by size when drilled tool by tool, with the bits on
    // hand where there are, drills and mills in one order by size; the shortest path of each
    // size starts where the one before ended, the first at the last frame corner.
    DrillPath ordered_path(ReadHoles& read, bool by_tool,
                           const std::optional<std::vector<Bit>>& bits, LengthUnit unit) const {
        const std::vector<ListedHole>& holes = read.holes;
        const bool several = names_.size() > 1;
        std::vector<ToolGroup> groups;
        if (by_tool) {
            groups = group_by_tool(holes, diameters_, names_);
        } else {
            groups.push_back({0, {}, holes, 0});
        }
        std::vector<MillGroup> mills;
        if (by_tool && bits) {
            BitChoice choice = drill_with_bits(
                groups, *bits, request_.bit_tolerance.value_or(default_bit_tolerance(unit)), unit,
                several, std::string(BitsFile), request_.large_holes);
            groups = std::move(choice.groups);
            read.report.insert(read.report.end(), choice.report.begin(), choice.report.end());
            read.comments.insert(read.comments.end(), choice.comments.begin(),
                                 choice.comments.end());
            mills = mill_groups(choice.milled, *bits, unit);
        }
        const Extents box =
            holes.empty() ? Extents{} : extents_of(holes, [](const ListedHole& h) { return h.at; });
        Hole start{box.min_x, box.max_y};
        std::vector<Hole> ordered;
        ordered.reserve(holes.size());
        std::vector<PathGroup> path_groups;
        std::vector<Cut> cuts;
        std::size_t next_mill = 0;
        for (std::size_t g = 0; g <= groups.size(); ++g) {
            // The mills no wider than the next drill go before it; on a tie the drill first.
            while (next_mill < mills.size() &&
                   (g == groups.size() || mills[next_mill].diameter < groups[g].diameter)) {
                add_cuts(mills[next_mill++], start, ordered, path_groups, cuts, several);
            }
            if (g == groups.size()) {
                break;
            }
            const ToolGroup& group = groups[g];
            // A slot's plunges keep their order, after the group's holes.
            std::vector<ListedHole> own;
            std::vector<ListedHole> plunges;
            for (const ListedHole& hole : group.holes) {
                (slot_plunges_.contains({hole.file, hole.line}) ? plunges : own).push_back(hole);
            }
            for (const ListedHole& hole : drilling_order(own, request_.order, names_, start)) {
                ordered.push_back(hole.at);
            }
            for (const ListedHole& hole : plunges) {
                ordered.push_back(hole.at);
            }
            start = ordered.back();
            path_groups.push_back({group.holes.size(), group.diameter,
                                   file_tools_text(group.file_tools, several), group.tool});
        }
        DrillPath path = describe_path(std::move(ordered));
        if (by_tool) {
            path.groups = std::move(path_groups);
            path.unit = unit_symbol(unit);
            path.cuts = std::move(cuts);
        }
        return path;
    }

    // What one mill cuts: its cuts, each with the file tool it makes.
    struct MillGroup {
        double diameter = 0;
        int tool = 0;
        std::vector<Cut> cuts;
        std::map<std::pair<std::uint32_t, int>, FileTool> file_tools; ///< by file and number
    };

    // The cuts of the holes no drill reaches and of the slots, one group a mill, the smallest
    // first.
    std::vector<MillGroup> mill_groups(const std::vector<MilledSize>& sizes,
                                       const std::vector<Bit>& bits, LengthUnit unit) const {
        std::map<std::int64_t, MillGroup> by_mill;
        const auto group_of = [&](const Bit& mill) -> MillGroup& {
            MillGroup& group = by_mill[mill.size];
            group.diameter =
                static_cast<double>(mill.size) / static_cast<double>(tenth_microns_per(unit));
            group.tool = mill.number;
            return group;
        };
        for (const MilledSize& size : sizes) {
            MillGroup& group = group_of(size.mill);
            for (const ListedHole& hole : size.size.holes) {
                const double diameter = diameters_[hole.file].at(hole.tool);
                group.cuts.push_back(
                    {mill_hole({hole.at.x, hole.at.y}, diameter, group.diameter), group.diameter});
                group.file_tools.try_emplace({hole.file, hole.tool},
                                             FileTool{hole.file, hole.tool, diameter, 1});
            }
        }
        for (const FileSlot& slot : slots_) {
            const double width = diameters_[slot.file].at(slot.tool);
            const Bit* mill = mill_for(bits, to_tenth_microns(width, unit));
            if (!mill) {
                throw ConversionError(
                    ErrorKind::InvalidArgument, line_place(names_[slot.file], slot.line),
                    "a slot " + bit_length_text(to_tenth_microns(width, unit), unit) +
                        " wide, narrower than every mill of " + std::string(BitsFile) +
                        ": add a narrower mill, or drill the slots");
            }
            MillGroup& group = group_of(*mill);
            group.cuts.push_back({mill_route(slot.path, width, group.diameter), group.diameter});
            group.file_tools.try_emplace({slot.file, slot.tool},
                                         FileTool{slot.file, slot.tool, width, 1});
        }
        std::vector<MillGroup> groups;
        for (auto& [size, group] : by_mill) {
            groups.push_back(std::move(group));
        }
        return groups;
    }

    // A mill's cuts in drilling order by their plunges, from `start`; afterwards `start` is the
    // last plunge.
    void add_cuts(const MillGroup& mill, Hole& start, std::vector<Hole>& ordered,
                  std::vector<PathGroup>& groups, std::vector<Cut>& cuts, bool several) const {
        // Each cut stands in as a hole at its plunge whose line is the cut's index.
        std::vector<ListedHole> plunges;
        plunges.reserve(mill.cuts.size());
        for (std::size_t i = 0; i < mill.cuts.size(); ++i) {
            plunges.push_back({plunge_of(mill.cuts[i]), i, 0, 0});
        }
        for (const ListedHole& plunge : drilling_order(plunges, request_.order, names_, start)) {
            ordered.push_back(plunge.at);
            cuts.push_back(mill.cuts[plunge.line]);
        }
        start = ordered.back();
        std::vector<FileTool> file_tools;
        for (const auto& [key, tool] : mill.file_tools) {
            file_tools.push_back(tool);
        }
        PathGroup group{mill.cuts.size(), mill.diameter, file_tools_text(file_tools, several),
                        mill.tool};
        group.mill = true;
        groups.push_back(group);
    }

    ReadHoles read_legacy(const std::string& bytes) {
        DrillList list = read_drill_list(bytes, factor_, request_.drill_list);
        shown_.received = std::move(list.received);
        if (list.failure) {
            throw *list.failure;
        }
        names_ = {request_.drill_list};
        diameters_.resize(1);
        return {std::move(list.holes), {}, {}, {}, {}, {}};
    }

    // The drill list and the board's other files, each read by its own format, as one board.
    // With `bits`, each drilled slot is spaced for the smallest bit that may drill it.
    ReadHoles read_board(const std::string& first_bytes, LengthUnit unit, bool bits) {
        const double under =
            bits ? request_.bit_tolerance.value_or(default_bit_tolerance(unit)).under : 0;
        names_.push_back(request_.drill_list);
        names_.insert(names_.end(), request_.more_drill_lists.begin(),
                      request_.more_drill_lists.end());
        const bool several = names_.size() > 1;
        ReadHoles board;
        for (std::size_t file = 0; file < names_.size(); ++file) {
            const std::string& name = names_[file];
            const std::string bytes = file == 0 ? first_bytes : read_file(name, name);
            // The pane shows the files' own text, whatever the reader makes of it.
            shown_.received = shown_.received.value_or("") + received_text(bytes);
            if (file > 0 && !request_.from_file && !declares_format_cleanly(bytes, name, unit)) {
                // With no multiplier chosen this file alone would be read as a legacy list.
                throw several_need_own_format(name);
            }
            // A stated format is the drill list's: the board's other files declare their own.
            ReadHoles read =
                read_own_format(bytes, name, unit, factor_,
                                file == 0 ? request_.file_format : excellon::StatedFormat{},
                                request_.slot_mode, under);
            for (ListedHole& hole : read.holes) {
                hole.file = static_cast<std::uint32_t>(file);
            }
            for (const std::size_t line : read.drilled_slot_lines) {
                slot_plunges_.insert({static_cast<std::uint32_t>(file), line});
            }
            for (DrillSlot& slot : read.slots) {
                slots_.push_back({std::move(slot), static_cast<std::uint32_t>(file)});
            }
            if (several) {
                board.report.push_back("file " + std::to_string(file + 1) + ": " + name + ", " +
                                       count_of(read.holes.size(), "hole", "holes"));
                if (!read.comments.empty()) {
                    board.comments.push_back("(file " + std::to_string(file + 1) + ")");
                }
            }
            board.holes.insert(board.holes.end(), read.holes.begin(), read.holes.end());
            board.report.insert(board.report.end(), read.report.begin(), read.report.end());
            board.comments.insert(board.comments.end(), read.comments.begin(), read.comments.end());
            diameters_.push_back(std::move(read.diameters));
        }
        if (several) {
            OneBoard one = drill_same_holes_once(board.holes, diameters_, names_, unit);
            board.holes = std::move(one.holes);
            board.report.insert(board.report.end(), one.report.begin(), one.report.end());
            board.comments.insert(board.comments.end(), one.comments.begin(), one.comments.end());
            if (board.holes.size() > static_cast<std::size_t>(MaxHoles)) {
                const ListedHole& beyond = board.holes[MaxHoles];
                throw too_many_holes(line_place(names_[beyond.file], beyond.line));
            }
        }
        return board;
    }

    const RunRequest& request_;
    std::vector<std::string> names_;               ///< of the drill files, by ListedHole::file
    std::vector<std::map<int, double>> diameters_; ///< each file's tools
    /// The file and first line of every slot drilled: its holes are its plunges.
    std::set<std::pair<std::uint32_t, std::size_t>> slot_plunges_;
    /// The slots and routes to be milled, of every file.
    struct FileSlot : DrillSlot {
        std::uint32_t file = 0;
    };
    std::vector<FileSlot> slots_;
    RunShown shown_;
    ProgramText text_;
    std::string run_time_comment_; // the program's comments are views
    bool from_file_ = false;
    float factor_ = 0.0f;
    std::vector<std::string> warnings_;
    std::optional<ConversionError> unknowable_;
};

} // namespace

bool drill_file_declares_format(const std::string& path) {
    try {
        return declares_format_cleanly(read_file(path, path), path);
    } catch (const ConversionError&) {
        return false;
    }
}

std::string legacy_drill_file(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        std::string bytes;
        try {
            bytes = read_file(path, path);
        } catch (const ConversionError&) {
            continue; // the run names what keeps it from the file
        }
        if (!declares_format_cleanly(bytes, path)) {
            return path;
        }
    }
    return {};
}

RunResult run_conversion(const RunRequest& request) {
    std::string program_name;
    try {
        std::vector<std::string> drill_files = {request.drill_list};
        drill_files.insert(drill_files.end(), request.more_drill_lists.begin(),
                           request.more_drill_lists.end());
        if (drill_files.size() > 1 && !request.from_file && !request.from_file_where_declared) {
            throw ConversionError(ErrorKind::InvalidArgument, request.more_drill_lists.front(),
                                  "several drill files are drilled as one board only when each "
                                  "is read by its own format: choose the multiplier \"" +
                                      std::string(FromTheFile) + "\"");
        }
        if (request.program_file) {
            program_name =
                request.output.empty() ? checked_program_name(request.drill_list) : request.output;
            check_program_path(program_name, drill_files, request.snippet_folder);
        }
        if (!request.picture.empty()) {
            check_picture_path(request.picture, drill_files, program_name, request.snippet_folder);
        }
    } catch (const ConversionError& refused) {
        throw RunFailure(refused, std::nullopt);
    }
    Run run(request);
    try {
        return run(program_name);
    } catch (const ConversionError& failed) {
        throw RunFailure(failed, std::move(run.shown()));
    }
}

} // namespace drillpath
