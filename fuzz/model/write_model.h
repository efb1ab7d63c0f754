#pragma once

// The write stage's part: how the program's numbers and snippet lines show, and the walk through
// a program that checks each part of it in its place.

#include "conversion_inputs.h"
#include "invariant.h"
#include "model.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace drillpath::fuzz {

// A snippet file as the run passes it on: without its ' lines, each line ended by CR LF.
std::string content_of(std::string_view snippet);

// The first content line of a snippet file longer than LinuxCNC reads: its number, or 0.
std::size_t long_line(std::string_view snippet);

// The float as the controller must read it back: rounded to seven significant digits.
float seven_digits(float value);

// Plain decimal: no exponent, no ",", no "-0", no trailing fraction zeros, at most seven
// significant digits.
bool plain_number(std::string_view text);

float value_of(const std::string& text);

// `text` is a plain number that the controller reads back as `value` rounded to seven digits.
bool shows(const std::string& text, float value);

// `line` is `head`, a number that shows `value`, then `tail`.
bool tells_figure(const std::string& line, const std::string& head, float value,
                  const std::string& tail);

// The two numbers of a coordinate line "X<x> Y<y>", as written.
struct Shown {
    std::string x;
    std::string y;
};

// Walks through a program, or through the Generated pane (the program without its comments),
// checking each part in its place.
class Program {
  public:
    Program(const std::string& bytes, bool with_comments)
        : bytes_(bytes), with_comments_(with_comments) {}

    void expect(std::string_view text) {
        REQUIRE(bytes_.compare(at_, text.size(), text) == 0);
        at_ += text.size();
    }
    void expect_comment(std::string_view comment) {
        if (with_comments_) {
            comments_.emplace_back(at_, comment.size() + 2);
            expect(comment);
            expect("\r\n");
        }
    }
    bool next_starts_with(std::string_view head) const {
        return bytes_.compare(at_, head.size(), head) == 0;
    }
    bool next_line_has(std::string_view part) const {
        const auto end = bytes_.find("\r\n", at_);
        return end != std::string::npos &&
               std::string_view(bytes_).substr(at_, end - at_).find(part) != std::string_view::npos;
    }
    std::string next_line() {
        const auto end = bytes_.find("\r\n", at_);
        REQUIRE(end != std::string::npos);
        std::string line = bytes_.substr(at_, end - at_);
        at_ = end + 2;
        return line;
    }
    Shown expect_coordinates() {
        const std::string line = next_line();
        REQUIRE(line.find_first_of("eE,") == std::string::npos);
        REQUIRE(line.size() > 1 && line.front() == 'X');
        const auto gap = line.find(" Y");
        REQUIRE(gap != std::string::npos);
        Shown shown{line.substr(1, gap - 1), line.substr(gap + 2)};
        REQUIRE(plain_number(shown.x) && plain_number(shown.y));
        return shown;
    }
    bool at_end() const { return at_ == bytes_.size(); }
    std::string without_comments() const {
        std::string rest = bytes_;
        for (auto it = comments_.rbegin(); it != comments_.rend(); ++it) {
            rest.erase(it->first, it->second);
        }
        return rest;
    }

  private:
    const std::string& bytes_;
    bool with_comments_;
    std::size_t at_ = 0;
    std::vector<std::pair<std::size_t, std::size_t>> comments_;
};

// The holes part as written: the lower and the upper corner of the frame, the holes drilled,
// and where each group's holes end among them.
struct HolesPart {
    Shown low;
    Shown high;
    std::vector<Shown> holes; // with the plunges of the cuts
    std::vector<std::size_t> group_ends;
    std::size_t cuts = 0;
    std::vector<Shown> reached; // where the cuts' moves end
};

// The note of the slots left out, the frame round the holes read, each corner with its pause,
// the first hole drilled as the start point, and a block for every hole read, each group's
// after its tool change.
HolesPart expect_holes(Program& program, const Model& model, const Inputs& in);

} // namespace drillpath::fuzz
