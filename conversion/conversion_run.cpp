#include "conversion_run.h"

#include "atomic_file.h"
#include "defaults.h"
#include "drill_list_reader.h"
#include "excellon_reader.h"
#include "file_reading.h"
#include "number_text.h"
#include "program_unit.h"
#include "program_writer.h"
#include "reading_report.h"
#include "scale_factor.h"
#include "snippets.h"
#include "text_lines.h"
#include "tool_groups.h"

#include <filesystem>
#include <limits>
#include <map>
#include <sys/stat.h>

namespace drillpath {

namespace {

// The bytes after the first of a UTF-8 character.
bool continues_character(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

std::size_t count_characters(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        count += !continues_character(c);
    }
    return count;
}

std::size_t file_name_begin(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

bool same_file(const std::string& a, const std::string& b) {
    if (a == b) {
        return true;
    }
    struct stat first {};
    struct stat second {};
    if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0) {
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }
    // Not both there yet: the same path, however spelt ("./board.ngc", "sub/../board.ngc").
    std::error_code ignored;
    const auto resolved = [&ignored](const std::string& path) {
        return std::filesystem::weakly_canonical(std::filesystem::absolute(path, ignored), ignored)
            .lexically_normal();
    };
    return resolved(a) == resolved(b);
}

// Refusals before anything is read or written.
std::string checked_program_name(const std::string& drill_list) {
    const std::string_view name = std::string_view(drill_list).substr(file_name_begin(drill_list));
    const std::size_t length = count_characters(name);
    if (length > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
        throw ConversionError(ErrorKind::Overflow, "drill list name",
                              "longer than 32767 characters");
    }
    if (length < 4) {
        throw ConversionError(ErrorKind::InvalidArgument, "drill list name",
                              quoted_excerpt(name) +
                                  " is shorter than four characters; choose a drill list");
    }
    std::string program = output_name_for(drill_list);
    if (same_file(program, drill_list)) {
        throw ConversionError(ErrorKind::InvalidArgument, drill_list,
                              "the program " + program +
                                  " would replace the drill list itself; rename the drill list "
                                  "so that it does not end in .ngc");
    }
    return program;
}

// A snippet file's path in the request's folder of snippets.
std::string snippet_path(const RunRequest& request, std::string_view file) {
    if (request.snippet_folder.empty()) {
        return std::string(file);
    }
    std::string path = request.snippet_folder;
    if (path.back() != '/') {
        path += '/';
    }
    return path + std::string(file);
}

void check_picture_path(const RunRequest& request, const std::string& program) {
    std::vector<std::pair<std::string, std::string>> kept = {
        {request.drill_list, "the drill list"},
        {snippet_path(request, StarterFile), "the snippet file"},
        {snippet_path(request, DrillFile), "the snippet file"},
        {snippet_path(request, FinisherFile), "the snippet file"},
        {snippet_path(request, ToolChangeFile), "the snippet file"}};
    if (!program.empty()) {
        kept.insert(kept.begin() + 1, {program, "the program"});
    }
    for (const auto& [path, what] : kept) {
        if (same_file(request.picture, path)) {
            throw ConversionError(ErrorKind::InvalidArgument, request.picture,
                                  "the picture would replace " + what + " " + path +
                                      "; choose another name for it");
        }
    }
}

// The holes of a drill file, and what is to be said about how they were read.
struct ReadHoles {
    std::vector<ListedHole> holes;
    std::map<int, double> diameters; ///< of the file's tools, in the program's unit
    std::vector<std::string> report;
    std::vector<std::string> comments;
};

// The holes of the drill file read by its own format, in the program's unit, times the sign.
ReadHoles read_own_format(std::string_view bytes, const std::string& name, LengthUnit program,
                          float sign) {
    ExcellonReading reading = read_excellon(bytes, name, program);
    if (reading.holes.size() > MaxHoles) {
        throw too_many_holes(name + " line " + std::to_string(reading.holes[MaxHoles].line));
    }
    ReadHoles read;
    read.holes.reserve(reading.holes.size());
    for (const DrillHole& hole : reading.holes) {
        const auto x = to_single(hole.x * sign);
        const auto y = to_single(hole.y * sign);
        if (!x || !y) {
            throw ConversionError(ErrorKind::Overflow, name + " line " + std::to_string(hole.line),
                                  "a coordinate that the sign takes beyond the range of numbers");
        }
        read.holes.push_back({{*x, *y}, static_cast<std::uint32_t>(hole.line), hole.tool});
    }
    for (const DrillTool& tool : reading.report.tools) {
        read.diameters[tool.number] = tool.diameter;
    }
    read.report = report_lines(reading.report, program);
    read.comments = slot_comments(reading.report);
    return read;
}

// Whether an M48 header names a unit: a quick look, so that a legacy list costs no second
// reading.
bool header_names_unit(std::string_view bytes) {
    TextLines lines(bytes);
    bool in_header = false;
    while (const auto line = lines.next()) {
        if (*line == "M48") {
            in_header = true;
        } else if (in_header && (*line == "%" || *line == "M95")) {
            return false;
        } else if (in_header && (line->starts_with("METRIC") || line->starts_with("INCH") ||
                                 line->starts_with("M71") || line->starts_with("M72"))) {
            return true;
        } else if (!in_header && !line->empty() && (line->front() == 'X' || line->front() == 'Y')) {
            return false;
        }
    }
    return false;
}

// With a multiplier chosen: whether the file declares in its header what "From the file" needs.
std::string format_hint(std::string_view bytes, const std::string& name,
                        std::optional<LengthUnit> program) {
    if (!header_names_unit(bytes)) {
        return {};
    }
    try {
        const ExcellonReading reading =
            read_excellon(bytes, name, program.value_or(LengthUnit::Millimetre));
        if (!reading.report.unit_in_header) {
            return {};
        }
        return name + " declares its own format (" + reading.report.unit_from +
               "): the multiplier \"" + std::string(FromTheFile) + "\" reads it by that";
    } catch (const ConversionError&) {
        return {};
    }
}

// The steps of a run, each adding to what the panes show, so that a failure shows how far the
// run came.
class Run {
  public:
    explicit Run(const RunRequest& request) : request_(request) {}

