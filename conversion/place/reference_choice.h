#pragma once

#include "place/alignment.h"

#include <string>
#include <vector>

namespace drillpath {

/// `count` (2, 3 or 4) reference holes, the same for the same holes on every machine: for 2
/// the farthest pair, for 3 and 4 the set among the convex hull's holes farthest spread about
/// its centre with no triangle of them thinner than a tenth of its longest side; ties go to the
/// earlier files' lines. Throws ConversionError naming `file` where the holes allow no such set.
std::vector<Reference> chosen_references(const std::vector<ListedHole>& holes, std::size_t count,
                                         const std::string& file);

/// The references as named ("LINE", "FILE:LINE", "LINE#k" for the k-th hole of a line that
/// places several), FILE one of `files` (by ListedHole::file) as given or without its folder;
/// with several files every name gives its file. Throws ConversionError naming the reference
/// that names no hole of the files, or two that name one.
std::vector<Reference> named_references(const std::vector<ListedHole>& holes,
                                        const std::vector<std::string>& names,
                                        const std::vector<std::string>& files);

} // namespace drillpath
