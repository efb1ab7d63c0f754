#include "read/gerber_drill_codes.h"

#include "common/digits.h"

#include <array>
#include <charconv>

namespace drillpath::gerber {

namespace {

excellon::NumberForm axis_form(std::string_view block, char axis) {
    if (block.size() != 3 || block[0] != axis || !is_digit(block[1]) || !is_digit(block[2]) ||
        block[1] == '0' || block[2] == '0') {
        refuse("a number format (%FS) that is not %FSLAX<digits>Y<digits>*%");
    }
    return {.integer_digits = block[1] - '0',
            .fraction_digits = block[2] - '0',
            .zeros = excellon::ZeroRule::TrailingKept};
}

} // namespace

[[noreturn]] void refuse(const std::string& reason, ErrorKind kind) {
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

} // namespace drillpath::gerber
