#pragma once
// KiCad's s-expressions: lists of atoms and lists, each with the line it begins on.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace drillpath {

/// An atom (a bare word, a number or a quoted string, unquoted) or a list.
struct Sexpr {
    std::string atom;
    std::vector<Sexpr> items;
    std::size_t line = 0;
    bool list = false;

    /// The list's first atom, its name: "pad" of (pad "1" thru_hole …); empty for none.
    std::string_view head() const;
    /// The first of the list's lists named `name`, or nullptr.
    const Sexpr* find(std::string_view name) const;
    /// The atom at `index`, or an empty one where there is none.
    std::string_view atom_at(std::size_t index) const;
};

/// The one expression of `text`, read whole. Throws ConversionError naming `name` and the line
/// for a list never closed (a file cut short), a ")" that closes none, a string never ended,
/// nesting deeper than a board's and anything after the expression.
Sexpr read_sexpr(std::string_view text, const std::string& name);

} // namespace drillpath

namespace drillpath {

/// The number at `index` of `list`. Throws ConversionError naming `name` and the list's line
/// where there is none or it is no number.
double sexpr_number(const Sexpr& list, std::size_t index, const std::string& name);

} // namespace drillpath