    RunResult operator()(const std::string& program_name) {
        report_progress(0);
        const auto starter = read_snippet(StarterFile);
        const auto unit = selected_unit(starter);
        if (request_.from_file && !unit) {
            throw ConversionError(ErrorKind::InvalidArgument, std::string(StarterFile),
                                  "selects no unit, so the holes of a drill file read by its own "
                                  "format have none: add G21 or G20 to Starter.cfg");
        }
        std::optional<AtomicFile> program_file;
        if (request_.program_file) {
            program_file.emplace(program_name, "program");
        }
        add_starter(text_, starter);
        shown_.header = crlf_text(starter);

        const auto drill = read_snippet(DrillFile);
        shown_.drill = crlf_text(drill);
        const bool by_tool = request_.tool_by_tool && request_.from_file;
        const auto tool_change =
            by_tool ? read_snippet(ToolChangeFile) : std::vector<std::string>{};

        const std::string& name = request_.drill_list;
        const std::string bytes = read_file(name, name);
        report_progress(10);
        ReadHoles read = request_.from_file ? read_listed(bytes, *unit) : read_legacy(bytes);
        report_progress(30);
        shown_.drills = std::to_string(read.holes.size());
        if (read.holes.empty()) {
            throw ConversionError(ErrorKind::SubscriptOutOfRange, name,
                                  "no holes: no line of the drill list begins with X");
        }

        DrillPath path = ordered_path(read, by_tool, unit.value_or(LengthUnit::Millimetre));
        report_progress(90);
        for (std::size_t i = 0; i < path.groups.size(); ++i) {
            const PathGroup& group = path.groups[i];
            read.report.push_back("tool change " + std::to_string(i + 1) + ": " +
                                  float_text(static_cast<float>(group.diameter)) + " " +
                                  std::string(unit_symbol(*unit)) + " (" + group.file_tools +
                                  "), " + std::to_string(group.count) +
                                  (group.count == 1 ? " hole" : " holes"));
        }
        shown_.xmin = float_text(path.min_x);
        shown_.xmax = float_text(path.max_x);
        shown_.ymin = float_text(path.min_y);
        shown_.ymax = float_text(path.max_y);
        if (!read.comments.empty()) {
            add_comments(text_, read.comments);
        }
        add_holes(text_, path, drill, tool_change);

        const auto finisher = read_snippet(FinisherFile);
        add_finisher(text_, finisher);
        shown_.footer = crlf_text(finisher);

        std::optional<AtomicFile> picture;
        if (!request_.picture.empty()) {
            picture.emplace(request_.picture, "picture");
            picture->write(path_svg(path));
        }
        if (program_file) {
            program_file->write(text_.program);
            program_file->commit();
        }
        if (picture) {
            picture->commit();
        }
        report_progress(100);
        shown_.generated = std::move(text_.generated);
        RunResult result{
            std::move(shown_),        std::move(path),
            std::move(text_.program), request_.program_file ? program_name : std::string(),
            std::move(read.report),   {}};
        if (!request_.from_file) {
            result.hint = format_hint(bytes, name, unit);
        }
        return result;
    }

