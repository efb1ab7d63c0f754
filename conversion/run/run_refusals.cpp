#include "run/run_refusals.h"

#include "read/scale_factor.h"
#include "run/defaults.h"

namespace drillpath {

namespace {

const std::string ChooseFromTheFile = "choose the multiplier \"" + std::string(FromTheFile) + "\"";

} // namespace

ConversionError several_legacy_lists(const std::string& name) {
    return ConversionError(ErrorKind::InvalidArgument, name,
                           "several drill files are drilled as one board only when each is read "
                           "by its own format: " +
                               ChooseFromTheFile);
}

ConversionError undeclared_among_several(const std::string& name) {
    return ConversionError(ErrorKind::InvalidArgument, name,
                           "several drill files are drilled as one board only when each is read "
                           "by its own format, and this one does not declare its format "
                           "cleanly: " +
                               ChooseFromTheFile);
}

void refuse_found_clashes(const RunPlan& asked, const RunPlan& found, const std::string& name) {
    if (asked.tool_by_tool && !found.tool_by_tool) {
        throw ConversionError(ErrorKind::InvalidArgument, name,
                              "drilled tool by tool, but the file does not declare its format "
                              "cleanly, so it is read as a legacy list, which names no sizes; "
                              "choose \"" +
                                  std::string(FromTheFile) + "\"");
    }
    if (found.clashes_with(Clash::SlotsOfLegacyList)) {
        throw ConversionError(ErrorKind::InvalidArgument, name,
                              "slots are drilled, but the file does not declare its format "
                              "cleanly, so it is read as a legacy list, which has none; choose "
                              "\"" +
                                  std::string(FromTheFile) + "\"");
    }
    if (found.clashes_with(Clash::SlotsMilledWithoutTools) ||
        found.clashes_with(Clash::LargeHolesMilledWithoutTools)) {
        throw ConversionError(ErrorKind::InvalidArgument, name,
                              "milling is done tool by tool, with the mills of " +
                                  std::string(BitsFile) + ": choose tool by tool");
    }
}

} // namespace drillpath
