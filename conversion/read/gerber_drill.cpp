#include "read/gerber_drill.h"

#include "common/conversion_error.h"
#include "common/digits.h"
#include "read/excellon_number.h"
#include "read/excellon_report.h"
#include "read/gerber_drill_apertures.h"
#include "read/gerber_drill_codes.h"
#include "read/gerber_drill_commands.h"
#include "read/reading_report.h"

#include <cmath>
#include <map>
#include <optional>
#include <utility>

namespace drillpath {

namespace gerber {

namespace {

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
            "read as a Gerber drill file in " + std::string(unit_name(*unit_)) + " (line " +
            std::to_string(unit_line_) + ": %MO" + (unit_ == LengthUnit::Inch ? "IN" : "MM") +
            "); the program runs in " + std::string(unit_name(program_))};
        if (plating_ != Plating::Unknown) {
            lines.push_back(std::string(plating_ == Plating::Plated ? "plated" : "non-plated") +
                            " holes, as its file function says (line " +
                            std::to_string(function_line_) + ")");
        }
        if (format_) {
            const auto digits = [](const excellon::NumberForm& form) {
                return std::to_string(form.integer_digits) + ":" +
                       std::to_string(form.fraction_digits);
            };
            const std::string x = digits(format_->x);
            const std::string y = digits(format_->y);
            lines.push_back("numbers: " + (x == y ? x : "X " + x + ", Y " + y) +
                            " digits, leading zeros omitted, absolute; from line " +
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
        Aperture shape = aperture_of(block.substr(digits), macros_, *unit_, program_);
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
    Macros macros_;
    std::map<int, ApertureInUse> apertures_;
    int selected_ = 0;
    std::optional<Point> at_;
    bool from_move_ = false;
    std::optional<DrillSlot> route_;
    std::size_t end_line_ = 0;
    ExcellonReading out_;
};

} // namespace

} // namespace gerber

ReadHoles read_gerber_drill(std::string_view bytes, const std::string& name, LengthUnit program,
                            float sign, SlotMode slot_mode, double slot_drill_under) {
    gerber::Reader reader(name, program);
    for (const gerber::Command& command : gerber::commands_of(bytes, name)) {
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
    return holes_of_reading(std::move(reading), name, {program, sign, slot_mode, slot_drill_under},
                            describe);
}

} // namespace drillpath
