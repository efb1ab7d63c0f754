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

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, 0 for none.
std::size_t utf8_length(std::string_view text) {
    const auto lead = static_cast<unsigned char>(text[0]);
    std::size_t length = 0;
    unsigned least = 0; // the least code point of that length: shorter forms are no UTF-8
    if (lead < 0x80) {
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        least = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    unsigned code = lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[i]);
        if ((next & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (next & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    return code < least || code > 0x10FFFF || surrogate ? 0 : length;
}

void add_escaped(std::string& out, unsigned char byte) {
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
    out += escaped;
}

} // namespace

std::string quoted_excerpt(std::string_view text) {
    constexpr std::size_t shown = 60;
    std::string out = "\"";
    std::size_t i = 0;
    while (i < text.size() && i < shown) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t length = utf8_length(text.substr(i));
        if (byte < 0x20 || byte == 0x7f || length == 0) {
            add_escaped(out, byte);
            ++i;
        } else {
            out.append(text.substr(i, length));
            i += length;
        }
    }
    out += '"';
    if (text.size() > shown) {
        out += " (" + std::to_string(text.size()) + " characters, cut)";
    }
    return out;
}

} // namespace drillpath
