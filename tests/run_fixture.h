#pragma once

#include "failure_of.h"
#include "run/conversion_run.h"
#include "work_folder.h"

#include <gtest/gtest.h>

#include <optional>

namespace drillpath::testing {

/// The panes and fields a run fills.
enum class Pane { Generated, Header, Drill, Footer, Received, Drills, Xmin, Xmax, Ymin, Ymax };

/// The text of a pane or field in what a run shows; empty for a pane it did not reach.
inline const std::string& pane_of(const RunShown& shown, Pane which) {
    static const std::string none;
    switch (which) {
    case Pane::Generated:
        return shown.generated;
    case Pane::Header:
        return shown.header;
    case Pane::Drill:
        return shown.drill;
    case Pane::Footer:
        return shown.footer;
    case Pane::Received:
        return shown.received ? *shown.received : none;
    case Pane::Drills:
        return shown.drills;
    case Pane::Xmin:
        return shown.xmin;
    case Pane::Xmax:
        return shown.xmax;
    case Pane::Ymin:
        return shown.ymin;
    case Pane::Ymax:
        return shown.ymax;
    }
    return none;
}

/// A work folder with the three snippet files of the worked example and a request to run on
/// "board.txt" with the factor 0.01. What the runs show accumulates as in a window: a pane a
/// failed run did not reach keeps its text.
class RunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        write_file("Starter.cfg", crlf_lines({"' starter comment", "G90", "G0 Z3"}));
        write_file("Drill.cfg", crlf_lines({"G1 Z-1.6 F60", "G0 Z3"}));
        write_file("Finisher.cfg", crlf_lines({"G0 Z20", "M2"}));
        request.drill_list = "board.txt";
        request.factor = 0.01f;
    }

    /// Runs and gives the failure, if any.
    std::optional<RunFailure> run() {
        result.reset();
        try {
            result = run_conversion(request);
            show(result->shown);
        } catch (const RunFailure& failure) {
            if (failure.shown()) {
                show(*failure.shown());
            }
            return failure;
        }
        return std::nullopt;
    }

    std::string output() const { return read_file("board.ngc"); }

    const std::string& pane(Pane which) const {
        return which == Pane::Received ? received : pane_of(shown, which);
    }

    WorkFolder folder;
    RunRequest request;
    std::optional<RunResult> result;
    RunShown shown;
    std::string received;

  private:
    void show(const RunShown& next) {
        shown = next;
        if (next.received) {
            received = *next.received;
        }
    }
};

} // namespace drillpath::testing
