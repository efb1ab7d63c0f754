#include "run/conversion_run.h"

#include "common/comment_text.h"
#include "common/number_text.h"
#include "describe/describe_path.h"
#include "describe/fitted_path.h"
#include "describe/one_drill.h"
#include "estimate/run_time.h"
#include "order/board_order.h"
#include "place/board_placement.h"
#include "place/drawing_placement.h"
#include "place/slot_placement.h"
#include "read/board_reading.h"
#include "read/drill_file_reading.h"
#include "read/drill_list_reader.h"
#include "read/file_kind.h"
#include "read/scale_factor.h"
#include "run/atomic_file.h"
#include "run/defaults.h"
#include "run/file_reading.h"
#include "run/run_paths.h"
#include "run/run_plan.h"
#include "run/run_refusals.h"
#include "run/snippet_files.h"
#include "write/machine_fit.h"
#include "write/path_svg.h"
#include "write/program_unit.h"
#include "write/program_writer.h"
#include "write/snippet_modes.h"
#include "write/snippets.h"
#include "write/tool_change_check.h"
#include "write/touch_gcode.h"
#include "write/touch_line.h"
#include "write/touch_point.h"

namespace drillpath {

namespace {

// What the snippet files give the program, as they are read.
struct ProgramSnippets {
    std::vector<std::string> starter;
    std::vector<std::string> drill;
    std::string tool_change_text;
    std::vector<std::string> tool_change;
    std::vector<std::string> finisher;
    MillBlock mill;
};

// The steps of a run in the order of its plan, each adding to what the panes show, so that a
// failure shows how far the run came.
class Run {
  public:
    Run(const RunRequest& request, RunPlan plan)
        : request_(request), plan_(std::move(plan)), files_(request.snippet_folder) {}

    /// `program_name` is empty where no program file is written.
    RunResult operator()(const std::string& program_name) {
        report_progress(0);
        read_starter();
        std::optional<AtomicFile> program_file;
        if (request_.program_file) {
            program_file.emplace(program_name, "program");
        }
        const Machine machine = machine_of(request_.machine);
        add_starter(text_, snippets_.starter);
        starter_end_ = text_.generated.size() - 2; // before its empty line
        shown_.header = crlf_text(snippets_.starter);
        read_frame_snippets();
        const std::string bytes = read_drill_list_bytes();
        place_start_touch();
        read_bits();
        BoardHoles board = read_holes(bytes);
        place_drawing(board.drawing, board.holes, board.slots, request_.placement);
        place_slots(board.slots, board.holes, request_.placement);
        PlacedBoard placed =
            place_board(board.holes, request_.placement, request_.alignment, unit_, board.names);
        warnings_.insert(warnings_.end(), placed.warnings.begin(), placed.warnings.end());
        DrillPath path = ordered_path(board, placed, bytes);
        report_progress(90);
        RunResult result;
        result.report = run_report(board, placed, path);
        if (touch_) {
            result.report.push_back(touch_summary(*touch_, plan_.tool_by_tool));
        }
        show_extents(path);
        write_program(board, placed, path, program_name);
        const RunTime run_time = estimate(path, machine);
        result.run_time_line = run_time_line(run_time, machine);
        result.report.push_back(result.run_time_line);
        if (plan_.run_time_shown) {
            run_time_comment_ = comment_line(result.run_time_line) + "\r\n";
            text_.comments.insert(text_.comments.begin(), {starter_end_, run_time_comment_});
        }
        commit(program_file, path, result.run_time_line);
        report_progress(100);
        result.run_time = run_time;
        result.references = std::move(placed.references);
        result.fit_line = std::move(placed.fit_line);
        result.hint = from_file() ? std::string() : format_hint(bytes, request_.drill_list, unit_);
        finish(result, std::move(path), program_name);
        return result;
    }

    /// How far the run came.
    RunShown& shown() {
        shown_.generated = std::move(text_.generated);
        return shown_;
    }

  private:
    bool from_file() const { return plan_.reading == Reading::OwnFormat; }

    void read_starter() {
        snippets_.starter = files_.starter_lines();
        try {
            unit_ = selected_unit(snippets_.starter);
        } catch (const ConversionError& unknown) {
            // Only the holes of a drill file read by its own format need the unit.
            unknowable_ = unknown;
        }
        factor_ = request_.factor;
        if (from_file()) {
            require_unit();
        }
        read_touch();
        if (!touch_) {
            snippets_.starter = with_touch(snippets_.starter, {});
        }
    }

