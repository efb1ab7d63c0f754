/*
 * Parses a board file's text into a tree of Sexpr and looks values up in it. SexprReader goes
 * through the text once, with one position and one line counter, and keeps the lists still open on
 * a stack of its own instead of recursing. The lookups answer with an empty view or nullptr where
 * nothing fits, while sexpr_number throws.
 */
#include "read/kicad_sexpr.h"

#include "common/conversion_error.h"
#include "common/number_text.h"

namespace drillpath {

// An atom has no items, so it answers as an empty list does.
std::string_view Sexpr::head() const {
    return items.empty() || items.front().list ? std::string_view() : items.front().atom;
}

// Looks at the list's direct items only, not inside them.
const Sexpr* Sexpr::find(std::string_view name) const {
    for (const Sexpr& item : items) {
        if (item.list && item.head() == name) {
            return &item;
        }
    }
    return nullptr;
}

// Index 0 is the head, so a list's values start at 1. The view points into the tree and holds only
// while that item stays unchanged and in place.
std::string_view Sexpr::atom_at(std::size_t index) const {
    return index < items.size() && !items[index].list ? std::string_view(items[index].atom)
                                                      : std::string_view();
}

namespace {

// KiCad nests a dozen lists at most; far deeper is no board, and would exhaust the stack when
// the tree is taken down.
constexpr std::size_t MostDepth = 200;

bool blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

class SexprReader {
  public:
    SexprReader(std::string_view text, const std::string& name) : text_(text), name_(name) {}

    Sexpr read() {
        skip_blanks();
        if (at_ >= text_.size() || text_[at_] != '(') {
            fail(line_, "no list where the board begins");
        }
        Sexpr board;
        board.list = true;
        board.line = line_;
        ++at_;
        // The pointers stay good because items are added only to the innermost open list: when its
        // vector grows, the items that move are atoms and lists already closed, none of them on
        // this stack.
        std::vector<Sexpr*> open = {&board};
        while (!open.empty()) {
            skip_blanks();
            if (at_ >= text_.size()) {
                fail(line_, "the file ends inside the list begun on line " +
                                std::to_string(open.back()->line) + ": it is cut short");
            }
            Sexpr& into = *open.back();
            const char c = text_[at_];
            if (c == ')') {
                ++at_;
                open.pop_back();
            } else if (c == '(') {
                // The board's own list counts too, so 200 may be open at once and the 201st is
                // refused.
                if (open.size() == MostDepth) {
                    fail(line_, "lists nested deeper than a board's");
                }
                ++at_;
                Sexpr& list = into.items.emplace_back();
                list.list = true;
                list.line = line_;
                open.push_back(&list);
            } else {
                Sexpr& atom = into.items.emplace_back();
                // Taken before the atom is read, since a quoted string may run over several lines
                // and move line_ on.
                atom.line = line_;
                atom.atom = c == '"' ? quoted() : bare();
            }
        }
        skip_blanks();
        if (at_ < text_.size()) {
            fail(line_, "more after the board's list has ended");
        }
        return board;
    }

  private:
    [[noreturn]] void fail(std::size_t line, const std::string& reason) const {
        throw ConversionError(ErrorKind::InvalidArgument, line_place(name_, line), reason);
    }

    void skip_blanks() {
        while (at_ < text_.size() && blank(text_[at_])) {
            // Only a line feed counts, so a CR LF pair is one line end.
            line_ += text_[at_] == '\n';
            ++at_;
        }
    }

    std::string bare() {
        const std::size_t begin = at_;
        while (at_ < text_.size() && !blank(text_[at_]) && text_[at_] != '(' && text_[at_] != ')' &&
               text_[at_] != '"') {
            ++at_;
        }
        return std::string(text_.substr(begin, at_ - begin));
    }

    std::string quoted() {
        const std::size_t begin_line = line_;
        std::string text;
        for (++at_; at_ < text_.size() && text_[at_] != '"'; ++at_) {
            // The backslash is dropped and the character after it kept as it stands, so an escaped
            // quote does not end the string.
            if (text_[at_] == '\\' && at_ + 1 < text_.size()) {
                ++at_;
            }
            line_ += text_[at_] == '\n';
            text += text_[at_];
        }
        if (at_ >= text_.size()) {
            fail(begin_line, "a string that never ends: the file is cut short");
        }
        ++at_;
        return text;
    }

    std::string_view text_;
    const std::string& name_;
    std::size_t at_ = 0;
    std::size_t line_ = 1;
};

} // namespace

Sexpr read_sexpr(std::string_view text, const std::string& name) {
    // A UTF-8 byte order mark is dropped first, because read() accepts nothing but blanks ahead of
    // the opening bracket.
    return SexprReader(text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text, name).read();
}

} // namespace drillpath

namespace drillpath {

double sexpr_number(const Sexpr& list, std::size_t index, const std::string& name) {
    const std::string_view text = list.atom_at(index);
    // A list at `index` ends here as well, since atom_at gives an empty view for it just as for an
    // index past the end.
    if (text.empty()) {
        throw ConversionError(ErrorKind::InvalidArgument, line_place(name, list.line),
                              "(" + std::string(list.head()) + " …) lacks a number");
    }
    return number_from_text(text, line_place(name, list.line));
}

} // namespace drillpath
