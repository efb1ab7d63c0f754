#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace drillpath {

/// A word of a program line as the estimate follows it: the letter in upper case.
struct Word {
    char letter;
    double value;
};

/// The words of `line` into `words`, through `packed`: both kept from line to line, so that a
/// long program is read without an allocation a line. Comments and blanks are left out, and
/// expressions, parameters and the like: words the estimate does not follow.
void words_of(std::string_view line, std::string& packed, std::vector<Word>& words);

/// Lines read into their words once, for lines a program repeats; lines without words are left
/// out.
class LineWords {
  public:
    explicit LineWords(const std::vector<std::string>& lines);

    std::size_t size() const { return ends_.size(); }
    std::span<const Word> line(std::size_t i) const {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::span<const Word>(words_).subspan(begin, ends_[i] - begin);
    }

  private:
    std::vector<Word> words_;
    std::vector<std::size_t> ends_;
};

} // namespace drillpath
