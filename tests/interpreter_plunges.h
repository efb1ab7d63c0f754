#pragma once
// Where a program plunges, as LinuxCNC's interpreter runs it.

#include "process.h"
#include "swept_area.h"
#include "work_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace drillpath::testing {

/// The end of every stroke below zero, in the program's order; the interpreter must accept it.
inline std::vector<Point> plunges_of(const std::string& program) {
    write_file("run.ngc", program);
    const auto done = run_program({"rs274", "-g", "run.ngc"});
    EXPECT_EQ(done.status, 0) << done.out << done.err;
    std::vector<Point> at;
    for (const Stroke& s : strokes_below_zero(done.out)) {
        at.push_back(s.to);
    }
    return at;
}

} // namespace drillpath::testing