    void read_touch() {
        if (!request_.touch) {
            return;
        }
        touch_ = files_.touch_if_there(unit_.value_or(LengthUnit::Millimetre));
        if (!touch_) {
            return;
        }
        if (unknowable_) {
            throw *unknowable_;
        }
        if (!unit_) {
            throw ConversionError(ErrorKind::InvalidArgument, std::string(StarterFile),
                                  "selects no unit, so Touch.cfg's lengths and feeds have none: "
                                  "add G21 or G20 to Starter.cfg");
        }
        if (request_.bit_check) {
            if (touch_->clip && request_.bit_check->when == BitCheck::When::Every) {
                throw ConversionError(ErrorKind::InvalidArgument, std::string(TouchFile),
                                      "touches with a clip, so a bit is checked only after its "
                                      "last hole, behind the clip's stops: a check every " +
                                          std::to_string(request_.bit_check->every) +
                                          " holes needs a spindle brush or a setter");
            }
            touch_->check = *request_.bit_check;
        }
    }

    // Once it is known whether the run changes tools: the touch at the start, in place of
    // Starter.cfg's {touch}, and the check that each snippet touches where it may.
    void place_start_touch() {
        if (!touch_) {
            return;
        }
        if (plan_.tool_by_tool) {
            check_touch_line(snippets_.tool_change_text, std::string(ToolChangeFile));
        }
        const std::vector<std::string> start =
            start_touch(*touch_, plan_.tool_by_tool, TouchForm::Program);
        if (!start.empty()) {
            check_touch_line(files_.text(StarterFile), std::string(StarterFile));
        }
        std::size_t at = 0;
        for (const std::string& line : snippets_.starter) {
            if (is_touch_line(line)) {
                const std::string touch = crlf_text(start);
                text_.generated.replace(at, line.size() + 2, touch);
                starter_end_ = starter_end_ + touch.size() - (line.size() + 2);
                return;
            }
            at += line.size() + 2;
        }
    }

    void require_unit() const {
        if (unknowable_) {
            throw *unknowable_;
        }
        if (!unit_) {
            throw ConversionError(ErrorKind::InvalidArgument, std::string(StarterFile),
                                  "selects no unit, so the holes of a drill file read by its own "
                                  "format have none: add G21 or G20 to Starter.cfg");
        }
    }

    void read_frame_snippets() {
        snippets_.drill = files_.lines(DrillFile, unit_);
        shown_.drill = crlf_text(snippets_.drill);
        if (plan_.tool_by_tool) {
            snippets_.tool_change_text = files_.text(ToolChangeFile);
        }
        check_line_lengths(snippets_.tool_change_text, ToolChangeFile);
        snippets_.tool_change = snippet_lines(snippets_.tool_change_text);
        if (!touch_) {
            snippets_.tool_change = with_touch(snippets_.tool_change, {});
        }
        check_snippet_modes(snippets_.tool_change_text, ToolChangeFile, unit_);
    }

    // The drill list's bytes, and the plan once it is known how they are read.
    std::string read_drill_list_bytes() {
        const std::string& name = request_.drill_list;
        std::string bytes = read_file(name, name);
        refuse_other_kinds(bytes, name);
        if (plan_.reading == Reading::Legacy) {
            refuse_legacy_reading(bytes, name);
        }
        report_progress(10);
        if (plan_.reading == Reading::WhereDeclared) {
            // A board file or a Gerber drill file states all it holds.
            const bool declared =
                drill_file_kind(bytes) != DrillFileKind::Text || declares_cleanly(bytes, name);
            const RunPlan found =
                plan_run(request_, declared ? Reading::OwnFormat : Reading::Legacy);
            if (found.clashes_with(Clash::SeveralLegacyLists)) {
                throw undeclared_among_several(name);
            }
            refuse_found_clashes(plan_, found, name);
            plan_ = found;
            if (declared) {
                factor_ = request_.file_sign;
                require_unit();
            }
        } else {
            refuse_found_clashes(plan_, plan_, name);
        }
        return bytes;
    }

