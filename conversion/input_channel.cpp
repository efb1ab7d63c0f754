#include "input_channel.h"

#include "conversion_error.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace drillpath {

namespace {

constexpr std::size_t BufferSize = 64 * 1024;

std::string where(const std::string& path) {
    if (!path.empty() && path.front() == '/') {
        return "no such file";
    }
    char folder[4096];
    return ::getcwd(folder, sizeof folder) ? std::string("no such file in ") + folder
                                           : "no such file in the working directory";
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

InputChannel::InputChannel(const std::string& path, std::string shown)
    : shown_(std::move(shown)), buffer_(BufferSize, '\0') {
    // Non-blocking, so that a pipe or device under the name cannot hold the run.
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
        fail_open(path, shown_, errno);
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
        const bool folder = S_ISDIR(info.st_mode);
        ::close(fd_);
        fd_ = -1;
        throw ConversionError(ErrorKind::ReadError, shown_,
                              folder ? "a folder, not a file" : "not a regular file");
    }
}

InputChannel::~InputChannel() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

bool InputChannel::fill() {
    if (pos_ < end_) {
        return true;
    }
    while (!eof_) {
        const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
        if (got > 0) {
            pos_ = 0;
            end_ = static_cast<std::size_t>(got);
            return true;
        }
        if (got == 0) {
            eof_ = true;
        } else if (errno != EINTR) {
            throw ConversionError(ErrorKind::ReadError, shown_, std::strerror(errno));
        }
    }
    return false;
}

bool InputChannel::at_end() {
    return !fill();
}

void InputChannel::read_line(std::string& line) {
    line.clear();
    ++line_number_;
    while (fill()) {
        const char* begin = buffer_.data() + pos_;
        const char* stop = buffer_.data() + end_;
        const char* found =
            std::find_if(begin, stop, [](char c) { return c == '\r' || c == '\n'; });
        line.append(begin, found);
        pos_ += static_cast<std::size_t>(found - begin);
        if (found == stop) {
            continue;
        }
        ++pos_;
        if (*found == '\r' && fill() && buffer_[pos_] == '\n') {
            ++pos_;
        }
        return;
    }
}

} // namespace drillpath
