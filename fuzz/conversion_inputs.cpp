#include "conversion_inputs.h"

#include "exact_length.h"
#include "invariant.h"
#include "line_split.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace drillpath::fuzz {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view PictureName = "path.svg";
constexpr std::string_view Previous = "(a program from an earlier run)\r\nX1 Y2\r\nM2\r\n";
constexpr std::string_view PreviousPicture = "<svg>an earlier picture</svg>\n";

fs::path folder;

void leave_folder() {
    std::error_code ignored;
    fs::current_path("/", ignored);
    fs::remove_all(folder, ignored);
}

void empty_folder() {
    for (const auto& entry : fs::directory_iterator(".")) {
        fs::remove_all(entry.path());
    }
}

void write_file(const std::string& name, std::string_view bytes) {
    const fs::path parent = fs::path(name).parent_path();
    if (!parent.empty()) {
        fs::create_directories(parent);
    }
    std::ofstream out{name, std::ios::binary | std::ios::trunc};
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    REQUIRE(out.good());
}

// After the lines the fuzzer chose, the line the checks find in each tool change.
constexpr std::string_view ToolChangeMarker =
    "(change {tool} {bit}, {count}: {diameter} {holes} {file_tools})\r\n";

std::string snippet_at(const Inputs& in, std::string_view name) {
    if (in.snippet_folder.empty()) {
        return std::string(name);
    }
    std::string path = in.snippet_folder;
    if (path.back() != '/') {
        path += '/';
    }
    return path + std::string(name);
}

// The same file by another spelling.
std::string dotted(const std::string& path) {
    if (path.front() != '/') {
        return "./" + path;
    }
    std::string spelt = path;
    spelt.insert(spelt.rfind('/') + 1, "./");
    return spelt;
}

// A picture at the program's name: refused where the run writes the program, else a file like
// any other.
PictureAt at_program(const Inputs& in, const std::string& program) {
    if (in.program_file || program == in.naming.drill_list) {
        return PictureAt::Refused;
    }
    return in.before == 2   ? PictureAt::Folder
           : in.before == 1 ? PictureAt::OverEarlier
                            : PictureAt::Fresh;
}

} // namespace

std::string stop_lines(ToolChangeStop stop, const std::string& tool) {
    switch (stop) {
    case ToolChangeStop::AtM6:
        return "M6 T" + tool + "\r\n";
    case ToolChangeStop::AtM0:
        return "M0\r\nM6 T" + tool + "\r\n";
    case ToolChangeStop::None:
        // An optional stop is no stop for the change.
        return "M1\r\n";
    }
    return {};
}

std::optional<std::vector<WrittenBit>> written_bits(FuzzedDataProvider& provider,
                                                    const std::vector<std::int64_t>& sizes) {
    const int kind = provider.ConsumeIntegralInRange(0, 3);
    if (kind == 0) {
        return std::nullopt;
    }
    // Exactly at each reach, in millimetres and in inches, and a tenth of a micrometre past it.
    constexpr std::int64_t offsets[] = {0,    -500, -501, 1500, 1501, -508,  -509, 1524,
                                        1525, -250, 250,  -1,   1,    -3000, 4000};
    const bool numbered = kind >= 2;
    const int first = provider.ConsumeIntegralInRange(1, 90);
    std::vector<WrittenBit> bits(provider.ConsumeIntegralInRange<std::size_t>(1, 6));
    for (std::size_t i = 0; i < bits.size(); ++i) {
        WrittenBit& bit = bits[i];
        const std::int64_t near =
            sizes.empty()
                ? 8000
                : sizes[provider.ConsumeIntegralInRange<std::size_t>(0, sizes.size() - 1)];
        std::int64_t size =
            near + offsets[provider.ConsumeIntegralInRange<std::size_t>(0, std::size(offsets) - 1)];
        size = std::clamp<std::int64_t>(size, 1, 9999999);
        if (provider.ConsumeBool()) {
            // Millionths of an inch, which Bits.cfg rounds half up to a tenth of a micrometre.
            const std::int64_t millionths = std::max<std::int64_t>(2, (size * 1000 + 127) / 254);
            bit.size = (millionths * 254 + 500) / 1000;
            bit.written = decimal_text(millionths, 6) + " in";
        } else {
            bit.size = size;
            bit.written = decimal_text(size, 4) + " mm";
        }
        bit.number = numbered ? first + static_cast<int>(i) : 0;
        bit.mill = kind == 3 && provider.ConsumeBool();
    }
    return bits;
}

void enter_folder() {
    if (!folder.empty()) {
        return;
    }
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/drillpath-fuzz.XXXXXX";
    REQUIRE(::mkdtemp(pattern.data()) != nullptr);
    folder = pattern;
    fs::current_path(folder);
    std::atexit(leave_folder);
}

std::string filled(std::string list, std::size_t holes) {
    std::vector<std::string> hole_lines;
    for (auto& line : split_lines(list)) {
        if (!line.empty() && line.front() == 'X') {
            hole_lines.push_back(std::move(line));
        }
    }
    if (hole_lines.empty() || hole_lines.size() >= holes) {
        return list;
    }
    if (list.back() != '\r' && list.back() != '\n') {
        list += "\r\n";
    }
    for (std::size_t n = hole_lines.size(); n < holes && list.size() < (4u << 20); ++n) {
        list += hole_lines[n % hole_lines.size()];
        list += "\r\n";
    }
    return list;
}

