// drillpath-convert: the conversion without a window, for scripts and batch use.
#include "conversion_error.h"
#include "conversion_run.h"
#include "number_text.h"
#include "options.h"
#include "scale_factor.h"

#include <iostream>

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
    drillpath::RunRequest request;
    try {
        request.factor = drillpath::compose_factor(options.unit, options.multiplier, options.sign);
    } catch (const drillpath::ConversionError& error) {
        std::cerr << "drillpath-convert: " << error.what() << "\n";
        return 2;
    }
    request.drill_list = options.drill_list;
    request.order = options.order;
    request.picture = options.svg;
    try {
        const drillpath::RunResult done = drillpath::run_conversion(request);
        std::cout << drillpath::holes_summary(done.path) << ", factor "
                  << drillpath::float_text(request.factor) << "\n"
                  << drillpath::travel_summary(done.path) << "\n"
                  << "wrote " << done.program_name << "\n";
    } catch (const drillpath::ConversionError& error) {
        std::cerr << "drillpath-convert: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
