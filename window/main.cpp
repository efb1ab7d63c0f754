// drillpath: the window that turns a drill file into a drilling program.
#include "drillpath_version.h"
#include "form1.h"

#include <QApplication>
#include <QFile>

#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view Usage =
    "Usage: drillpath [DRILL_FILE...]\n"
    "       drillpath --help | --version\n"
    "\n"
    "Opens the window that turns a PCB drill file into a G-code drilling program for\n"
    "LinuxCNC: an Excellon file from KiCad, EAGLE or gEDA read \"From the file\" by its\n"
    "own unit and number form, or a legacy drill list scaled by a factor you compose.\n"
    "The holes go in a serpentine order or a short tour, optionally tool by tool; the\n"
    "Preview page draws the path (wheel to zoom, drag to pan), mirrors it, moves its\n"
    "origin and aligns it to reference holes ringed R1..., the Report page says how\n"
    "the file was read and how long the machine runs, and takes the File format that a\n"
    "file leaves out and the machine's LinuxCNC INI file. A drill file picked, dropped on\n"
    "the window or named as DRILL_FILE (as \"Open with\" does) is the one chosen, and sets\n"
    "the multiplier and sign it is read with; several, such as a board's plated and\n"
    "non-plated holes, are drilled as one program, each read \"From the file\". The +/-\n"
    "field beside Tool by tool is the bit tolerance: how much smaller and larger than a hole\n"
    "the bit of Bits.cfg that drills it may be (empty: 0.05,0.15 mm or 0.002,0.006 in); it\n"
    "and the align Tolerance keep their unit, mm or in (a bare number gets the starter's).\n"
    "The snippet files Starter.cfg, Drill.cfg, Finisher.cfg, ToolChange.cfg and Mill.cfg\n"
    "(and Bits.cfg) are read from the current directory where it holds Starter.cfg, else\n"
    "from the folder last chosen in the window, else from ~/.config/drillpath, which is\n"
    "given the installed ones on first use.\n"
    "\n"
    "  -h, --help   show this help\n"
    "  --version    show the version\n";

/// What the command line asks for: an answer without the window, or the window with the drill
/// files to start with (none for none).
struct CommandLine {
    std::optional<int> status;
    std::vector<std::string> drill_files;
};

std::optional<int> usage_error(std::string_view problem, std::string_view arg) {
    std::cerr << "drillpath: " << problem << arg
              << "\nTry 'drillpath --help' for more information.\n";
    return 2;
}

// Answered before QApplication exists, so that they work without a display.
CommandLine read_command_line(int argc, char** argv) {
    CommandLine line;
    bool options_end = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!options_end && arg == "--") {
            options_end = true;
        } else if (!options_end && (arg == "-h" || arg == "--help")) {
            std::cout << Usage;
            return {0, {}};
        } else if (!options_end && arg == "--version") {
            std::cout << "drillpath " << drillpath::DrillpathVersion << "\n";
            return {0, {}};
        } else if (!options_end && arg.starts_with('-') && arg.size() > 1) {
            return {usage_error("unknown option ", arg), {}};
        } else {
            line.drill_files.emplace_back(arg);
        }
    }
    return line;
}

} // namespace

int main(int argc, char** argv) {
    const CommandLine line = read_command_line(argc, argv);
    if (line.status) {
        return *line.status;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("drillpath"));
    QGuiApplication::setDesktopFileName(QStringLiteral("drillpath"));
    QStringList drill_files;
    for (const std::string& file : line.drill_files) {
        drill_files << QFile::decodeName(file.c_str());
    }
    Form1 form(drill_files);
    form.show();
    return QApplication::exec();
}
