#include "read/excellon_state.h"

#include <string>

namespace drillpath::excellon {

void fail(const ReaderState& reader, ErrorKind kind, const std::string& reason) {
    throw ConversionError(kind, line_place(reader.source.name, reader.line.number),
                          quoted_excerpt(reader.line.raw) + ": " + reason);
}

void not_understood(const ReaderState& reader) {
    fail(reader, ErrorKind::TypeMismatch,
         "a command not understood; it might place holes, so the file is not read");
}

void refuse_incremental(const ReaderState& reader) {
    fail(reader, ErrorKind::InvalidArgument,
         "incremental coordinates are not read: write the drill file with absolute coordinates");
}

std::string place(const ReaderState& reader) {
    return (reader.modes.in_header ? "header line " : "line ") +
           std::to_string(reader.line.number) + ": ";
}

} // namespace drillpath::excellon
