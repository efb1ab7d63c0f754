#pragma once

#include <string>
#include <string_view>

namespace drillpath {

/// Channel 2: the program being written. Lines go to a temporary file beside the output and
/// replace the output only at commit(), so a failed run leaves an existing program as it was
/// and leaves no temporary behind.
class OutputChannel {
  public:
    /// Creates the temporary file in the folder of `path`.
    explicit OutputChannel(std::string path);
    /// Without commit() the temporary file is removed.
    ~OutputChannel();
    OutputChannel(const OutputChannel&) = delete;
    OutputChannel& operator=(const OutputChannel&) = delete;

    /// Writes the text, then CR LF.
    void write_line(std::string_view text);
    /// Writes lines that already end in CR LF.
    void write_text(std::string_view lines);
    /// Makes the written lines the content of the output file.
    void commit();

  private:
    void flush();
    void write_all(std::string_view bytes);
    [[noreturn]] void fail(int error);
    void discard() noexcept;

    std::string path_;
    std::string temp_path_;
    std::string buffer_;
    int fd_ = -1;
};

} // namespace drillpath
