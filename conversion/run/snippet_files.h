#pragma once
// The files a run reads besides the drill files: the snippet files and the machine's INI file.

#include "estimate/machine.h"
#include "read/bits_file.h"
#include "write/snippets.h"
#include "write/touch_settings.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drillpath {

/// The snippet files of one folder; each read throws ConversionError naming the file.
class SnippetFiles {
  public:
    /// `folder` empty: the working directory.
    explicit SnippetFiles(std::string folder) : folder_(std::move(folder)) {}

    std::string text(std::string_view file) const;
    /// Starter.cfg's content lines, none longer than a program line and none changing a mode
    /// that the program's moves rely on.
    std::vector<std::string> starter_lines() const;
    /// The same for a snippet after the starter, whose unit is `unit`, nor changing the unit
    /// or the coordinates, nor holding {touch}.
    std::vector<std::string> lines(std::string_view file, std::optional<LengthUnit> unit) const;
    /// Bits.cfg's bits, or nothing where there is no such file.
    std::optional<std::vector<Bit>> bits_if_there() const;
    /// Touch.cfg's settings for a program in `unit`, or nothing where there is no such file.
    std::optional<TouchSettings> touch_if_there(LengthUnit unit) const;
    /// Mill.cfg's lines around a cut, checked as lines() checks them.
    MillBlock mill_block(std::optional<LengthUnit> unit) const;

  private:
    std::optional<std::string> text_if_there(std::string_view file) const;

    std::string folder_;
};

/// The machine of the INI file `path`, or the defaults where it is empty.
Machine machine_of(const std::string& path);

/// Throws where milling has no mill: no Bits.cfg, or none of its bits a mill.
void require_mill(const std::optional<std::vector<Bit>>& bits);

} // namespace drillpath
