#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace drillpath {

/// The program's path for a drill list: its file name without the last four characters (a
/// board file's without ".kicad_pcb"), then ".ngc", in the drill list's folder.
std::string output_name_for(const std::string& input_name);

/// The program's path for a drill list, or a ConversionError where its name is refused: a file
/// name of fewer than four characters (or beyond 32767), or a program that would be the drill
/// list itself.
std::string checked_program_name(const std::string& drill_list);

/// A snippet file's path in `folder`; the bare name for the working directory (empty).
std::string snippet_path(const std::string& folder, std::string_view file);

/// A file a run reads, which nothing it writes may replace, and its kind for messages.
struct ReadFile {
    std::string path;
    std::string what; ///< "the snippet file"
};

/// Every file a run may read: its drill files, the snippet files in `snippet_folder` and the
/// machine's INI file, where one is named.
std::vector<ReadFile> files_read(const std::vector<std::string>& drill_files,
                                 const std::string& snippet_folder, const std::string& machine);

/// Throws ConversionError (invalid argument) where the program would replace a file read.
void check_program_path(const std::string& program, const std::vector<ReadFile>& read);

/// Throws ConversionError (invalid argument) where the picture would replace a file read or the
/// program (where one is written): the same file, or the same path however spelt.
void check_picture_path(const std::string& picture, const std::vector<ReadFile>& read,
                        const std::string& program);

} // namespace drillpath
