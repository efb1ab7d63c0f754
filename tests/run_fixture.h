#pragma once

#include "conversion_error.h"
#include "failure_of.h"
#include "main_module.h"
#include "work_folder.h"

#include <gtest/gtest.h>

#include <optional>

namespace drillpath::testing {

/// A work folder with the three snippet files of the worked example and a module set to run
/// on "board.txt" with the factor 0.01.
class RunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        write_file("Starter.cfg", crlf_lines({"' starter comment", "G90", "G0 Z3"}));
        write_file("Drill.cfg", crlf_lines({"G1 Z-1.6 F60", "G0 Z3"}));
        write_file("Finisher.cfg", crlf_lines({"G0 Z20", "M2"}));
        module.Init_Defaults();
        module.set_factor(0.01f);
        module.texts.set(Text::InputFile, "board.txt");
    }

    /// Runs and gives the failure, if any.
    std::optional<ConversionError> run() {
        return failure_of([this] { module.Run_Command(); });
    }

    std::string output() const { return read_file("board.ngc"); }
    const std::string& pane(Text which) const { return module.texts.read(which); }

    WorkFolder folder;
    MainModule module;
};

} // namespace drillpath::testing
