#include "read/gerber_drill.h"

#include "common/conversion_error.h"
#include "common/digits.h"
#include "read/excellon_number.h"
#include "read/excellon_report.h"
#include "read/gerber_drill_apertures.h"
#include "read/gerber_drill_commands.h"
#include "read/reading_report.h"

#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

namespace drillpath {

namespace {

using gerber::Aperture;
using gerber::Command;

[[noreturn]] void refuse(const std::string& reason, ErrorKind kind = ErrorKind::TypeMismatch) {
    throw ConversionError(kind, "", reason);
}

std::optional<int> whole_number(std::string_view digits) {
    int value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || !all_digits(digits) || error != std::errc{} ||
        end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

// The G codes a Gerber image may hold and a drill file does not.
std::string g_code_refusal(int code) {
    struct Named {
        int code;
        const char* what;
    };
    constexpr std::array named = {
        Named{2, "a clockwise arc (G02): a drill file draws straight slots only"},
        Named{3, "a counterclockwise arc (G03): a drill file draws straight slots only"},
        Named{36, "a region (G36): a drill file has none"},
        Named{37, "the end of a region (G37): a drill file has none"},
        Named{74, "an arc mode (G74): a drill file draws straight slots only"},
        Named{75, "an arc mode (G75): a drill file draws straight slots only"},
        Named{91, "incremental coordinates (G91): only absolute ones are read"},
    };
    for (const Named& n : named) {
        if (n.code == code) {
            return n.what;
        }
    }
    return "the code G" + std::to_string(code) + ", not read in a drill file";
}

// The words of an extended command that a Gerber image may hold and a drill file does not.
std::optional<std::string> extended_refusal(std::string_view block) {
    struct Named {
        std::string_view start;
        const char* what;
    };
    constexpr std::array named = {
        Named{"LPC", "clear polarity (%LPC), which takes away what was drawn"},
        Named{"SR", "step and repeat (%SR)"},
        Named{"AB", "a block aperture (%AB)"},
        Named{"LM", "a mirrored aperture (%LM)"},
        Named{"LR", "a rotated aperture (%LR)"},
        Named{"LS", "a scaled aperture (%LS)"},
    };
    for (const Named& n : named) {
        if (block.starts_with(n.start)) {
            return n.what;
        }
    }
    if (block == "LPD" || block.starts_with("TA") || block.starts_with("TO") ||
        block.starts_with("TD") || block.starts_with("TF")) {
        return std::nullopt;
    }
    return "the extended code " + quoted_excerpt("%" + std::string(block.substr(0, 2))) +
           ", not read in a drill file";
}

// How the file writes its coordinates: "%FSLAX46Y46*%".
struct Format {
    excellon::NumberForm x, y;
    std::size_t line = 0;
};

excellon::NumberForm axis_form(std::string_view block, char axis) {
    if (block.size() != 3 || block[0] != axis || !is_digit(block[1]) || !is_digit(block[2]) ||
        block[1] == '0' || block[2] == '0') {
        refuse("a number format (%FS) that is not %FSLAX<digits>Y<digits>*%");
    }
    return {.integer_digits = block[1] - '0',
            .fraction_digits = block[2] - '0',
            .zeros = excellon::ZeroRule::TrailingKept};
}

Format format_of(std::string_view block, std::size_t line) {
    if (block.size() >= 3 && block[2] == 'T') {
        refuse("trailing zeros omitted (%FST…): only leading zeros may be");
    }
    if (block.size() >= 4 && block[3] == 'I') {
        refuse("incremental coordinates (%FS…I…): only absolute ones are read");
    }
    if (block.size() != 10 || !block.starts_with("FSLA")) {
        refuse("a number format (%FS) that is not %FSLAX<digits>Y<digits>*%");
    }
    return {axis_form(block.substr(4, 3), 'X'), axis_form(block.substr(7, 3), 'Y'), line};
}

// What the board's holes are, from the file function: "TF.FileFunction,Plated,1,2,PTH,Drill".
Plating plating_of(std::string_view block) {
    const std::size_t comma = block.find(',');
    const std::string_view function =
        block.substr(comma + 1, block.find(',', comma + 1) - comma - 1);
    if (function != "Plated" && function != "NonPlated") {
        refuse("a Gerber image (its file function is " + quoted_excerpt(function) +
               "), not a drill file: export the drill file");
    }
    for (const std::string_view through : {",Blind", ",Buried"}) {
        if (block.find(through) != std::string_view::npos) {
            refuse("the drill file of " + std::string(through.substr(1)) +
                   " holes: a hole that does not go through the board cannot be drilled from "
                   "its side");
        }
    }
    return function == "Plated" ? Plating::Plated : Plating::NonPlated;
}

// "X150000000Y-109250000D03": the numbers after X and Y, where given, and the D code.
struct Operation {
    std::optional<std::string_view> x, y;
    int code = 0;
};

Operation operation_of(std::string_view block) {
    Operation operation;
    std::size_t pos = 0;
    const auto number = [&]() {
        const std::size_t start = ++pos;
        while (pos < block.size() && (is_digit(block[pos]) || block[pos] == '-' ||
                                      block[pos] == '+' || block[pos] == '.')) {
            ++pos;
        }
        return block.substr(start, pos - start);
    };
    if (pos < block.size() && block[pos] == 'X') {
        operation.x = number();
    }
    if (pos < block.size() && block[pos] == 'Y') {
        operation.y = number();
    }
    if (pos < block.size() && (block[pos] == 'I' || block[pos] == 'J')) {
        refuse("an arc's centre (I, J): a drill file draws straight slots only");
    }
    if (pos == block.size()) {
        refuse("coordinates with no D01, D02 or D03 after them: what is done there is not said");
    }
    if (block[pos] != 'D') {
        refuse(quoted_excerpt(block) + " is not understood");
    }
    const auto code = whole_number(block.substr(pos + 1));
    if (!code || *code < 1 || *code > 3) {
        refuse(quoted_excerpt(block) + " ends in no D01, D02 or D03");
    }
    operation.code = *code;
    return operation;
}

struct ApertureInUse {
    Aperture shape;
    std::size_t tool = 0; ///< in the report's tools
};

// What the file says, command by command.
class Reader {
  public:
    Reader(const std::string& name, LengthUnit program) : name_(name), program_(program) {}

    void take(const Command& command) {
        if (end_line_ != 0) {
            refuse("a command after the end of the file (M02 on line " + std::to_string(end_line_) +
                       "): what follows the end is not read",
                   ErrorKind::InvalidArgument);
        }
        line_ = command.line;
        if (command.extended) {
            extended(command);
        } else {
            word(command.blocks.front());
        }
    }

    ExcellonReading finish() {
        if (end_line_ == 0) {
            throw ConversionError(ErrorKind::InvalidArgument, name_,
                                  "no M02 at the end: the file may be cut short");
        }
        if (out_.holes.empty() && out_.slots.empty()) {
            throw excellon::nothing_to_drill(name_, {}, false);
        }
        out_.report.plating = plating_;
        for (DrillTool& tool : out_.report.tools) {
            tool.plating = plating_;
        }
        return std::move(out_);
    }

    // What the report says first: the file, its unit, its plating and its numbers.
    std::vector<std::string> described() const {
        std::vector<std::string> lines = {
            "read as a Gerber drill file in " + std::string(unit_name(unit_.value_or(program_))) +
            " (line " + std::to_string(unit_line_) + ": %MO" +
            (unit_ == LengthUnit::Inch ? "IN" : "MM") + "); the program runs in " +
            std::string(unit_name(program_))};
        if (plating_ != Plating::Unknown) {
            lines.push_back(std::string(plating_ == Plating::Plated ? "plated" : "non-plated") +
                            " holes, as its file function says (line " +
                            std::to_string(function_line_) + ")");
        }
        if (format_) {
            lines.push_back("numbers: " + std::to_string(format_->x.integer_digits) + ":" +
                            std::to_string(format_->x.fraction_digits) +
                            " digits, leading zeros "
                            "omitted, absolute; from line " +
                            std::to_string(format_->line) + ": %FS");
        }
        return lines;
    }

    std::string kind_of(int code) const { return apertures_.at(code).shape.kind; }

  private:
    void extended(const Command& command) {
        const std::string_view block = command.blocks.front();
        if (block.starts_with("AM")) {
            macro(command);
        } else if (command.blocks.size() != 1) {
            refuse("an extended command of several blocks that is no aperture macro (%AM)");
        } else if (block.starts_with("FS")) {
            if (format_) {
                refuse("a second number format (%FS), the first on line " +
                       std::to_string(format_->line));
            }
            format_ = format_of(block, line_);
        } else if (block.starts_with("MO")) {
            unit(block);
        } else if (block.starts_with("AD")) {
            define(block);
        } else if (block.starts_with("TF.FileFunction,")) {
            plating_ = plating_of(block);
            function_line_ = line_;
        } else if (const auto refusal = extended_refusal(block)) {
            refuse(*refusal);
        }
    }

    void unit(std::string_view block) {
        if (unit_) {
            refuse("a second unit (%MO), the first on line " + std::to_string(unit_line_));
        }
        if (block != "MOMM" && block != "MOIN") {
            refuse("a unit (%MO) that is neither MM nor IN");
        }
        unit_ = block == "MOMM" ? LengthUnit::Millimetre : LengthUnit::Inch;
        unit_line_ = line_;
    }

    void macro(const Command& command) {
        std::vector<std::string> primitives;
        for (std::size_t i = 1; i < command.blocks.size(); ++i) {
            // Primitive 0 is a comment.
            if (!command.blocks[i].starts_with('0')) {
                primitives.push_back(command.blocks[i]);
            }
        }
        macros_[command.blocks.front().substr(2)] = std::move(primitives);
    }

    void define(std::string_view block) {
        if (!unit_) {
            refuse("an aperture before the unit (%MO): its size has no unit");
        }
        std::size_t digits = 3;
        while (digits < block.size() && is_digit(block[digits])) {
            ++digits;
        }
        const auto code = whole_number(block.substr(3, digits - 3));
        if (!block.starts_with("ADD") || !code || *code < 10) {
            refuse("an aperture (%AD) without a number of 10 or more after D");
        }
        if (apertures_.contains(*code)) {
            refuse("aperture D" + std::to_string(*code) + " defined a second time");
        }
        Aperture shape = gerber::aperture_of(block.substr(digits), macros_, *unit_, program_);
        apertures_[*code] = {shape, out_.report.tools.size()};
        out_.report.tools.push_back({*code, shape.width, line_, 0, 0, Plating::Unknown});
    }

    void word(std::string_view block) {
        if (block.starts_with('G')) {
            g_code(block);
        } else if (block == "M02" || block == "M2") {
            end_route();
            end_line_ = line_;
        } else if (const auto code = d_code(block); code && *code >= 10) {
            select(*code);
        } else if (block.starts_with('X') || block.starts_with('Y') || block.starts_with('I') ||
                   block.starts_with('J') || block.starts_with('D')) {
            operate(operation_of(block));
        } else {
            refuse(quoted_excerpt(block) + " is not understood");
        }
    }

    void g_code(std::string_view block) {
        std::size_t digits = 1;
        while (digits < block.size() && is_digit(block[digits])) {
            ++digits;
        }
        const auto code = whole_number(block.substr(1, digits - 1));
        if (code == 4) {
            return;
        }
        if (code == 1 && digits == block.size()) {
            return;
        }
        if (!code || code == 1) {
            refuse(quoted_excerpt(block) + " is not understood");
        }
        refuse(g_code_refusal(*code));
    }

    static std::optional<int> d_code(std::string_view block) {
        return block.starts_with('D') ? whole_number(block.substr(1)) : std::nullopt;
    }

    void select(int code) {
        if (!apertures_.contains(code)) {
            refuse("D" + std::to_string(code) + " selects an aperture that is not defined (%AD)");
        }
        end_route();
        selected_ = code;
    }

    double coordinate(std::optional<std::string_view> number, char axis, double current,
                      const excellon::NumberForm& form) {
        if (!number) {
            if (!at_) {
                refuse(std::string(1, axis) + " left out before any position was given");
            }
            return current;
        }
        if (number->find('.') != std::string_view::npos) {
            refuse(std::string(1, axis) + " " + quoted_excerpt(*number) +
                   " has a decimal point: the number format (%FS) places it");
        }
        return excellon::read_length(*number, axis, form, *unit_, program_);
    }

    void operate(const Operation& operation) {
        if (!format_ || !unit_) {
            refuse("a position before the number format (%FS) and unit (%MO)");
        }
        if (selected_ == 0) {
            refuse("an operation (D0" + std::to_string(operation.code) +
                   ") with no aperture selected");
        }
        const Point at = at_.value_or(Point{});
        const Point to{coordinate(operation.x, 'X', at.x, format_->x),
                       coordinate(operation.y, 'Y', at.y, format_->y)};
        switch (operation.code) {
        case 1:
            draw(to);
            break;
        case 2:
            end_route();
            from_move_ = true;
            break;
        case 3:
            end_route();
            flash(to);
            from_move_ = false;
            break;
        }
        at_ = to;
    }

    void draw(Point to) {
        const ApertureInUse& aperture = apertures_.at(selected_);
        if (!aperture.shape.round) {
            refuse("a draw (D01) with aperture D" + std::to_string(selected_) + " (" +
                   aperture.shape.kind + "): only a round one draws a slot");
        }
        if (!route_) {
            if (!from_move_) {
                refuse("a draw (D01) that does not start where D02 moved: a slot starts there");
            }
            route_ = DrillSlot{{*at_, {}}, selected_, line_};
            ++out_.report.tools[aperture.tool].slots;
        }
        route_->path.moves.push_back(line_to(to));
    }

    void flash(Point at) {
        const ApertureInUse& aperture = apertures_.at(selected_);
        DrillTool& tool = out_.report.tools[aperture.tool];
        const Aperture& shape = aperture.shape;
        if (shape.from == shape.to) {
            out_.holes.push_back(
                {at.x, at.y, selected_, line_, step(format_->x), step(format_->y)});
            ++tool.holes;
            return;
        }
        const Point from{at.x + shape.from.x, at.y + shape.from.y};
        const Point to{at.x + shape.to.x, at.y + shape.to.y};
        out_.slots.push_back({{from, {line_to(to)}}, selected_, line_});
        out_.report.slot_lines.push_back(line_);
        ++tool.slots;
    }

    void end_route() {
        if (route_) {
            out_.report.slot_lines.push_back(route_->line);
            out_.slots.push_back(std::move(*route_));
            route_.reset();
        }
    }

    // The value of the last digit written, in the program's unit.
    double step(const excellon::NumberForm& form) const {
        const double in_file = std::pow(10.0, -form.fraction_digits);
        if (*unit_ == program_) {
            return in_file;
        }
        return *unit_ == LengthUnit::Inch ? in_file * 25.4 : in_file / 25.4;
    }

    const std::string& name_;
    LengthUnit program_;
    std::size_t line_ = 0;
    std::optional<Format> format_;
    std::optional<LengthUnit> unit_;
    std::size_t unit_line_ = 0;
    Plating plating_ = Plating::Unknown;
    std::size_t function_line_ = 0;
    gerber::Macros macros_;
    std::map<int, ApertureInUse> apertures_;
    int selected_ = 0;
    std::optional<Point> at_;
    bool from_move_ = false;
    std::optional<DrillSlot> route_;
    std::size_t end_line_ = 0;
    ExcellonReading out_;
};

} // namespace

ReadHoles read_gerber_drill(std::string_view bytes, const std::string& name, LengthUnit program,
                            float sign, SlotMode slot_mode, double slot_drill_under) {
    Reader reader(name, program);
    for (const Command& command : gerber::commands_of(bytes, name)) {
        try {
            reader.take(command);
        } catch (const ConversionError& error) {
            if (!error.place().empty()) {
                throw;
            }
            throw ConversionError(error.kind(), line_place(name, command.line), error.reason());
        }
    }
    ExcellonReading reading = reader.finish();
    const auto describe = [&](const ExcellonReport& report) {
        std::vector<std::string> lines = reader.described();
        append_tool_lines(lines, report, program, [&](const DrillTool& tool) {
            return "aperture D" + std::to_string(tool.number) + ", " + reader.kind_of(tool.number);
        });
        return lines;
    };
    return holes_of(std::move(reading), name, program, sign, slot_mode, slot_drill_under, describe);
}

} // namespace drillpath
