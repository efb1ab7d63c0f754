#include "read/gerber_drill_commands.h"

#include "common/conversion_error.h"

#include <optional>
#include <utility>

namespace drillpath::gerber {

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

[[noreturn]] void left_open(const std::string& name, std::size_t line, const std::string& what) {
    throw ConversionError(ErrorKind::InvalidArgument, line_place(name, line),
                          what + ": the file may be cut short");
}

} // namespace

std::vector<Command> commands_of(std::string_view bytes, const std::string& name) {
    if (bytes.starts_with(ByteOrderMark)) {
        bytes.remove_prefix(ByteOrderMark.size());
    }
    std::vector<Command> commands;
    std::optional<Command> extended;
    std::string block;
    std::size_t line = 1;
    std::size_t block_line = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            // CR LF ends one line.
            if (c == '\n' || i + 1 == bytes.size() || bytes[i + 1] != '\n') {
                ++line;
            }
        } else if (c == '%') {
            if (!block.empty()) {
                left_open(name, block_line, "a block with no closing *");
            }
            if (extended && extended->blocks.empty()) {
                throw ConversionError(ErrorKind::InvalidArgument, line_place(name, extended->line),
                                      "an extended command with no block between its % and %");
            }
            if (extended) {
                commands.push_back(std::move(*extended));
                extended.reset();
            } else {
                extended = Command{{}, true, line};
            }
        } else if (c == '*') {
            const std::size_t at = block.empty() ? line : block_line;
            if (extended) {
                extended->blocks.push_back(std::move(block));
            } else {
                commands.push_back({{std::move(block)}, false, at});
            }
            block.clear();
        } else if (!block.empty() || (c != ' ' && c != '\t')) {
            if (block.empty()) {
                block_line = line;
            }
            block += c;
        }
    }
    if (!block.empty()) {
        left_open(name, block_line, "a block with no closing *");
    }
    if (extended) {
        left_open(name, extended->line, "an extended command with no closing %");
    }
    return commands;
}

} // namespace drillpath::gerber