    // A multiplier is the scale of a legacy list's digits; a file that states its own unit and
    // number form would be misread by one, so the user is told rather than overruled.
    static void refuse_legacy_reading(const std::string& bytes, const std::string& name) {
        const DrillFileKind kind = drill_file_kind(bytes);
        if (kind == DrillFileKind::Text) {
            return;
        }
        throw ConversionError(ErrorKind::InvalidArgument, name,
                              std::string(kind == DrillFileKind::KicadBoard
                                              ? "a KiCad board file"
                                              : "a Gerber drill file") +
                                  ", which states its own unit and format: a multiplier (or a "
                                  "unit conversion) does not apply to it; choose the multiplier "
                                  "\"" +
                                  std::string(FromTheFile) + "\" or none");
    }

    bool declares_cleanly(const std::string& bytes, const std::string& name) const {
        const FormatDeclaration declaration =
            format_declaration(bytes, name, unit_.value_or(LengthUnit::Millimetre));
        if (declaration.defect) {
            throw *declaration.defect;
        }
        return declaration.clean;
    }

    void read_bits() {
        if (plan_.tool_by_tool) {
            bits_ = files_.bits_if_there();
        }
        if (plan_.milling) {
            require_mill(bits_);
        }
        if (unit_) {
            add_height_warnings(snippets_.starter, StarterFile);
            add_height_warnings(snippets_.drill, DrillFile);
            add_height_warnings(snippets_.tool_change, ToolChangeFile);
        }
    }

    // Said at the top of the program too: the operator sees it before the first hole.
    void add_one_drill_note(const BoardHoles& board) {
        if (from_file() && !plan_.tool_by_tool) {
            if (std::string note = one_drill_note(board, *unit_); !note.empty()) {
                add_comments(text_, {comment_line(note)});
                warnings_.push_back(std::move(note));
            }
        }
    }

    void add_height_warnings(const std::vector<std::string>& lines, std::string_view file) {
        const auto found = height_warnings(lines, file, *unit_);
        warnings_.insert(warnings_.end(), found.begin(), found.end());
    }

    BoardHoles read_holes(const std::string& bytes) {
        BoardHoles board = from_file() ? read_board_files(bytes) : read_legacy(bytes);
        if (plan_.several_files) {
            drill_same_holes_once(board, *unit_);
        }
        report_progress(30);
        shown_.drills = std::to_string(board.holes.size());
        if (board.holes.empty() && board.slots.empty()) {
            throw ConversionError(ErrorKind::SubscriptOutOfRange, request_.drill_list,
                                  "no holes: no line of the drill list begins with X");
        }
        return board;
    }

    BoardHoles read_legacy(const std::string& bytes) {
        DrillList list = read_drill_list(bytes, factor_, request_.drill_list);
        shown_.received = std::move(list.received);
        if (list.failure) {
            throw with_format_advice(*list.failure, bytes, request_.drill_list, unit_);
        }
        if (reading_of(request_) == Reading::WhereDeclared) {
            // A multiplier chosen is the user's word on the board's size.
            refuse_unlikely_board(list.holes, bytes, request_.drill_list, unit_);
        }
        return legacy_board(std::move(list), request_.drill_list);
    }

    // The drill list and the board's other files, each read by its own format, as one board.
    BoardHoles read_board_files(const std::string& first_bytes) {
        std::vector<std::string> names = {request_.drill_list};
        names.insert(names.end(), request_.more_drill_lists.begin(),
                     request_.more_drill_lists.end());
        const auto bytes_of = [&](std::size_t file) {
            std::string bytes = file == 0 ? first_bytes : read_file(names[file], names[file]);
            // The pane shows the files' own text, whatever the reader makes of it.
            shown_.received = shown_.received.value_or("") + received_text(bytes);
            if (file > 0) {
                refuse_other_kinds(bytes, names[file]);
            }
            if (file > 0 && reading_of(request_) == Reading::WhereDeclared &&
                drill_file_kind(bytes) == DrillFileKind::Text &&
                !declares_format_cleanly(bytes, names[file], *unit_)) {
                // With no multiplier chosen this file alone would be read as a legacy list.
                throw undeclared_among_several(names[file]);
            }
            return bytes;
        };
        BoardReading reading{
            *unit_,
            factor_,
            request_.file_format,
            plan_.slots,
            0,
            {request_.board_plating, request_.board_origin, request_.leave_blind_vias}};
        if (bits_) {
            // Each drilled slot is spaced for the smallest bit that may drill it.
            reading.slot_drill_under = bit_tolerance().under;
        }
        return read_board(names, bytes_of, reading);
    }

