#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace drillpath {

/// Channel 1: a file read line by line, as bytes. A line ends at CR LF, at CR or at LF; the
/// terminator is not part of the line; a last line without terminator is still a line.
class InputChannel {
  public:
    /// Opens `path` for reading; `shown` names the file in messages.
    InputChannel(const std::string& path, std::string shown);
    ~InputChannel();
    InputChannel(const InputChannel&) = delete;
    InputChannel& operator=(const InputChannel&) = delete;

    /// True when no byte remains to be read.
    bool at_end();
    /// Reads the next line into `line`; call only when not at_end().
    void read_line(std::string& line);
    /// Number of the line read last, from 1.
    std::size_t line_number() const { return line_number_; }
    const std::string& shown() const { return shown_; }

  private:
    bool fill();

    int fd_ = -1;
    std::string shown_;
    std::string buffer_;
    std::size_t pos_ = 0;
    std::size_t end_ = 0;
    bool eof_ = false;
    std::size_t line_number_ = 0;
};

} // namespace drillpath
