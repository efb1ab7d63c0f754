// A whole conversion on fuzzer-chosen inputs, checked against what the run must do rather than
// for survival alone: a legacy drill list, or a drill file read by its own format (written
// from the fuzzer's choices, or its raw bytes), optionally tool by tool, its slots and routes
// left out, drilled or milled; snippet files, in the working directory or a folder of their
// own; sign, names, picture; the program written beside the list or only handed back. The choices
// and the files they make are conversion_inputs' and drill_file_writer's, what the run must do
// and the checks of what each stage made are model/'s; here the run meets them.
#include "common/conversion_error.h"
#include "common/number_text.h"
#include "conversion_inputs.h"
#include "drill_file_writer.h"
#include "invariant.h"
#include "model/model.h"
#include "model/run_model.h"
#include "model/write_model.h"
#include "read/drill_file_reading.h"
#include "read/scale_factor.h"
#include "run/conversion_run.h"
#include "run/defaults.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace drillpath::fuzz {

namespace {

namespace fs = std::filesystem;

// Set DRILLPATH_FUZZ_VERBOSE to see how each run ended, when replaying an input by hand;
// DRILLPATH_FUZZ_DUMP to print what each input makes instead of running it.
const bool verbose = std::getenv("DRILLPATH_FUZZ_VERBOSE") != nullptr;
const bool dump = std::getenv("DRILLPATH_FUZZ_DUMP") != nullptr;

// What a run left: its program and picture, or its message.
struct Outcome {
    std::string left;
    std::optional<std::string> program;
};

// Whether the run asked with no multiplier reads every drill file by its format, as the
// model's run from the file does: the starter gives the unit, nothing is stated, and each file
// declares its format cleanly.
bool declared_by_every_file(const Inputs& in) {
    if (!in.no_multiplier || !in.starter_unit || (in.file && !in.file->stated.empty())) {
        return false;
    }
    if (!declares_format_cleanly(in.list, std::string(in.naming.drill_list), *in.starter_unit)) {
        return false;
    }
    return !in.second || declares_format_cleanly(in.second->text, "second", *in.starter_unit);
}

// The request a front end makes of these inputs.
RunRequest request_for(const Inputs& in) {
    RunRequest request;
    request.drill_list = in.naming.drill_list;
    if (in.second) {
        request.more_drill_lists = {std::string(SecondName)};
    }
    request.from_file = in.from_file;
    request.factor = in.factor;
    request.order = in.order;
    request.tool_by_tool = in.tool_by_tool;
    request.picture = in.picture;
    request.snippet_folder = in.snippet_folder;
    request.program_file = in.program_file;
    request.slot_mode = in.slot_mode;
    if (in.file) {
        request.file_format = excellon::stated_format(in.file->stated);
    }
    if (declared_by_every_file(in)) {
        // No multiplier chosen: the legacy default, and the sign for a file read by its format.
        request.from_file = false;
        request.factor = 0.1f;
        request.from_file_where_declared = true;
        request.file_sign = in.factor;
    }
    return request;
}

// How the run failed and, where the model knows, how it must fail.
void tell_failed(const Model& model, const RunFailure& failure) {
    std::fprintf(stderr, "run failed: %s\n", failure.what());
    if (model.reading_known && model.failure) {
        const Failure& expected = *model.failure;
        std::fprintf(
            stderr, "the model expected a failure at %s: %s\n", expected.place.c_str(),
            std::string(expected.reason.empty() ? expected.reason_has : expected.reason).c_str());
    }
}

void tell_drilled(const Inputs& in, const Model& model, const RunResult& result) {
    std::fprintf(stderr, "run drilled %zu holes%s in %zu groups%s, program %s%s\n",
                 result.path.holes.size(),
                 !model.merge_report.empty() ? " of two files, some drilled once"
                 : in.second                 ? " of two files"
                                             : "",
                 result.path.groups.size(), model.with_bits ? " by the bits of Bits.cfg" : "",
                 in.program_file ? result.program_name.c_str() : "handed back",
                 model.slot_comment.empty() ? "" : (", " + model.slot_comment).c_str());
}

Outcome run_once(const Inputs& in) {
    const Model model = expected_run(in);
    const Files before = snapshot();
    const RunRequest request = request_for(in);
    std::optional<RunResult> result;
    std::optional<RunFailure> failure;
    try {
        result = run_conversion(request);
    } catch (const RunFailure& error) {
        failure = error;
    } catch (...) {
        broken(__FILE__, __LINE__, "a run ended in something other than a RunFailure");
    }
    if (failure) {
        if (verbose) {
            tell_failed(model, *failure);
        }
        if (model.reading_known) {
            REQUIRE(model.failure);
            check_failed(in, model, *failure, before);
        } else {
            check_raw_failed(in, model, *failure, before);
        }
        return {failure->what(), std::nullopt};
    }
    if (verbose) {
        tell_drilled(in, model, *result);
    }
    REQUIRE(!model.failure);
    const std::string program = check_written(
        in, model.reading_known ? model : taken_from(model, *result), *result, before);
    return {program + (in.picture.empty() ? "" : file_bytes(in.picture)), program};
}

float factor_of(std::string_view unit, std::string_view multiplier, const std::string& sign) {
    try {
        const float factor = compose_factor(unit, multiplier, sign);
        REQUIRE(std::isfinite(factor));
        return factor;
    } catch (const ConversionError& error) {
        REQUIRE(error.kind() == ErrorKind::TypeMismatch || error.kind() == ErrorKind::Overflow ||
                (error.kind() == ErrorKind::InvalidArgument && error.place() == "sign"));
        REQUIRE(error.place() == "sign" || error.place() == "scale factor");
        REQUIRE(std::string_view(error.what()).find(kind_text(error.kind())) != std::string::npos);
    }
    return compose_factor(unit, multiplier, DefaultSign);
}

// From the file, the sign alone is the factor.
float sign_of(const std::string& sign) {
    try {
        const Scaling scaling = compose_scaling(UnitTexts[0], FromTheFile, sign);
        // From the file the sign only turns the board.
        REQUIRE(scaling.from_file && (scaling.factor == 1.0f || scaling.factor == -1.0f));
        return scaling.factor;
    } catch (const ConversionError& error) {
        REQUIRE(error.kind() == ErrorKind::TypeMismatch || error.kind() == ErrorKind::Overflow ||
                error.kind() == ErrorKind::InvalidArgument);
        REQUIRE(error.place() == "sign" || error.place() == "scale factor");
    }
    return -1.0f;
}

// Paths given to libFuzzer, made absolute: the first run enters the work folder, and libFuzzer
// still reads the corpus and writes findings after that.
std::vector<std::string> absolute_arguments(int argc, char** argv) {
    const std::string_view path_flags[] = {
        "-artifact_prefix=",    "-exact_artifact_path=", "-dict=", "-features_dir=", "-stop_file=",
        "-merge_control_file=", "-minimize_crash_dir="};
    auto absolute = [](std::string_view path) {
        std::string text = fs::absolute(std::string(path)).string();
        if (!path.empty() && path.back() == '/' && text.back() != '/') {
            text += '/';
        }
        return text;
    };
    std::vector<std::string> out{argv[0]};
    bool prefix = false;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument.front() != '-') {
            argument = absolute(argument);
        }
        for (const auto flag : path_flags) {
            if (argument.rfind(flag, 0) == 0 && argument.size() > flag.size()) {
                argument = std::string(flag) + absolute(argument.substr(flag.size()));
            }
        }
        prefix = prefix || argument.rfind("-artifact_prefix=", 0) == 0;
        out.push_back(std::move(argument));
    }
    if (!prefix) {
        out.push_back("-artifact_prefix=" + fs::current_path().string() + "/");
    }
    return out;
}

