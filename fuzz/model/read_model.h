#pragma once

// The read stage's part: the holes of a legacy list and of the drill files written here, or the
// failure of the line at fault; the lines of Bits.cfg refused; and what the report says of each
// file read.

#include "common/length_unit.h"
#include "conversion_inputs.h"
#include "model.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace drillpath::fuzz {

// The holes of the drill list in reading order, or the failure of the line at fault.
std::optional<Failure> read_holes(const Inputs& in, float factor, Model& model);

// The holes the drill file written here (the first or the second) must give, in the program's
// unit and times the sign, then drilling slots each slot's plunges; or the failure of reading
// it.
std::optional<Failure> file_holes(const Inputs& in, std::size_t index, Model& model);

// The board refused once its files are read: their holes and slots leave nothing to drill.
std::optional<Failure> board_refused(const Inputs& in, const Model& model);

// Two drills of one diameter in Bits.cfg: the later line is refused.
std::optional<Failure> bits_refused(const Inputs& in);

// The report's lines from its start of each written file (with two, after the line that names
// it), before `changes`. Returns where the lines after them begin.
std::size_t check_files_report(const std::vector<std::string>& report, const Inputs& in,
                               const Model& model, std::size_t changes);

// The report's first line of a drill file of raw bytes, whose form the model does not know.
void check_raw_file_report(const std::vector<std::string>& report, LengthUnit program);

} // namespace drillpath::fuzz
