#pragma once

// The order stage's part: the holes of the second file that the first holds too, the groups by
// size or by the bits of Bits.cfg, the limit of the sort key, and the checks of the order drilled.

#include "common/drill_path.h"
#include "conversion_inputs.h"
#include "model.h"
#include "write_model.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace drillpath::fuzz {

// A file's tool: the file (0 or 1) and its number.
using FileToolKey = std::pair<std::size_t, int>;

// "T3 T7", or "1:T3 2:T3" with two files: in file, then number order.
std::string tool_names(std::vector<FileToolKey> tools, bool two_files);

// The holes of the second file that the first holds too, left out: the same size in tenths of
// a micrometre, at most 1 µm apart, each hole of the first standing for one of the second: the
// nearest, of two as near the one read first.
void merge_same_holes(const Inputs& in, Model& model);

// The groups of the holes by their tools' diameters, the smallest first, or the failure of the
// first hole without a tool or a diameter; with Bits.cfg, by the drill each size takes, or the
// failure of the sizes none reaches.
std::optional<Failure> tool_groups(const Inputs& in, Model& model);

// Each group is ordered on its own, so the first hole beyond the key's limit is found in the
// first group that has one.
std::optional<Failure> hole_too_far(const Inputs& in, const Model& model);

// The holes of each group in their place: drilled as the order says, each exactly once, then
// the plunges of its slots as they come; the path's holes too where there is a path.
void check_groups_drilled(const DrillPath* path, const HolesPart& part, const Model& model,
                          DrillOrder order);

// The path's groups as the model has them, rising in diameter.
void check_path_groups(const DrillPath& path, const Inputs& in, const Model& model);

// The report's lines from `at` on of the second file's holes that the first holds too and of
// each file tool's bit, before `changes`. Returns where the lines after them begin.
std::size_t check_merge_and_bits_report(const std::vector<std::string>& report, std::size_t at,
                                        const Model& model, std::size_t changes);

} // namespace drillpath::fuzz
