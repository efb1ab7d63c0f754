#include "run/atomic_file.h"

#include "common/conversion_error.h"
#include "run/file_name.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace drillpath {

namespace {

std::string folder_of(const std::string& path) {
    const std::size_t name = file_name_begin(path);
    if (name == 0) {
        return ".";
    }
    return name == 1 ? "/" : path.substr(0, name - 1);
}

// A short hidden name beside the output that no other run picks at the same time; short, so
// that an output name of the longest length a folder allows still gets one.
std::string temp_name(const std::string& path, unsigned attempt) {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    char name[80];
    std::snprintf(name, sizeof name, ".drillpath.%ld.%llx.%u.tmp", static_cast<long>(::getpid()),
                  static_cast<unsigned long long>(stamp), attempt);
    std::string folder = folder_of(path);
    if (folder.back() != '/') {
        folder += '/';
    }
    return folder + name;
}

// The file a chain of symbolic links ends at (the path itself where it is none), so that a
// program linked into the controller's folder is replaced there, not the link.
std::string link_target(const std::string& path) {
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            return target;
        }
        std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4095) + 1,
                         '\0');
        const ssize_t size = ::readlink(target.c_str(), link.data(), link.size());
        if (size < 0 || static_cast<std::size_t>(size) == link.size()) {
            return target;
        }
        link.resize(static_cast<std::size_t>(size));
        const std::size_t name = file_name_begin(target);
        target = link.front() == '/' || name == 0 ? link : target.substr(0, name) + link;
    }
    throw ConversionError(ErrorKind::AccessDenied, path,
                          "too many symbolic links on the way to the file");
}

} // namespace

AtomicFile::AtomicFile(std::string path, std::string_view what)
    : path_(std::move(path)), target_(link_target(path_)) {
    struct stat existing {};
    const bool exists = ::stat(target_.c_str(), &existing) == 0;
    if (exists && S_ISDIR(existing.st_mode)) {
        throw ConversionError(ErrorKind::AccessDenied, path_,
                              "a folder stands where the " + std::string(what) +
                                  " is to be written");
    }
    for (unsigned attempt = 0; fd_ < 0; ++attempt) {
        temp_path_ = temp_name(target_, attempt);
        fd_ = ::open(temp_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && (errno != EEXIST || attempt == 100)) {
            const int error = errno;
            temp_path_.clear();
            if (error == ENOENT || error == ENOTDIR) {
                throw ConversionError(ErrorKind::FileNotFound, path_,
                                      "the folder " + folder_of(target_) + " does not exist");
            }
            throw ConversionError(error == EACCES || error == EPERM ? ErrorKind::AccessDenied
                                                                    : ErrorKind::WriteError,
                                  path_, std::string("cannot create it: ") + std::strerror(error));
        }
    }
    if (exists && S_ISREG(existing.st_mode)) {
        // A program the user made executable or private stays so.
        ::fchmod(fd_, existing.st_mode & 07777);
    }
}

AtomicFile::~AtomicFile() {
    discard();
}

void AtomicFile::discard() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_path_.empty()) {
        ::unlink(temp_path_.c_str());
        temp_path_.clear();
    }
}

void AtomicFile::fail(int error) {
    discard();
    throw ConversionError(ErrorKind::WriteError, path_, std::strerror(error));
}

void AtomicFile::write(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd_, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail(errno);
        }
        done += static_cast<std::size_t>(wrote);
    }
}

void AtomicFile::sync() {
    if (fd_ < 0) {
        return;
    }
    if (::fsync(fd_) != 0) {
        fail(errno);
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        fail(errno);
    }
}

void AtomicFile::commit() {
    sync();
    if (::rename(temp_path_.c_str(), target_.c_str()) != 0) {
        fail(errno);
    }
    temp_path_.clear();
}

} // namespace drillpath
