#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace drillpath {

/// The lines of a text in memory. A line ends at CR LF, at CR or at LF; the terminator is not
/// part of the line; a last line without terminator is still a line.
class TextLines {
  public:
    explicit TextLines(std::string_view text) : text_(text) {}

    /// The next line, or nothing when the text is used up.
    std::optional<std::string_view> next() {
        if (pos_ >= text_.size()) {
            return std::nullopt;
        }
        // A plain loop: find_first_of calls memchr once a character.
        std::size_t stop = pos_;
        while (stop < text_.size() && text_[stop] != '\r' && text_[stop] != '\n') {
            ++stop;
        }
        const std::string_view line = text_.substr(pos_, stop - pos_);
        pos_ = stop;
        if (pos_ < text_.size()) {
            pos_ +=
                text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n' ? 2 : 1;
        }
        ++number_;
        return line;
    }
    /// The number of the line given last, from 1.
    std::size_t number() const { return number_; }

  private:
    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t number_ = 0;
};

} // namespace drillpath
