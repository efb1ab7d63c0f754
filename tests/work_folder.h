#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace drillpath::testing {

/// A fresh temporary folder that is the working directory for the life of the object, since
/// the snippet files are read from there. It is $HOME too: LinuxCNC's interpreter shares its
/// tool table through a file in $HOME, and tests that run side by side must not share it.
class WorkFolder {
  public:
    WorkFolder() : previous_(std::filesystem::current_path()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "drillpath-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
        std::filesystem::current_path(path_);
        if (const char* home = ::getenv("HOME")) {
            previous_home_ = home;
        }
        ::setenv("HOME", path_.c_str(), 1);
    }
    ~WorkFolder() {
        if (previous_home_) {
            ::setenv("HOME", previous_home_->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(path_);
    }
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    /// Every entry of the folder, hidden ones included, by name.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& entry : std::filesystem::directory_iterator(path_)) {
            out.push_back(entry.path().filename().string());
        }
        std::sort(out.begin(), out.end());
        return out;
    }

  private:
    std::filesystem::path previous_;
    std::optional<std::string> previous_home_;
    std::filesystem::path path_;
};

inline void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// Lines joined, each followed by CR LF.
template <typename Lines> std::string crlf_lines_of(const Lines& lines) {
    std::string out;
    for (const auto& line : lines) {
        out.append(line);
        out.append("\r\n");
    }
    return out;
}

inline std::string crlf_lines(std::initializer_list<std::string_view> lines) {
    return crlf_lines_of(lines);
}

inline std::string crlf_lines(const std::vector<std::string>& lines) {
    return crlf_lines_of(lines);
}

} // namespace drillpath::testing
