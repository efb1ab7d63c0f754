#include "run/run_paths.h"

#include "common/conversion_error.h"
#include "run/defaults.h"
#include "run/file_name.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace drillpath {

namespace {

// The bytes after the first of a UTF-8 character.
bool continues_character(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

std::size_t count_characters(std::string_view text) {
    std::size_t count = 0;
    for (const char c : text) {
        count += !continues_character(c);
    }
    return count;
}

bool same_file(const std::string& a, const std::string& b) {
    if (a == b) {
        return true;
    }
    struct stat first {};
    struct stat second {};
    if (::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0) {
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    }
    // Not both there yet: the same path, however spelt ("./board.ngc", "sub/../board.ngc").
    std::error_code ignored;
    const auto resolved = [&ignored](const std::string& path) {
        return std::filesystem::weakly_canonical(std::filesystem::absolute(path, ignored), ignored)
            .lexically_normal();
    };
    return resolved(a) == resolved(b);
}

} // namespace

std::string output_name_for(const std::string& input_name) {
    // A board file's extension is longer than a drill file's, and KiCad users name programs
    // after the board.
    constexpr std::string_view Board = ".kicad_pcb";
    const std::size_t begin = file_name_begin(input_name);
    if (std::string_view(input_name).substr(begin).size() > Board.size() &&
        input_name.ends_with(Board)) {
        return input_name.substr(0, input_name.size() - Board.size()) + ".ngc";
    }
    // Characters, not bytes: a UTF-8 sequence is dropped whole; never past the folder.
    std::size_t cut = input_name.size();
    for (int dropped = 0; dropped < 4 && cut > begin; ++dropped) {
        --cut;
        while (cut > begin && continues_character(input_name[cut])) {
            --cut;
        }
    }
    return input_name.substr(0, cut) + ".ngc";
}

std::string checked_program_name(const std::string& drill_list) {
    const std::string_view name = std::string_view(drill_list).substr(file_name_begin(drill_list));
    const std::size_t length = count_characters(name);
    if (length > static_cast<std::size_t>(std::numeric_limits<std::int16_t>::max())) {
        throw ConversionError(ErrorKind::Overflow, "drill list name",
                              "longer than 32767 characters");
    }
    if (length < 4) {
        throw ConversionError(ErrorKind::InvalidArgument, "drill list name",
                              quoted_excerpt(name) +
                                  " is shorter than four characters; choose a drill list");
    }
    std::string program = output_name_for(drill_list);
    if (same_file(program, drill_list)) {
        throw ConversionError(ErrorKind::InvalidArgument, drill_list,
                              "the program " + program +
                                  " would replace the drill list itself; rename the drill list "
                                  "so that it does not end in .ngc");
    }
    return program;
}

std::string snippet_path(const std::string& folder, std::string_view file) {
    if (folder.empty()) {
        return std::string(file);
    }
    std::string path = folder;
    if (path.back() != '/') {
        path += '/';
    }
    return path + std::string(file);
}

std::vector<ReadFile> files_read(const std::vector<std::string>& drill_files,
                                 const std::string& snippet_folder, const std::string& machine) {
    std::vector<ReadFile> read;
    for (const std::string& drill_file : drill_files) {
        read.push_back({drill_file, drill_files.size() == 1 ? "the drill list" : "the drill file"});
    }
    for (const std::string_view snippet : SnippetFileNames) {
        read.push_back({snippet_path(snippet_folder, snippet), "the snippet file"});
    }
    if (!machine.empty()) {
        read.push_back({machine, "the machine's INI file"});
    }
    return read;
}

void check_program_path(const std::string& program, const std::vector<ReadFile>& read) {
    for (const auto& [path, what] : read) {
        if (same_file(program, path)) {
            throw ConversionError(ErrorKind::InvalidArgument, program,
                                  "the program would replace " + what + " " + path +
                                      "; choose another name for it");
        }
    }
}

void check_picture_path(const std::string& picture, const std::vector<ReadFile>& read,
                        const std::string& program) {
    // The program is none of the files read: at most one of these is the picture.
    for (const auto& [path, what] : read) {
        if (same_file(picture, path)) {
            throw ConversionError(ErrorKind::InvalidArgument, picture,
                                  "the picture would replace " + what + " " + path +
                                      "; choose another name for it");
        }
    }
    if (!program.empty() && same_file(picture, program)) {
        throw ConversionError(ErrorKind::InvalidArgument, picture,
                              "the picture would replace the program " + program +
                                  "; choose another name for it");
    }
}

} // namespace drillpath
