#pragma once
// The blocks of a Gerber drill file read one at a time: its number format, file function,
// operations, and the codes of a Gerber image that a drill file does not hold.

#include "common/conversion_error.h"
#include "common/hole.h"
#include "read/excellon_number.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace drillpath::gerber {

/// Throws ConversionError with an empty place: the reader names the line.
[[noreturn]] void refuse(const std::string& reason, ErrorKind kind = ErrorKind::TypeMismatch);

/// Digits "0" to "9" only, as an int; nothing for any other text or one beyond int.
std::optional<int> whole_number(std::string_view digits);

/// The refusal of a G code other than G01 and G04, naming what it does.
std::string g_code_refusal(int code);

/// The refusal of an extended command other than %FS, %MO, %AD, %AM and a file function,
/// naming what it does; nothing for one a drill file may hold and that changes no hole.
std::optional<std::string> extended_refusal(std::string_view block);

/// How the file writes its coordinates: "%FSLAX46Y46*%".
struct Format {
    excellon::NumberForm x, y;
    std::size_t line = 0;
};
/// Leading zeros omitted and absolute coordinates only.
Format format_of(std::string_view block, std::size_t line);

/// What the board's holes are, from the file function: "TF.FileFunction,Plated,1,2,PTH,Drill".
/// Refuses the function of a Gerber image and the files of holes that do not go through.
Plating plating_of(std::string_view block);

/// "X150000000Y-109250000D03": the numbers after X and Y, where given, and the D code.
struct Operation {
    std::optional<std::string_view> x, y;
    int code = 0;
};
Operation operation_of(std::string_view block);

} // namespace drillpath::gerber