    BitTolerance bit_tolerance() const {
        return request_.bit_tolerance.value_or(
            default_bit_tolerance(unit_.value_or(LengthUnit::Millimetre)));
    }

    OrderedHoles ordered_holes(BoardHoles& board, const std::string& bytes) const {
        const LengthUnit unit = unit_.value_or(LengthUnit::Millimetre);
        const BoardOrder how{request_.order,  plan_.tool_by_tool, bits_, std::string(BitsFile),
                             bit_tolerance(), plan_.large_holes,  unit};
        try {
            return order_board(board, how);
        } catch (const ConversionError& error) {
            if (from_file()) {
                throw;
            }
            throw with_format_advice(error, bytes, request_.drill_list, unit_);
        }
    }

    DrillPath ordered_path(BoardHoles& board, const PlacedBoard& placed, const std::string& bytes) {
        OrderedHoles ordered = ordered_holes(board, bytes);
        DrillPath path = describe_path(std::move(ordered.holes));
        path.board = std::move(board.drawing);
        if (plan_.tool_by_tool) {
            path.groups = std::move(ordered.groups);
            path.unit = unit_symbol(unit_.value_or(LengthUnit::Millimetre));
            path.cuts = std::move(ordered.cuts);
        }
        if (placed.fit) {
            path = fitted_path(path, *placed.fit);
        }
        path = framed_over_cuts(std::move(path));
        if (!path.cuts.empty()) {
            snippets_.mill = files_.mill_block(unit_);
            add_height_warnings(snippets_.mill.before, MillFile);
            add_height_warnings(snippets_.mill.after, MillFile);
        }
        for (const Reference& ref : placed.references) {
            path.references.push_back(ref.at);
        }
        return path;
    }

    // What was read, placed and chosen, for people: the reading, the bits, the placement, the
    // tool changes.
    std::vector<std::string> run_report(BoardHoles& board, const PlacedBoard& placed,
                                        const DrillPath& path) const {
        std::vector<std::string> report = std::move(board.report);
        report.insert(report.end(), placed.report.begin(), placed.report.end());
        const auto changes = tool_change_report(path);
        report.insert(report.end(), changes.begin(), changes.end());
        if (plan_.tool_by_tool) {
            const std::string note = check_tool_change(snippets_.tool_change_text,
                                                       std::string(ToolChangeFile), changes.size());
            if (!note.empty()) {
                report.push_back(note);
            }
        }
        return report;
    }

    void show_extents(const DrillPath& path) {
        shown_.xmin = float_text(path.min_x);
        shown_.xmax = float_text(path.max_x);
        shown_.ymin = float_text(path.min_y);
        shown_.ymax = float_text(path.max_y);
    }

    std::optional<MachineFit> machine_fit(const PlacedBoard& placed) const {
        if (plan_.fit != FitAt::TheMachine) {
            return std::nullopt;
        }
        return MachineFit{placed.references, request_.alignment.scale, placed.tolerance,
                          placed.max_turn, unit_};
    }

    void write_program(const BoardHoles& board, const PlacedBoard& placed, const DrillPath& path,
                       const std::string& program_name) {
        if (!placed.comments.empty()) {
            add_comments(text_, placed.comments);
        }
        add_one_drill_note(board);
        if (touch_) {
            check_touch_point(*touch_, path, std::string(TouchFile));
            add_comments(text_, {comment_line("This program " +
                                              touch_summary(*touch_, plan_.tool_by_tool))});
        }
        if (!board.comments.empty()) {
            add_comments(text_, board.comments);
        }
        fit_ = machine_fit(placed);
        if (fit_) {
            add_machine_fit(text_, *fit_);
        }
        const Coordinates coordinates = fit_ ? Coordinates::MachineFit : Coordinates::Plain;
        const TouchBlocks touches = touch_blocks_of(path, TouchForm::Program);
        check_program_length(text_, path, snippets_.drill, snippets_.tool_change, coordinates,
                             snippets_.mill, program_name.empty() ? "the program" : program_name,
                             MaxProgramLines, touches);
        add_holes(text_, path, snippets_.drill, snippets_.tool_change, coordinates, snippets_.mill,
                  touches);
        if (fit_) {
            add_machine_fit_end(text_, *fit_);
        }
        if (touch_) {
            add_comments(text_, {comment_line("The bits' length offset ends"), "G49"});
        }
        snippets_.finisher = files_.lines(FinisherFile, unit_);
        if (unit_) {
            add_height_warnings(snippets_.finisher, FinisherFile);
        }
        add_finisher(text_, snippets_.finisher);
        shown_.footer = crlf_text(snippets_.finisher);
    }

