#pragma once

#include <string>
#include <string_view>

namespace drillpath {

/// A file written whole or not at all: the bytes go to a temporary file beside it and replace
/// it only at commit(), so a failed run leaves an existing file as it was and no temporary
/// behind.
class AtomicFile {
  public:
    /// Creates the temporary file in the folder of `path`, or of the file it links to: a link
    /// stays and its target is replaced. `what` names the file's kind in messages ("program").
    AtomicFile(std::string path, std::string_view what);
    /// Without commit() the temporary file is removed.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void write(std::string_view bytes);
    /// Makes the written bytes durable, still under the temporary name: what can fail for want
    /// of room is done, so that files committed together are all replaced or none is.
    void sync();
    /// Makes the written bytes the content of the file.
    void commit();

  private:
    [[noreturn]] void fail(int error);
    void discard() noexcept;

    std::string path_;
    std::string target_; ///< the file that a symbolic link `path_` ends at, else `path_`
    std::string temp_path_;
    int fd_ = -1;
};

} // namespace drillpath