// The choices made early whose inputs are made later.
struct Choices {
    std::string_view unit;
    std::string_view multiplier;
    bool twice = false;
    int picture = 0;
    int fill = 0;
    std::string sign;
    bool picture_beside = false;
};

// The first choices come from the end of the input, the texts from its start; the choices
// added later come after the texts, so that earlier inputs keep their meaning.
Inputs first_choices(FuzzedDataProvider& provider, Choices& choices) {
    choices.unit = UnitTexts[provider.ConsumeIntegralInRange<std::size_t>(0, 2)];
    choices.multiplier = MultiplierTexts[provider.ConsumeIntegralInRange<std::size_t>(0, 6)];
    Inputs in;
    in.naming = Namings[provider.ConsumeIntegralInRange<std::size_t>(0, 7)];
    in.before = provider.ConsumeIntegralInRange(0, 2);
    in.missing = provider.ConsumeIntegralInRange(0, 15);
    choices.twice = provider.ConsumeBool();
    in.order = provider.ConsumeIntegralInRange(0, 3) == 3 ? DrillOrder::ShortestPath
                                                          : DrillOrder::Serpentine;
    choices.picture = provider.ConsumeIntegralInRange(0, 11);
    choices.fill = provider.ConsumeIntegralInRange(0, 63);
    in.list = provider.ConsumeRandomLengthString(4096);
    in.starter = provider.ConsumeRandomLengthString(256);
    in.drill = provider.ConsumeRandomLengthString(256);
    in.finisher = provider.ConsumeRandomLengthString(256);
    choices.sign = provider.ConsumeRandomLengthString(24);

    const int reading = provider.ConsumeIntegralInRange(0, 3);
    in.from_file = reading >= 2;
    in.tool_by_tool = reading % 2 == 1;
    in.program_file = !provider.ConsumeBool();
    in.snippet_folder = snippet_folder_for(provider.ConsumeIntegralInRange(0, 5));
    choices.picture_beside = provider.ConsumeBool();
    in.tool_change_junk = provider.ConsumeRandomLengthString(32);
    // No field and no M word of its own: the marker's lines alone fill in and stop.
    std::erase_if(in.tool_change_junk, [](char c) { return c == '{' || c == 'M' || c == 'm'; });
    if (!in.tool_change_junk.empty()) {
        in.tool_change_junk += "\r\n";
    }
    return in;
}

