#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace drillpath {

/// The panes and fields of the window as the run sees them. The core owns their texts; a front
/// end shows them after a run (or after the factor changes).
enum class Text : std::size_t {
    InputFile,
    Generated,
    Header,
    Drill,
    Footer,
    Received,
    Drills,
    Xmin,
    Xmax,
    Ymin,
    Ymax,
    Factors,
};
inline constexpr std::size_t TextCount = static_cast<std::size_t>(Text::Factors) + 1;

/// Line end inside panes and in the produced program.
inline constexpr std::string_view CrLf = "\r\n";

/// The named texts with the four operations the stages use: clear, append, read, set.
/// Append costs the size of the piece, however long the text has grown.
class Texts {
  public:
    void clear(Text which) { at(which).clear(); }
    void append(Text which, std::string_view piece) { at(which).append(piece); }
    /// Appends the piece, then CR LF.
    void append_line(Text which, std::string_view line) {
        append(which, line);
        append(which, CrLf);
    }
    const std::string& read(Text which) const { return texts_[static_cast<std::size_t>(which)]; }
    void set(Text which, std::string text) { at(which) = std::move(text); }

  private:
    std::string& at(Text which) { return texts_[static_cast<std::size_t>(which)]; }
    std::array<std::string, TextCount> texts_{};
};

} // namespace drillpath