    // A program fitted at the machine is estimated at the file's positions: its expressions of
    // the references only the machine can work out.
    RunTime estimate(const DrillPath& path, const Machine& machine) const {
        const TouchBlocks touches = touch_blocks_of(path, TouchForm::Estimate);
        const std::vector<std::string> starter =
            touch_ ? with_touch(snippets_.starter,
                                start_touch(*touch_, plan_.tool_by_tool, TouchForm::Estimate))
                   : snippets_.starter;
        return estimate_run_time(ProgramSource{starter, path, snippets_.drill,
                                               snippets_.tool_change, snippets_.mill,
                                               snippets_.finisher, &touches},
                                 machine);
    }

    TouchBlocks touch_blocks_of(const DrillPath& path, TouchForm form) const {
        if (!touch_) {
            return {};
        }
        return touch_blocks(path, *touch_, snippets_.starter, snippets_.tool_change, form);
    }

    // The program and the picture, each whole, both written and synced before either replaces
    // its file: together or neither.
    void commit(std::optional<AtomicFile>& program_file, const DrillPath& path,
                const std::string& run_time_line) const {
        std::optional<AtomicFile> picture;
        if (!request_.picture.empty()) {
            picture.emplace(request_.picture, "picture");
            picture->write(path_svg(path, plan_.run_time_shown ? run_time_line : std::string()));
            picture->sync();
        }
        if (program_file) {
            for_each_program_piece(
                text_, [&program_file](std::string_view piece) { program_file->write(piece); });
            program_file->sync();
            program_file->commit();
        }
        if (picture) {
            picture->commit();
        }
    }

    void finish(RunResult& result, DrillPath path, const std::string& program_name) {
        result.program = request_.program_file ? std::string() : program_of(text_);
        shown_.generated = std::move(text_.generated);
        result.shown = std::move(shown_);
        result.path = std::move(path);
        result.program_name = program_name;
        result.from_file = from_file();
        result.factor = factor_;
        result.warnings = std::move(warnings_);
    }

    void report_progress(int percent) const {
        if (request_.progress) {
            request_.progress(percent);
        }
    }

    const RunRequest& request_;
    RunPlan plan_;
    SnippetFiles files_;
    ProgramSnippets snippets_;
    std::optional<LengthUnit> unit_;
    std::optional<ConversionError> unknowable_;
    float factor_ = 0.0f;
    std::optional<std::vector<Bit>> bits_;
    std::optional<MachineFit> fit_;
    std::optional<TouchSettings> touch_;
    std::size_t starter_end_ = 0;
    RunShown shown_;
    ProgramText text_;
    std::string run_time_comment_; // the program's comments are views
    std::vector<std::string> warnings_;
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

// The program's path, checked with the picture's against the files the run reads, before any
// is read; empty where no program file is written.
static std::string checked_output(const RunRequest& request) {
    std::vector<std::string> drill_files = {request.drill_list};
    drill_files.insert(drill_files.end(), request.more_drill_lists.begin(),
                       request.more_drill_lists.end());
    const std::vector<ReadFile> read =
        files_read(drill_files, request.snippet_folder, request.machine);
    std::string program_name;
    if (request.program_file) {
        program_name =
            request.output.empty() ? checked_program_name(request.drill_list) : request.output;
        check_program_path(program_name, read);
    }
    if (!request.picture.empty()) {
        check_picture_path(request.picture, read, program_name);
    }
    return program_name;
}

RunResult run_conversion(const RunRequest& request) {
    const RunPlan plan = plan_run(request);
    std::string program_name;
    try {
        if (plan.clashes_with(Clash::SeveralLegacyLists)) {
            throw several_legacy_lists(request.more_drill_lists.front());
        }
        program_name = checked_output(request);
    } catch (const ConversionError& refused) {
        throw RunFailure(refused, std::nullopt);
    }
    Run run(request, plan);
    try {
        return run(program_name);
    } catch (const ConversionError& failed) {
        throw RunFailure(failed, std::move(run.shown()));
    }
}

} // namespace drillpath
