#pragma once
// The files a run reads besides the drill files: the snippet files and the machine's INI file.

#include "estimate/machine.h"
#include "read/bits_file.h"
#include "write/snippets.h"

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
    /// The content lines, none longer than a program line.
    std::vector<std::string> lines(std::string_view file) const;
    /// Bits.cfg's bits, or nothing where there is no such file.
    std::optional<std::vector<Bit>> bits_if_there() const;
    /// Mill.cfg's lines around a cut.
    MillBlock mill_block() const;

  private:
    std::string folder_;
};

/// The machine of the INI file `path`, or the defaults where it is empty.
Machine machine_of(const std::string& path);

/// Throws where milling has no mill: no Bits.cfg, or none of its bits a mill.
void require_mill(const std::optional<std::vector<Bit>>& bits);

} // namespace drillpath
