// drillpath-convert: the conversion without a window, for scripts and batch use.
#include "common/conversion_error.h"
#include "describe/describe_path.h"
#include "drillpath_version.h"
#include "options.h"
#include "read/scale_factor.h"
#include "request.h"
#include "run/conversion_run.h"
#include "snippet_choice.h"

#include <iostream>

namespace {

int usage_error(const std::string& message) {
    std::cerr << "drillpath-convert: " << message << "\n"
              << "Try 'drillpath-convert --help' for more information.\n";
    return 2;
}

// A board's files read where each declares its format: one that declares none is a usage error
// before anything is written.
std::string legacy_among_several(const drillpath::RunRequest& request) {
    if (request.more_drill_lists.empty() || request.from_file) {
        return {};
    }
    std::vector<std::string> files = {request.drill_list};
    files.insert(files.end(), request.more_drill_lists.begin(), request.more_drill_lists.end());
    return drillpath::legacy_drill_file(files);
}

void show_filtered(const drillpath::RunResult& done) {
    if (!done.fit_line.empty()) {
        std::cerr << "drillpath-convert: " << done.fit_line << "\n";
    }
    std::cerr << "drillpath-convert: " << drillpath::holes_summary(done.path) << "\n";
    for (const std::string& warning : done.warnings) {
        std::cerr << "drillpath-convert: warning: " << warning << "\n";
    }
}

void show_written(const drillpath::RunResult& done, const drillpath::Options& options,
                  const drillpath::SnippetChoice& snippets) {
    if (!done.fit_line.empty()) {
        std::cout << done.fit_line << "\n";
    }
    std::cout << drillpath::holes_summary(done.path) << ", factor "
              << drillpath::scaling_text({done.from_file, done.factor}) << "\n"
              << drillpath::travel_summary(done.path) << "\n";
    if (!options.machine.empty()) {
        std::cout << done.run_time_line << "\n";
    }
    std::cout << "wrote " << done.program_name << "\n";
    if (snippets.windows) {
        std::cout << "snippet files from " << snippets.folder
                  << ", the window's: the working directory holds none\n";
    }
    // The run time, the report's last line, only where a machine was named.
    for (auto line = done.report.begin(); line + 1 < done.report.end(); ++line) {
        std::cout << *line << "\n";
    }
    for (const std::string& warning : done.warnings) {
        std::cout << "warning: " << warning << "\n";
    }
}

int convert(drillpath::RunRequest request, const drillpath::Options& options) {
    try {
        const drillpath::SnippetChoice snippets = drillpath::snippet_choice(options);
        request.snippet_folder = snippets.folder;
        const drillpath::RunResult done = drillpath::run_conversion(request);
        if (options.filter) {
            std::cout << done.program << std::flush;
            if (!std::cout) {
                std::cerr << "drillpath-convert: standard output: write error\n";
                return 1;
            }
            show_filtered(done);
        } else {
            show_written(done, options, snippets);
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

} // namespace

int main(int argc, char** argv) {
    drillpath::Options options;
    try {
        options = drillpath::parse_options(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const drillpath::UsageError& error) {
        return usage_error(error.message);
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
        request = drillpath::request_of(options);
    } catch (const drillpath::ConversionError& error) {
        std::cerr << "drillpath-convert: " << error.what() << "\n";
        return 2;
    }
    try {
        drillpath::refuse_clashes(drillpath::plan_run(request), options);
    } catch (const drillpath::UsageError& error) {
        return usage_error(error.message);
    }
    if (const std::string legacy = legacy_among_several(request); !legacy.empty()) {
        return usage_error(legacy + ": several drill files are drilled as one board only when "
                                    "each is read by its own format, and this one declares "
                                    "none cleanly: choose --multiplier file (and --file-format)");
    }
    return convert(request, options);
}
