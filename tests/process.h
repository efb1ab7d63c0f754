#pragma once

#include "work_folder.h"

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace drillpath::testing {

struct Finished {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string shell_quoted(const std::string& word) {
    std::string quoted = "'";
    for (const char c : word) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

/// Runs a program in the working directory, with no standard input, and collects its output.
inline Finished run_program(const std::vector<std::string>& words) {
    std::string command;
    for (const auto& word : words) {
        command += shell_quoted(word) + " ";
    }
    const std::string out = ".run-out";
    const std::string err = ".run-err";
    command += "</dev/null >" + out + " 2>" + err;
    const int raw = std::system(command.c_str());
    Finished finished;
    finished.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    finished.out = read_file(out);
    finished.err = read_file(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return finished;
}

} // namespace drillpath::testing
