#include "run_model.h"

#include "cut_model.h"
#include "describe_model.h"
#include "invariant.h"
#include "line_split.h"
#include "order_model.h"
#include "read/file_kind.h"
#include "read_model.h"
#include "write/path_svg.h"
#include "write/program_unit.h"
#include "write/snippet_modes.h"
#include "write/snippets.h"
#include "write_model.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

namespace drillpath::fuzz {

namespace {

namespace fs = std::filesystem;

// The folder a missing snippet file was looked for in, as its message must name it.
std::string snippet_folder_shown(const Inputs& in) {
    std::string shown = (fs::current_path() / in.snippet_folder).lexically_normal().string();
    while (shown.size() > 1 && shown.back() == '/') {
        shown.pop_back();
    }
    return shown;
}

// The run ends in `failure`, having got as far as `reached`.
bool fail(Model& model, std::optional<Failure> failure, Reached reached) {
    model.failure = std::move(failure);
    model.reached = reached;
    return true;
}

bool fail(Model& model, ErrorKind kind, std::string_view place, Reached reached,
          std::string reason_has = {}) {
    return fail(model, Failure{kind, std::string(place), "", std::move(reason_has)}, reached);
}

// A Gerber or binary file is refused before anything is read of it, whatever the reading; the
// model takes the reader's own recognition, which its tests hold to.
bool fails_as_other_kind(const std::string& text, const std::string& name, Model& model,
                         Reached reached) {
    try {
        refuse_other_kinds(text, name);
    } catch (const ConversionError&) {
        return fail(model, ErrorKind::TypeMismatch, name, reached);
    }
    return false;
}

// A multiplier scales a legacy list's digits: a file that states its own unit and number form
// is refused it, by its kind as the reader recognises it.
bool fails_as_legacy_of_own_format(const Inputs& in, Model& model) {
    if (in.from_file || drill_file_kind(in.list) == DrillFileKind::Text) {
        return false;
    }
    return fail(model, ErrorKind::InvalidArgument, in.naming.drill_list, Reached::Drill,
                "which states its own unit and format");
}

// The line of a snippet that changes a mode the program relies on, as the write stage's own check
// reads the fuzzer's bytes: the model checks where the run refuses it and what it leaves.
template <typename Check> std::optional<std::string> modes_refused(Check check) {
    try {
        check();
    } catch (const ConversionError& error) {
        return error.place();
    }
    return std::nullopt;
}

std::optional<std::string> snippet_modes_refused(const Inputs& in, std::string_view name,
                                                 const std::string& text) {
    std::optional<LengthUnit> unit;
    try {
        unit = selected_unit(snippet_lines(in.starter));
    } catch (const ConversionError&) {
        // Unknowable, which only a drill file read by its own format minds.
    }
    return modes_refused([&] { check_snippet_modes(text, name, unit); });
}

// What fails before the drill list is read: a name refused, then the snippet files in the order
// they are read.
bool fails_before_list(const Inputs& in, Model& model) {
    const bool name_refused = in.program_file && !in.naming.refused_at.empty();
    if (name_refused || in.picture_at == PictureAt::Refused) {
        model.refused = true;
        return fail(model, ErrorKind::InvalidArgument,
                    name_refused ? in.naming.refused_at : in.picture, Reached::Nothing);
    }
    if (in.missing == 0) {
        return fail(model, ErrorKind::FileNotFound, StarterName, Reached::Nothing,
                    snippet_folder_shown(in));
    }
    const auto too_long = [](std::string_view name, std::size_t line) {
        return std::string(name) + " line " + std::to_string(line);
    };
    if (const std::size_t line = long_line(in.starter)) {
        return fail(model, ErrorKind::InvalidArgument, too_long(StarterName, line),
                    Reached::Nothing);
    }
    if (auto place = modes_refused([&] { check_starter_modes(in.starter); })) {
        return fail(model, ErrorKind::InvalidArgument, *place, Reached::Nothing);
    }
    if (in.from_file && !in.starter_unit) {
        return fail(model, ErrorKind::InvalidArgument, StarterName, Reached::Nothing);
    }
    if (in.program_file && in.before == 2) {
        return fail(model, ErrorKind::AccessDenied, in.naming.program, Reached::Nothing);
    }
    if (in.missing == 1) {
        return fail(model, ErrorKind::FileNotFound, DrillName, Reached::Starter,
                    snippet_folder_shown(in));
    }
    if (const std::size_t line = long_line(in.drill)) {
        return fail(model, ErrorKind::InvalidArgument, too_long(DrillName, line), Reached::Starter);
    }
    if (auto place = snippet_modes_refused(in, DrillName, in.drill)) {
        return fail(model, ErrorKind::InvalidArgument, *place, Reached::Starter);
    }
    if (model.by_tool && in.missing == 4) {
        return fail(model, ErrorKind::FileNotFound, ToolChangeName, Reached::Drill,
                    snippet_folder_shown(in));
    }
    // The lines after the junk hold no G word.
    if (model.by_tool) {
        if (auto place = snippet_modes_refused(in, ToolChangeName, in.tool_change_junk)) {
            return fail(model, ErrorKind::InvalidArgument, *place, Reached::Drill);
        }
    }
    if (in.missing == 3) {
        return fail(model, ErrorKind::FileNotFound, in.naming.drill_list, Reached::Drill);
    }
    return false;
}

// What fails of the ways the slots are to be made, and of Bits.cfg, which is read once the drill
// list is.
bool fails_in_modes(const Inputs& in, Model& model) {
    if (!in.from_file && in.slot_mode != SlotMode::Leave) {
        // A legacy list has no slots to drill.
        return fail(model, ErrorKind::InvalidArgument, in.naming.drill_list, Reached::Drill);
    }
    const bool milling = in.slot_mode == SlotMode::Mill;
    if (milling && !model.by_tool) {
        return fail(model, ErrorKind::InvalidArgument, in.naming.drill_list, Reached::Drill);
    }
    if (model.by_tool && in.bits) {
        if (auto bad = bits_refused(in)) {
            return fail(model, std::move(bad), Reached::Drill);
        }
    }
    if (milling && !in.bits) {
        return fail(model, ErrorKind::FileNotFound, BitsName, Reached::Drill);
    }
    if (milling && std::none_of(in.bits->begin(), in.bits->end(),
                                [](const WrittenBit& bit) { return bit.mill; })) {
        return fail(model, ErrorKind::InvalidArgument, BitsName, Reached::Drill);
    }
    return false;
}

// What fails reading the drill files written here, then merging the second's holes into the
// first's.
bool fails_reading_files(const Inputs& in, Model& model) {
    // The Received pane shows the whole file, wherever the reading stops.
    model.lines_read = split_lines(in.list).size();
    if (auto bad = file_holes(in, 0, model)) {
        return fail(model, std::move(bad), Reached::List);
    }
    if (in.second) {
        const auto lines = split_lines(in.second->text);
        model.received_more = with_crlf(lines, lines.size());
        if (fails_as_other_kind(in.second->text, file_names(in)[1], model, Reached::List)) {
            return true;
        }
        if (auto bad = file_holes(in, 1, model)) {
            return fail(model, std::move(bad), Reached::List);
        }
    }
    if (auto bad = board_refused(in, model)) {
        return fail(model, std::move(bad), Reached::List);
    }
    if (!in.second) {
        return false;
    }
    merge_same_holes(in, model);
    if (model.holes.size() > MostHoles) {
        const ReadHole& beyond = model.holes[MostHoles];
        return fail(model, ErrorKind::SubscriptOutOfRange, line_place(in, beyond.line, beyond.file),
                    Reached::List);
    }
    return false;
}

// What fails reading the holes of a legacy list.
bool fails_reading_list(const Inputs& in, Model& model) {
    if (auto bad = read_holes(in, in.factor, model)) {
        return fail(model, std::move(bad), Reached::List);
    }
    if (model.holes.empty()) {
        return fail(model, ErrorKind::SubscriptOutOfRange, in.naming.drill_list, Reached::Count);
    }
    return false;
}

// What fails once the holes are counted: their groups, their keys, the tool changes' stops.
bool fails_grouping(const Inputs& in, Model& model) {
    if (model.by_tool) {
        if (auto bad = tool_groups(in, model)) {
            return fail(model, std::move(bad), Reached::Count);
        }
    }
    if (in.slot_mode == SlotMode::Mill && in.file) {
        if (auto bad = mill_groups(in, model)) {
            return fail(model, std::move(bad), Reached::Count);
        }
    }
    if (auto bad = hole_too_far(in, model)) {
        return fail(model, std::move(bad), Reached::Count);
    }
    if (model.groups.size() >= 2 && in.stop == ToolChangeStop::None) {
        return fail(model, ErrorKind::InvalidArgument, ToolChangeName, Reached::Count,
                    "no line stops for the tool change");
    }
    return false;
}

// What fails once the holes are known.
void after_holes(const Inputs& in, Model& model) {
    if (in.missing == 2) {
        model.failure = Failure{ErrorKind::FileNotFound, std::string(FinisherName), "",
                                snippet_folder_shown(in)};
        model.reached = Reached::Holes;
    } else if (const std::size_t line = long_line(in.finisher)) {
        model.failure = Failure{ErrorKind::InvalidArgument,
                                std::string(FinisherName) + " line " + std::to_string(line), ""};
        model.reached = Reached::Holes;
    } else if (auto place = snippet_modes_refused(in, FinisherName, in.finisher)) {
        model.failure = Failure{ErrorKind::InvalidArgument, *place, ""};
        model.reached = Reached::Holes;
    } else if (in.picture_at == PictureAt::Folder) {
        model.failure = Failure{ErrorKind::AccessDenied, in.picture, ""};
        model.reached = Reached::Finisher;
    } else {
        model.reached = Reached::Finisher;
    }
}

// What the panes and fields show after a run that got as far as `model` says. Returns the
// holes part of the Generated pane where the run got that far.
std::optional<HolesPart> check_shown(const RunShown& shown, const Inputs& in, const Model& model) {
    const Reached reached = model.reached;
    REQUIRE(shown.header == (reached >= Reached::Starter ? content_of(in.starter) : ""));
    REQUIRE(shown.drill == (reached >= Reached::Drill ? content_of(in.drill) : ""));
    REQUIRE(shown.footer == (reached >= Reached::Finisher ? content_of(in.finisher) : ""));
    REQUIRE(shown.received.has_value() == (reached >= Reached::List));
    if (shown.received) {
        REQUIRE(*shown.received ==
                with_crlf(split_lines(in.list), model.lines_read) + model.received_more);
    }
    REQUIRE(shown.drills ==
            (reached >= Reached::Count ? std::to_string(model.holes.size()) : std::string()));

    Program generated(shown.generated, false);
    std::optional<HolesPart> part;
    if (reached >= Reached::Starter) {
        generated.expect(content_of(in.starter));
        generated.expect("\r\n");
    }
    if (reached >= Reached::Holes) {
        part = expect_holes(generated, model, in);
        REQUIRE(shown.xmin == part->low.x && shown.ymin == part->low.y);
        REQUIRE(shown.xmax == part->high.x && shown.ymax == part->high.y);
    } else {
        REQUIRE(shown.xmin.empty() && shown.xmax.empty());
        REQUIRE(shown.ymin.empty() && shown.ymax.empty());
    }
    if (reached >= Reached::Finisher) {
        generated.expect(content_of(in.finisher));
    }
    REQUIRE(generated.at_end());
    return part;
}

void check_message(const RunFailure& error) {
    REQUIRE(!error.reason().empty());
    REQUIRE(std::string(error.what()) ==
            error.place() + ": " + std::string(kind_text(error.kind())) + ": " + error.reason());
}

// What the run says it understood: each file (with two, after the line that names it), the
// second file's holes that the first holds too, each file tool's bit, each tool change; then
// the run time.
void check_report(const std::vector<std::string>& lines, const Inputs& in, const Model& model) {
    REQUIRE(!lines.empty() && lines.back().starts_with("run time about "));
    const std::vector<std::string> report(lines.begin(), lines.end() - 1);
    if (!in.from_file) {
        REQUIRE(report.empty());
        return;
    }
    const std::size_t changes = check_tool_change_report(report, in, model);
    if (!in.file) {
        check_raw_file_report(report, *in.starter_unit);
        return;
    }
    std::size_t at = check_files_report(report, in, model, changes);
    at = check_merge_and_bits_report(report, at, model, changes);
    REQUIRE(at == changes);
}

// The program the run wrote beside the drill list or handed back, with the work folder as it
// must be after the run: only the program and the picture changed.
std::string program_left(const Inputs& in, const RunResult& result, const Files& before) {
    const Files after = snapshot();
    Files expected = before;
    std::string bytes;
    if (in.program_file) {
        const std::string program_name(in.naming.program);
        REQUIRE(result.program_name == program_name);
        const auto written = after.find(program_name);
        REQUIRE(written != after.end() && written->second);
        expected[program_name] = written->second;
        // Written, so not handed back as well.
        REQUIRE(result.program.empty());
        bytes = *written->second;
    } else {
        // Nothing beside the drill list: the program comes back only.
        REQUIRE(result.program_name.empty());
        bytes = result.program;
    }
    if (!in.picture.empty()) {
        expected[fs::path(in.picture).lexically_normal().string()] = path_svg(result.path);
    }
    REQUIRE(after == expected);
    return bytes;
}

} // namespace

Model expected_run(const Inputs& in) {
    Model model;
    model.by_tool = in.from_file && in.tool_by_tool;
    if (fails_before_list(in, model) ||
        fails_as_other_kind(in.list, std::string(in.naming.drill_list), model, Reached::Drill) ||
        fails_as_legacy_of_own_format(in, model) || fails_in_modes(in, model)) {
        return model;
    }
    if (in.from_file && !in.file) {
        model.lines_read = split_lines(in.list).size();
        model.reading_known = false;
        after_holes(in, model);
        return model;
    }
    const bool failed =
        in.from_file ? fails_reading_files(in, model) : fails_reading_list(in, model);
    if (failed || fails_grouping(in, model)) {
        return model;
    }
    after_holes(in, model);
    return model;
}

Model taken_from(const Model& model, const RunResult& result) {
    Model taken = model;
    taken.reached = Reached::Finisher;
    for (const drillpath::Hole& hole : result.path.holes) {
        taken.holes.push_back({hole.x, hole.y, 0});
    }
    for (const PathGroup& group : result.path.groups) {
        taken.groups.push_back(
            {group.diameter, group.file_tools, group.count, group.tool, group.mill});
    }
    taken.slots = std::any_of(result.report.begin(), result.report.end(), [](const auto& line) {
        return line.find(" left out, not drilled: ") != std::string::npos ||
               line.find(SlotsDrilled) != std::string::npos ||
               (line.find(" milled: ") != std::string::npos &&
                line.find(" slot") != std::string::npos);
    });
    return taken;
}

std::string file_bytes(const fs::path& name) {
    std::ifstream in(name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

Files snapshot() {
    Files files;
    for (const auto& entry : fs::recursive_directory_iterator(".")) {
        const std::string name = entry.path().lexically_relative(".").string();
        if (entry.is_directory()) {
            files[name] = std::nullopt;
        } else {
            files[name] = file_bytes(entry.path());
        }
    }
    return files;
}

std::string check_written(const Inputs& in, const Model& model, const RunResult& result,
                          const Files& before) {
    const std::string bytes = program_left(in, result, before);
    Program program(bytes, true);
    program.expect(content_of(in.starter));
    program.expect("\r\n");
    const HolesPart part = expect_holes(program, model, in);
    program.expect(content_of(in.finisher));
    REQUIRE(program.at_end());
    REQUIRE(result.shown.generated == program.without_comments());

    check_path_groups(result.path, in, model);
    if (model.reading_known) {
        check_groups_drilled(&result.path, part, model, in.order);
    }
    REQUIRE(part.holes.size() == result.path.holes.size());
    for (std::size_t i = 0; i < part.holes.size(); ++i) {
        REQUIRE(shows(part.holes[i].x, result.path.holes[i].x));
        REQUIRE(shows(part.holes[i].y, result.path.holes[i].y));
    }
    check_path(result.path, part);
    check_shown(result.shown, in, model);
    check_report(result.report, in, model);
    return bytes;
}

void check_failed(const Inputs& in, const Model& model, const RunFailure& error,
                  const Files& before) {
    const Failure& expected = *model.failure;
    REQUIRE(error.kind() == expected.kind);
    REQUIRE(error.place() == expected.place);
    REQUIRE(expected.reason.empty() || error.reason() == expected.reason);
    REQUIRE(error.reason().find(expected.reason_has) != std::string::npos);
    check_message(error);
    REQUIRE(snapshot() == before);
    REQUIRE(error.shown().has_value() == !model.refused);
    if (error.shown()) {
        if (const auto part = check_shown(*error.shown(), in, model)) {
            check_groups_drilled(nullptr, *part, model, in.order);
        }
    }
}

void check_raw_failed(const Inputs& in, const Model& model, const RunFailure& error,
                      const Files& before) {
    check_message(error);
    REQUIRE(snapshot() == before);
    REQUIRE(error.shown());
    const RunShown& shown = *error.shown();
    REQUIRE(shown.header == content_of(in.starter) && shown.drill == content_of(in.drill));
    REQUIRE(shown.received && *shown.received == with_crlf(split_lines(in.list), model.lines_read));
    const std::string starter = content_of(in.starter) + "\r\n";
    REQUIRE(shown.generated.starts_with(starter));
    const std::string name(in.naming.drill_list);
    const std::string at_line = name + " line ";
    if (error.place() == name || error.place().starts_with(at_line)) {
        if (error.place() != name) {
            const std::string number = error.place().substr(at_line.size());
            REQUIRE(!number.empty() && number.find_first_not_of("0123456789") == std::string::npos);
            const auto line = std::strtoull(number.c_str(), nullptr, 10);
            REQUIRE(line >= 1 && line <= model.lines_read);
        }
        REQUIRE(error.kind() == ErrorKind::InvalidArgument ||
                error.kind() == ErrorKind::TypeMismatch || error.kind() == ErrorKind::Overflow ||
                error.kind() == ErrorKind::SubscriptOutOfRange);
        REQUIRE(shown.generated == starter && shown.footer.empty() && shown.xmin.empty());
        REQUIRE(shown.drills.find_first_not_of("0123456789") == std::string::npos);
        return;
    }
    REQUIRE(model.failure);
    REQUIRE(error.kind() == model.failure->kind && error.place() == model.failure->place);
    REQUIRE(!shown.drills.empty() && !shown.xmin.empty());
    REQUIRE(shown.footer == (model.reached >= Reached::Finisher ? content_of(in.finisher) : ""));
}

} // namespace drillpath::fuzz
