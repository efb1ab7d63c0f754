#include "run/snippet_files.h"

#include "common/conversion_error.h"
#include "run/defaults.h"
#include "run/file_reading.h"
#include "run/run_paths.h"
#include "write/snippet_modes.h"
#include "write/touch_line.h"

#include <algorithm>

namespace drillpath {

std::string SnippetFiles::text(std::string_view file) const {
    return read_file(snippet_path(folder_, file), std::string(file));
}

std::vector<std::string> SnippetFiles::starter_lines() const {
    const std::string content = text(StarterFile);
    check_line_lengths(content, StarterFile);
    check_starter_modes(content);
    return snippet_lines(content);
}

std::vector<std::string> SnippetFiles::lines(std::string_view file,
                                             std::optional<LengthUnit> unit) const {
    const std::string content = text(file);
    check_line_lengths(content, file);
    check_snippet_modes(content, file, unit);
    refuse_touch_line(content, std::string(file));
    return snippet_lines(content);
}

std::optional<std::string> SnippetFiles::text_if_there(std::string_view file) const {
    try {
        return text(file);
    } catch (const ConversionError& error) {
        if (error.kind() == ErrorKind::FileNotFound) {
            return std::nullopt;
        }
        throw;
    }
}

std::optional<std::vector<Bit>> SnippetFiles::bits_if_there() const {
    const std::optional<std::string> content = text_if_there(BitsFile);
    if (!content) {
        return std::nullopt;
    }
    return read_bits(*content, std::string(BitsFile));
}

std::optional<TouchSettings> SnippetFiles::touch_if_there(LengthUnit unit) const {
    const std::optional<std::string> content = text_if_there(TouchFile);
    if (!content) {
        return std::nullopt;
    }
    return read_touch_settings(*content, std::string(TouchFile), unit);
}

MillBlock SnippetFiles::mill_block(std::optional<LengthUnit> unit) const {
    const std::string content = text(MillFile);
    check_line_lengths(content, MillFile);
    MillBlock block = drillpath::mill_block(content, MillFile);
    check_snippet_modes(content, MillFile, unit);
    return block;
}

Machine machine_of(const std::string& path) {
    if (path.empty()) {
        return default_machine();
    }
    return read_machine(read_file(path, path), path);
}

void require_mill(const std::optional<std::vector<Bit>>& bits) {
    if (!bits) {
        throw ConversionError(ErrorKind::FileNotFound, std::string(BitsFile),
                              "not found: milling needs the bits on hand, with a mill: a line "
                              "such as \"T9 1.0 mm mill\"");
    }
    if (std::none_of(bits->begin(), bits->end(), [](const Bit& b) { return b.mill; })) {
        throw ConversionError(ErrorKind::InvalidArgument, std::string(BitsFile),
                              "lists no mill, so nothing can be milled: add one, a line such as "
                              "\"T9 1.0 mm mill\"");
    }
}

} // namespace drillpath
