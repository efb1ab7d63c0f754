// drillpath-convert: the conversion without a window, for scripts and batch use.
#include "common/conversion_error.h"
#include "describe/describe_path.h"
#include "drillpath_version.h"
#include "options.h"
#include "read/scale_factor.h"
#include "run/conversion_run.h"

#include <iostream>

int main(int argc, char** argv) {
    drillpath::Options options;
    try {
        options = drillpath::parse_options(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const drillpath::UsageError& error) {
        std::cerr << "drillpath-convert: " << error.message << "\n"
                  << "Try 'drillpath-convert --help' for more information.\n";
        return 2;
    }
    if (options.help) {
        std::cout << drillpath::Usage;
        return 0;
    }
    if (options.version) {
        std::cout << "drillpath-convert " << drillpath::DrillpathVersion << "\n";
        return 0;
    }
    drillpath::RunRequest request;
    try {
        const drillpath::Scaling scaling =
            drillpath::compose_scaling(options.unit, options.multiplier, options.sign);
        request.from_file = scaling.from_file;
        request.factor = scaling.factor;
        request.file_format = drillpath::excellon::stated_format(options.file_format);
        if (!options.multiplier_given && !request.from_file &&
            options.unit == drillpath::DefaultUnit) {
            // No multiplier chosen: a file that declares its format is read by it.
            request.from_file_where_declared = true;
            request.file_sign = drillpath::compose_scaling(options.unit, drillpath::FromTheFile,
                                                           options.sign_given ? options.sign : "01")
                                    .factor;
        }
    } catch (const drillpath::ConversionError& error) {
        std::cerr << "drillpath-convert: " << error.what() << "\n";
        return 2;
    }
    request.drill_list = options.drill_list;
    request.more_drill_lists = options.more_drill_lists;
    request.output = options.output;
    request.bit_tolerance = options.bit_tolerance;
    if (!request.more_drill_lists.empty() && !request.from_file) {
        std::vector<std::string> files = {request.drill_list};
        files.insert(files.end(), request.more_drill_lists.begin(), request.more_drill_lists.end());
        if (const std::string legacy = drillpath::legacy_drill_file(files); !legacy.empty()) {
            std::cerr << "drillpath-convert: " << legacy
                      << ": several drill files are drilled as one board only when each is read "
                         "by its own format, and this one declares none cleanly: choose "
                         "--multiplier file (and --file-format)\n"
                      << "Try 'drillpath-convert --help' for more information.\n";
            return 2;
        }
    }
    request.order = options.order;
    request.placement = options.placement;
    request.alignment = options.alignment;
    request.tool_by_tool = options.tools;
    request.slot_mode = options.slot_mode;
    request.large_holes = options.large_holes;
    request.picture = options.svg;
    request.snippet_folder = options.snippets;
    request.machine = options.machine;
    if (options.filter) {
        // A program filter of LinuxCNC's screens: the program on standard output, progress
        // for the screen's bar on standard error.
        request.program_file = false;
        request.progress = [](int percent) {
            std::cerr << "FILTER_PROGRESS=" << percent << std::endl;
        };
    }
    try {
        const drillpath::RunResult done = drillpath::run_conversion(request);
        if (options.filter) {
            std::cout << done.program << std::flush;
            if (!std::cout) {
                std::cerr << "drillpath-convert: standard output: write error\n";
                return 1;
            }
            std::cerr << "drillpath-convert: " << drillpath::holes_summary(done.path) << "\n";
            for (const std::string& warning : done.warnings) {
                std::cerr << "drillpath-convert: warning: " << warning << "\n";
            }
            if (!done.hint.empty()) {
                std::cerr << "drillpath-convert: hint: " << done.hint << " (--multiplier file)\n";
            }
            return 0;
        }
        std::cout << drillpath::holes_summary(done.path) << ", factor "
                  << drillpath::scaling_text({done.from_file, done.factor}) << "\n"
                  << drillpath::travel_summary(done.path) << "\n";
        if (!options.machine.empty()) {
            std::cout << done.run_time_line << "\n";
        }
        std::cout << "wrote " << done.program_name << "\n";
        // The run time, the report's last line, only where a machine was named.
        for (auto line = done.report.begin(); line + 1 < done.report.end(); ++line) {
            std::cout << *line << "\n";
        }
        for (const std::string& warning : done.warnings) {
            std::cout << "warning: " << warning << "\n";
        }
        if (!done.hint.empty()) {
            std::cerr << "drillpath-convert: hint: " << done.hint << " (--multiplier file)\n";
        }
    } catch (const drillpath::ConversionError& error) {
        std::cerr << "drillpath-convert: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
