#include "snippet_choice.h"

#include "common/conversion_error.h"
#include "run/defaults.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>

namespace drillpath {

namespace {

namespace fs = std::filesystem;

// The snippet files that every run reads.
constexpr std::array<std::string_view, 3> Always = {StarterFile, DrillFile, FinisherFile};

bool holds(const fs::path& folder, std::string_view file) {
    std::error_code error;
    return fs::is_regular_file(folder / file, error);
}

// Where the window keeps its snippet files, as Qt finds the configuration folder.
fs::path windows_folder() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') {
        return fs::path(config) / "drillpath";
    }
    const char* home = std::getenv("HOME");
    return home && *home ? fs::path(home) / ".config" / "drillpath" : fs::path();
}

std::string names_text(const std::vector<std::string_view>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + std::string(names[i]);
    }
    return text;
}

} // namespace

SnippetChoice snippet_choice(const Options& options) {
    if (!options.snippets.empty()) {
        std::error_code error;
        if (!fs::is_directory(options.snippets, error)) {
            throw ConversionError(ErrorKind::FileNotFound, options.snippets,
                                  "no such folder (--snippets)");
        }
        return {options.snippets, false};
    }
    const fs::path here = ".";
    const bool any_here = std::any_of(SnippetFileNames.begin(), SnippetFileNames.end(),
                                      [&](std::string_view file) { return holds(here, file); });
    if (any_here || options.filter) {
        std::vector<std::string_view> missing;
        for (const std::string_view file : Always) {
            if (!holds(here, file)) {
                missing.push_back(file);
            }
        }
        if (any_here && !missing.empty()) {
            throw ConversionError(ErrorKind::FileNotFound, names_text(missing),
                                  "the working directory holds other snippet files but not " +
                                      std::string(missing.size() == 1 ? "this" : "these") +
                                      ": copy " + (missing.size() == 1 ? "it" : "them") +
                                      " here, or name the folder of all of them (--snippets)");
        }
        return {};
    }
    const fs::path window = windows_folder();
    const bool all_there =
        !window.empty() && std::all_of(Always.begin(), Always.end(),
                                       [&](std::string_view file) { return holds(window, file); });
    if (!all_there) {
        return {};
    }
    return {window.string(), true};
}

} // namespace drillpath
