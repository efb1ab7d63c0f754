#pragma once

// The run's part: the failure a run must end in, in the order of its steps, and how far it gets;
// the work folder before and after it, its message, the panes it fills and the report's whole.

#include "conversion_inputs.h"
#include "model.h"
#include "run/conversion_run.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace drillpath::fuzz {

// The failure the run must end in, in the order of its steps, and how far it gets.
Model expected_run(const Inputs& in);

// A drill file of raw bytes that the run read: the model takes its holes and groups from the
// run, to check the program and the panes against them.
Model taken_from(const Model& model, const RunResult& result);

std::string file_bytes(const std::filesystem::path& name);

// Every entry of the work folder with its bytes; a folder holds none. A run that fails must
// leave this as it was, and one that succeeds may change only the program and the picture:
// no temporary file stays behind either way.
using Files = std::map<std::string, std::optional<std::string>>;

Files snapshot();

// Returns the program the run wrote or handed back.
std::string check_written(const Inputs& in, const Model& model, const RunResult& result,
                          const Files& before);

void check_failed(const Inputs& in, const Model& model, const RunFailure& error,
                  const Files& before);

// A drill file of raw bytes that the run gave up on: at a line of it or the file as a whole,
// with nothing drawn yet; or where the model says a reading that succeeded must fail.
void check_raw_failed(const Inputs& in, const Model& model, const RunFailure& error,
                      const Files& before);

} // namespace drillpath::fuzz