// A legacy list with its factor, or from the file the starter's unit, the sign and a drill file
// written here (whose plan is returned), a header before the fuzzer's bytes, or those alone.
std::optional<FilePlan> choose_drill_list(FuzzedDataProvider& provider, const Choices& choices,
                                          Inputs& in) {
    const std::size_t holes_wanted =
        choices.fill >= 62 ? MostHoles + static_cast<std::size_t>(choices.fill - 62) : 0;
    if (!in.from_file) {
        in.factor = factor_of(choices.unit, choices.multiplier, choices.sign);
        if (holes_wanted != 0) {
            in.list = filled(std::move(in.list), holes_wanted);
        }
        return std::nullopt;
    }
    const StarterUnit& starter =
        StarterUnits[provider.ConsumeIntegralInRange<std::size_t>(0, std::size(StarterUnits) - 1)];
    in.starter = std::string(starter.lines) + without_g_words(std::move(in.starter));
    in.starter_unit = starter.unit;
    in.factor = sign_of(choices.sign);
    switch (provider.ConsumeIntegralInRange(0, 7)) {
    case 6:
        // A header it can read before the fuzzer's own bytes.
        in.list = written_file(provider, 0).header + in.list;
        return std::nullopt;
    case 7:
        return std::nullopt;
    default: {
        FilePlan plan = planned_file(provider, holes_wanted);
        in.file = written_file(plan);
        in.list = in.file->text;
        return plan;
    }
    }
}

// The sizes of the written files' tools, in tenths of a micrometre of the program's unit.
std::vector<std::int64_t> tool_sizes(const Inputs& in) {
    std::vector<std::int64_t> sizes;
    for (const auto* file : {in.file ? &*in.file : nullptr, in.second ? &*in.second : nullptr}) {
        if (file && in.starter_unit) {
            for (const WrittenTool& tool : file->tools) {
                if (tool.diameter > 0) {
                    const double per = *in.starter_unit == LengthUnit::Inch ? 254000 : 10000;
                    sizes.push_back(std::llround(diameter_in(*file, tool, *in.starter_unit) * per));
                }
            }
        }
    }
    return sizes;
}