    /// How far the run came.
    RunShown& shown() {
        shown_.generated = std::move(text_.generated);
        return shown_;
    }

  private:
    std::vector<std::string> read_snippet(std::string_view file) const {
        return snippet_lines(read_file(snippet_path(request_, file), std::string(file)));
    }

    void report_progress(int percent) const {
        if (request_.progress) {
            request_.progress(percent);
        }
    }

    // The holes in drilling order, size by size when drilled tool by tool; the shortest path of
    // each size starts where the one before ended, the first at the last frame corner.
    DrillPath ordered_path(const ReadHoles& read, bool by_tool, LengthUnit unit) const {
        const std::vector<ListedHole>& holes = read.holes;
        std::vector<ToolGroup> groups;
        if (by_tool) {
            groups = group_by_tool(holes, read.diameters, request_.drill_list);
        } else {
            groups.push_back({0, {}, holes});
        }
        const Extents box = extents_of(holes, [](const ListedHole& h) { return h.at; });
        Hole start{box.min_x, box.max_y};
        std::vector<Hole> ordered;
        ordered.reserve(holes.size());
        std::vector<PathGroup> path_groups;
        for (const ToolGroup& group : groups) {
            for (const ListedHole& hole :
                 drilling_order(group.holes, request_.order, request_.drill_list, start)) {
                ordered.push_back(hole.at);
            }
            start = ordered.back();
            path_groups.push_back(
                {group.holes.size(), group.diameter, file_tools_text(group.file_tools)});
        }
        DrillPath path = describe_path(std::move(ordered));
        if (by_tool) {
            path.groups = std::move(path_groups);
            path.unit = unit_symbol(unit);
        }
        return path;
    }

    ReadHoles read_legacy(const std::string& bytes) {
        DrillList list = read_drill_list(bytes, request_.factor, request_.drill_list);
        shown_.received = std::move(list.received);
        if (list.failure) {
            throw *list.failure;
        }
        return {std::move(list.holes), {}, {}, {}};
    }

    ReadHoles read_listed(const std::string& bytes, LengthUnit unit) {
        // The pane shows the file's own text, whatever the reader makes of it.
        shown_.received = received_text(bytes);
        return read_own_format(bytes, request_.drill_list, unit, request_.factor);
    }

    const RunRequest& request_;
    RunShown shown_;
    ProgramText text_;
};

} // namespace

std::string output_name_for(const std::string& input_name) {
    // Characters, not bytes: a UTF-8 sequence is dropped whole; never past the folder.
    const std::size_t begin = file_name_begin(input_name);
    std::size_t cut = input_name.size();
    for (int dropped = 0; dropped < 4 && cut > begin; ++dropped) {
        --cut;
        while (cut > begin && continues_character(input_name[cut])) {
            --cut;
        }
    }
    return input_name.substr(0, cut) + ".ngc";
}

RunResult run_conversion(const RunRequest& request) {
    std::string program_name;
    try {
        if (request.program_file) {
            program_name = checked_program_name(request.drill_list);
        }
        if (!request.picture.empty()) {
            check_picture_path(request, program_name);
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
