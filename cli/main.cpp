// drillpath-convert: the conversion without a window, for scripts and batch use.
#include "conversion_error.h"
#include "main_module.h"
#include "number_text.h"
#include "options.h"
#include "scale_factor.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

namespace {

void print_summary(const drillpath::MainModule& module) {
    using drillpath::Text;
    const auto& t = module.texts;
    std::cout << t.read(Text::Drills) << " holes, X " << t.read(Text::Xmin) << " to "
              << t.read(Text::Xmax) << ", Y " << t.read(Text::Ymin) << " to " << t.read(Text::Ymax)
              << ", factor " << t.read(Text::Factors) << "\n"
              << "travel " << drillpath::fixed_text(module.LastPath->length, 3) << " straight, "
              << drillpath::fixed_text(module.LastPath->time_length, 3) << " by the longer axis\n"
              << "wrote " << module.OutputName << "\n";
}

// Throws ConversionError when the picture cannot be written whole.
void write_svg(const std::string& path, const drillpath::DrillPath& drill_path) {
    const std::string svg = drillpath::path_svg(drill_path);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(svg.data(), static_cast<std::streamsize>(svg.size()));
    out.close();
    if (!out) {
        throw drillpath::ConversionError(drillpath::ErrorKind::WriteError, path,
                                         std::strerror(errno));
    }
}

} // namespace

int main(int argc, char** argv) {
    drillpath::Options options;
    try {
        options = drillpath::parse_options(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const drillpath::UsageError& error) {
        std::cerr << "drillpath-convert: " << error.message << "\n"
                  << "Try 'drillpath-convert --help' for more information.\n";
        return 2;
    }
    if (options.help) {
        std::cout << drillpath::Usage;
        return 0;
    }
    drillpath::MainModule module;
    module.Init_Defaults();
    try {
        module.set_factor(
            drillpath::compose_factor(options.unit, options.multiplier, options.sign));
    } catch (const drillpath::ConversionError& error) {
        std::cerr << "drillpath-convert: " << error.what() << "\n";
        return 2;
    }
    try {
        module.texts.set(drillpath::Text::InputFile, options.drill_list);
        module.Order = options.order;
        module.Run_Command();
        if (!options.svg.empty()) {
            write_svg(options.svg, *module.LastPath);
        }
    } catch (const drillpath::ConversionError& error) {
        std::cerr << "drillpath-convert: " << error.what() << "\n";
        return 1;
    }
    print_summary(module);
    return 0;
}
