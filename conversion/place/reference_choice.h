#pragma once

#include "place/alignment.h"

#include <string>
#include <vector>

namespace drillpath {

/// Among which holes the references were chosen.
enum class ChoicePool {
    PlatingUnknown, ///< the files say nothing of plating
    Plated,         ///< the plated holes, whose pads an etched board shows
    AllHoles,       ///< every hole: the plated ones allowed no set
};

struct ReferenceChoice {
    std::vector<Reference> references;
    /// No other order of them fits them within twice the tolerance: a mix-up shows. Never so
    /// for 2, which fit either way round, turned half a turn.
    bool told_apart = false;
    ChoicePool pool = ChoicePool::PlatingUnknown;
};

/// `count` (2, 3 or 4) reference holes, the same for the same holes on every machine,
/// preferring plated holes where the files tell: for 2 the farthest pair; for 3 and 4 the set
/// farthest spread about its centre with no triangle of them thinner than a tenth of its longest
/// side, among the convex hull's holes, and the next hull's within, such that no other order of
/// them fits them within twice `tolerance` (with a scale where `scale`), where any set allows;
/// ties go to the earlier files' lines. Throws ConversionError naming `file` where the holes
/// allow no such set.
ReferenceChoice chosen_references(const std::vector<ListedHole>& holes, std::size_t count,
                                  const std::string& file, double tolerance, bool scale);

/// The references as named ("LINE", "FILE:LINE", "LINE#k" for the k-th hole of a line that
/// places several), FILE one of `files` (by ListedHole::file) as given or without its folder;
/// with several files every name gives its file. Throws ConversionError naming the reference
/// that names no hole of the files, or two that name one.
std::vector<Reference> named_references(const std::vector<ListedHole>& holes,
                                        const std::vector<std::string>& names,
                                        const std::vector<std::string>& files);

} // namespace drillpath