std::string without_g_words(std::string text) {
    std::erase_if(text, [](char c) { return c == 'G' || c == 'g'; });
    return text;
}

std::string snippet_folder_for(int choice) {
    switch (choice) {
    case 1:
        return "snips";
    case 2:
        return "snips/";
    case 3:
        return ".";
    case 4:
        // Beside the drill list, when the list is in sub/.
        return "sub";
    case 5:
        return (folder / "snippet folder").string();
    default:
        return "";
    }
}

std::pair<std::string, PictureAt> picture_for(int choice, const Inputs& in) {
    const std::string list(in.naming.drill_list);
    const std::string program = in.naming.program.empty() ? list : std::string(in.naming.program);
    switch (choice) {
    case 1:
        return {std::string(PictureName), PictureAt::Fresh};
    case 2:
        return {std::string(PictureName), PictureAt::OverEarlier};
    case 3:
        return {std::string(PictureName), PictureAt::Folder};
    case 4:
        return {list, PictureAt::Refused};
    case 5:
        return {"./" + list, PictureAt::Refused};
    case 6:
        return {program, at_program(in, program)};
    case 7:
        return {"./" + program, at_program(in, program)};
    case 8:
        return {snippet_at(in, StarterName), PictureAt::Refused};
    case 9:
        return {dotted(snippet_at(in, DrillName)), PictureAt::Refused};
    case 10:
        return {snippet_at(in, FinisherName), PictureAt::Refused};
    case 11:
        // Refused although a legacy list never reads it.
        return {snippet_at(in, ToolChangeName), PictureAt::Refused};
    default:
        return {"", PictureAt::None};
    }
}

std::string described(const Inputs& in) {
    std::ostringstream out;
    const auto text = [&out](const char* name, std::string_view bytes) {
        out << name << " (" << bytes.size() << " bytes): ";
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte >= 0x20 && byte < 0x7f && c != '\\') {
                out << c;
            } else {
                out << "\\x"
                    << "0123456789abcdef"[byte >> 4] << "0123456789abcdef"[byte & 15];
            }
        }
        out << "\n";
    };
    text("list", in.list);
    text("starter", in.starter);
    text("drill", in.drill);
    text("finisher", in.finisher);
    text("tool change", in.tool_change_junk);
    out << "stop " << static_cast<int>(in.stop) << ", naming " << in.naming.drill_list
        << ", picture " << in.picture << " " << static_cast<int>(in.picture_at) << ", missing "
        << in.missing << ", before " << in.before << ", factor " << in.factor << ", order "
        << static_cast<int>(in.order) << ", from file " << in.from_file << ", no multiplier "
        << in.no_multiplier << ", tool by tool " << in.tool_by_tool << ", program file "
        << in.program_file << ", snippets " << in.snippet_folder << ", starter unit "
        << (in.starter_unit ? static_cast<int>(*in.starter_unit) : -1) << ", slots "
        << static_cast<int>(in.slot_mode) << "\n";
    if (in.file) {
        text("stated", in.file->stated);
    }
    if (in.second) {
        text("second", in.second->text);
    }
    if (in.bits) {
        for (const WrittenBit& bit : *in.bits) {
            out << "bit " << bit.number << " " << bit.written << (bit.mill ? " mill" : "") << "\n";
        }
    }
    return out.str();
}

void prepare(const Inputs& in) {
    empty_folder();
    const fs::path list(in.naming.drill_list);
    if (list.has_parent_path()) {
        // The program goes beside the list, also when the list itself is missing.
        fs::create_directories(list.parent_path());
    }
    if (in.missing != 3) {
        write_file(list.string(), in.list);
    }
    if (!in.snippet_folder.empty()) {
        fs::create_directories(in.snippet_folder);
    }
    const std::string tool_change =
        in.tool_change_junk + std::string(ToolChangeMarker) + stop_lines(in.stop, "{tool}");
    const std::tuple<int, std::string_view, const std::string*> snippets[] = {
        {0, StarterName, &in.starter},
        {1, DrillName, &in.drill},
        {2, FinisherName, &in.finisher},
        {4, ToolChangeName, &tool_change}};
    for (const auto& [missing, name, text] : snippets) {
        if (in.missing != missing) {
            write_file(snippet_at(in, name), *text);
        }
    }
    if (in.second) {
        write_file(std::string(SecondName), in.second->text);
    }
    write_file(snippet_at(in, MillName), "' round every cut\r\n" + std::string(MillBefore) +
                                             "{path}\r\n" + std::string(MillAfter));
    if (in.bits) {
        std::string lines = "' the bits on hand\r\n";
        for (const WrittenBit& bit : *in.bits) {
            lines += (bit.number != 0 ? "T" + std::to_string(bit.number) + " " : "") + bit.written +
                     (bit.mill ? " mill" : "") + "\r\n";
        }
        write_file(snippet_at(in, BitsName), lines);
    }
    const std::string program(in.naming.program);
    if (in.before == 1) {
        write_file(program, Previous);
    } else if (in.before == 2) {
        write_file(program + "/inside", Previous);
    }
    if (in.picture_at == PictureAt::OverEarlier) {
        write_file(in.picture, PreviousPicture);
    } else if (in.picture_at == PictureAt::Folder) {
        write_file(in.picture + "/inside", PreviousPicture);
    }
}

} // namespace drillpath::fuzz
