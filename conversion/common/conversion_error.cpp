#include "common/conversion_error.h"

#include <cstdio>

namespace drillpath {

std::string_view kind_text(ErrorKind kind) {
    switch (kind) {
    case ErrorKind::InvalidArgument:
        return "invalid argument";
    case ErrorKind::Overflow:
        return "overflow";
    case ErrorKind::FileNotFound:
        return "file not found";
    case ErrorKind::AccessDenied:
        return "access denied";
    case ErrorKind::TypeMismatch:
        return "type mismatch";
    case ErrorKind::SubscriptOutOfRange:
        return "subscript out of range";
    case ErrorKind::ReadError:
        return "read error";
    case ErrorKind::WriteError:
        return "write error";
    }
    return "failure";
}

namespace {

std::string compose(ErrorKind kind, const std::string& place, const std::string& reason) {
    std::string text = place;
    text += ": ";
    text += kind_text(kind);
    if (!reason.empty()) {
        text += ": ";
        text += reason;
    }
    return text;
}

} // namespace

ConversionError::ConversionError(ErrorKind kind, std::string place, std::string reason)
    : std::runtime_error(compose(kind, place, reason)), kind_(kind), place_(std::move(place)),
      reason_(std::move(reason)) {}

std::string line_place(const std::string& file, std::size_t line) {
    return file + " line " + std::to_string(line);
}

std::string quoted_excerpt(std::string_view text) {
    constexpr std::size_t shown = 60;
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size() && i < shown; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += static_cast<char>(byte);
        }
    }
    out += '"';
    if (text.size() > shown) {
        out += " (" + std::to_string(text.size()) + " characters, cut)";
    }
    return out;
}

} // namespace drillpath
