#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace drillpath {

/// What went wrong, in the words a user meets in the message.
enum class ErrorKind {
    InvalidArgument,
    Overflow,
    FileNotFound,
    AccessDenied,
    TypeMismatch,
    SubscriptOutOfRange,
    ReadError,
    WriteError,
};

/// "file not found", "type mismatch", …
std::string_view kind_text(ErrorKind kind);

/// The one failure of a run: its kind, its place (a file, a line, a value) and a reason.
/// what() reads "place: kind: reason", ready for a message box or stderr.
class ConversionError : public std::runtime_error {
  public:
    ConversionError(ErrorKind kind, std::string place, std::string reason);

    ErrorKind kind() const noexcept { return kind_; }
    const std::string& place() const noexcept { return place_; }
    const std::string& reason() const noexcept { return reason_; }

  private:
    ErrorKind kind_;
    std::string place_;
    std::string reason_;
};

/// "board.drl line 12": the place of a line of a file in a message.
std::string line_place(const std::string& file, std::size_t line);

/// A text from a user's file as it may stand in a message: quoted, control bytes and bytes
/// that are no UTF-8 escaped (\xNN), cut to a readable length.
std::string quoted_excerpt(std::string_view text);

} // namespace drillpath