// Chosen after every other, so that the inputs from before slots were drilled keep their
// meaning: the slots left out or drilled, and the shapes of the routes.
void choose_slots(FuzzedDataProvider& provider, std::optional<FilePlan>& plan,
                  std::optional<FilePlan>& second_plan, int second, Inputs& in) {
    in.slot_mode = provider.ConsumeBool() ? SlotMode::Drill : SlotMode::Leave;
    if (plan) {
        plan_routes(provider, *plan);
        in.file = written_file(*plan);
        in.list = in.file->text;
        if (second == 2) {
            in.second = in.file;
        }
    }
    if (second_plan) {
        plan_routes(provider, *second_plan);
        in.second = written_file(*second_plan);
    }
    if (in.slot_mode == SlotMode::Drill && provider.ConsumeBool()) {
        in.slot_mode = SlotMode::Mill;
    }
}

Inputs chosen_inputs(FuzzedDataProvider& provider, Choices& choices) {
    Inputs in = first_choices(provider, choices);
    std::optional<FilePlan> plan = choose_drill_list(provider, choices, in);
    // Raw bytes give groups the model does not know: their tool change always stops.
    in.stop = static_cast<ToolChangeStop>(provider.ConsumeIntegralInRange(0, 2));
    if (in.from_file && !in.file && in.stop == ToolChangeStop::None) {
        in.stop = ToolChangeStop::AtM6;
    }
    // A second file of the board, read by its own format in the same program; or the same
    // file again, as merged exports repeat holes, each of which is then drilled once.
    const int second = provider.ConsumeIntegralInRange(0, 3);
    std::optional<FilePlan> second_plan;
    if (in.file && second == 3) {
        second_plan = planned_file(provider, 0);
        in.second = written_file(*second_plan);
    } else if (in.file && second == 2) {
        in.second = in.file;
    }
    // Bits near the written file's sizes; none for raw bytes, whose sizes the model does not
    // know.
    in.bits = written_bits(provider, tool_sizes(in));
    if (in.from_file && !in.file) {
        in.bits.reset();
    }
    if (!in.naming.refused_at.empty()) {
        // No program: nothing can stand at its name.
        in.before = 0;
    }
    in.no_multiplier = in.from_file && provider.ConsumeBool();
    std::tie(in.picture, in.picture_at) = picture_for(choices.picture, in);
    if (choices.picture_beside && !in.snippet_folder.empty() && in.snippet_folder != ".") {
        // A snippet file's name, but not in the folder of snippets.
        in.picture = std::string(StarterName);
        in.picture_at = PictureAt::Fresh;
    }
    choose_slots(provider, plan, second_plan, second, in);
    return in;
}

} // namespace

} // namespace drillpath::fuzz

using namespace drillpath;
using namespace drillpath::fuzz;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<std::string> arguments = absolute_arguments(*argc, *argv);
    static std::vector<char*> pointers;
    for (auto& argument : arguments) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);
    *argc = static_cast<int>(arguments.size());
    *argv = pointers.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    enter_folder();
    FuzzedDataProvider provider(data, size);
    Choices choices;
    const Inputs in = chosen_inputs(provider, choices);
    // The factor as the front ends show it.
    REQUIRE(shows(float_text(in.factor), in.factor));

    if (dump) {
        std::fputs(described(in).c_str(), stdout);
        return 0;
    }
    prepare(in);
    const Outcome first = run_once(in);
    if (choices.twice) {
        // A second run on the files the first left gives the same result.
        REQUIRE(run_once(in).left == first.left);
    }
    if (!in.program_file) {
        // The program handed back is the one a run writes beside the drill list.
        Inputs written = in;
        written.program_file = true;
        written.picture.clear();
        written.picture_at = PictureAt::None;
        const Outcome file_run = run_once(written);
        REQUIRE(!first.program || !file_run.program || *file_run.program == *first.program);
    }
    return 0;
}
