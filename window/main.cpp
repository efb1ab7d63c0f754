// drillpath: the window that turns a drill list into a drilling program.
#include "drillpath_version.h"
#include "form1.h"

#include <QApplication>

#include <iostream>
#include <optional>
#include <string_view>

namespace {

constexpr std::string_view Usage =
    "Usage: drillpath [--help] [--version]\n"
    "\n"
    "Opens the window that turns a drill list into a G-code drilling program. The\n"
    "window starts in the current directory; Starter.cfg, Drill.cfg and Finisher.cfg\n"
    "are read from there.\n"
    "\n"
    "  -h, --help   show this help\n"
    "  --version    show the version\n";

// Answered before QApplication exists, so that they work without a display. Returns the exit
// status when the command line is answered without opening the window.
std::optional<int> answer_command_line(int argc, char** argv) {
    if (argc < 2) {
        return std::nullopt;
    }
    const std::string_view arg = argv[1];
    if (arg == "-h" || arg == "--help") {
        std::cout << Usage;
        return 0;
    }
    if (arg == "--version") {
        std::cout << "drillpath " << drillpath::DrillpathVersion << "\n";
        return 0;
    }
    std::cerr << "drillpath: "
              << (arg.starts_with('-') ? "unknown option " : "unexpected argument ") << arg
              << "\nTry 'drillpath --help' for more information.\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (const auto status = answer_command_line(argc, argv)) {
        return *status;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("drillpath"));
    QGuiApplication::setDesktopFileName(QStringLiteral("drillpath"));
    Form1 form;
    form.show();
    return QApplication::exec();
}
