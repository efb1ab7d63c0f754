#include "run/file_reading.h"

#include "common/conversion_error.h"
#include "run/file_name.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace drillpath {

namespace {

// The folder a missing file was looked for in.
std::string where(const std::string& path) {
    const std::size_t name = file_name_begin(path);
    const std::string folder = name == 0 ? "" : path.substr(0, name - 1);
    if (!path.empty() && path.front() == '/') {
        return folder.empty() ? "no such file in /" : "no such file in " + folder;
    }
    char here[4096];
    if (::getcwd(here, sizeof here) == nullptr) {
        return "no such file in the working directory";
    }
    return "no such file in " + std::string(here) + (folder.empty() ? "" : "/" + folder);
}

[[noreturn]] void fail_open(const std::string& path, const std::string& shown, int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        throw ConversionError(ErrorKind::FileNotFound, shown, where(path));
    case EACCES:
    case EPERM:
        throw ConversionError(ErrorKind::AccessDenied, shown, std::strerror(error));
    default:
        throw ConversionError(ErrorKind::ReadError, shown, std::strerror(error));
    }
}

} // namespace

std::string read_file(const std::string& path, const std::string& shown) {
    // Non-blocking, so that a pipe or device under the name cannot hold the run.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        fail_open(path, shown, errno);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const bool folder = S_ISDIR(info.st_mode);
        ::close(fd);
        throw ConversionError(ErrorKind::ReadError, shown,
                              folder ? "a folder, not a file" : "not a regular file");
    }
    std::string bytes;
    std::size_t size = 0;
    bytes.resize(static_cast<std::size_t>(info.st_size) + 1);
    for (;;) {
        if (size == bytes.size()) {
            bytes.resize(bytes.size() * 2);
        }
        const ssize_t got = ::read(fd, bytes.data() + size, bytes.size() - size);
        if (got > 0) {
            size += static_cast<std::size_t>(got);
        } else if (got == 0) {
            break;
        } else if (errno != EINTR) {
            const int error = errno;
            ::close(fd);
            throw ConversionError(ErrorKind::ReadError, shown, std::strerror(error));
        }
    }
    ::close(fd);
    bytes.resize(size);
    return bytes;
}

} // namespace drillpath
