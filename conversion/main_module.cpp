#include "main_module.h"

#include "conversion_error.h"
#include "number_text.h"

#include <limits>
#include <sys/stat.h>

namespace drillpath {

MainModule::MainModule() {
    texts.set(Text::Generated, "Write as EMC2 program code\r\n");
    texts.set(Text::Received, "Read from Eagle TXT file\r\n");
    texts.set(Text::Header, "Header for Eagle\r\n");
    texts.set(Text::Drill, "Drill for Eagle\r\n");
    texts.set(Text::Footer, "Footer for Eagle\r\n");
    texts.set(Text::Drills, "--");
    texts.set(Text::Xmin, "Xmin");
    texts.set(Text::Xmax, "Xmax");
    texts.set(Text::Ymin, "Ymin");
    texts.set(Text::Ymax, "Ymax");
    texts.set(Text::Factors, "Factor");
}

void MainModule::Init_Defaults() {
    OpenName = DefaultInputName;
}

void MainModule::set_factor(float factor) {
    Factor = factor;
    texts.set(Text::Factors, float_text(Factor));
}

namespace {

// The bytes after the first of a UTF-8 character.
bool continues_character(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace

std::string output_name_for(const std::string& input_name) {
    // Characters, not bytes: a UTF-8 sequence is dropped whole.
    std::size_t cut = input_name.size();
    for (int dropped = 0; dropped < 4 && cut > 0; ++dropped) {
        --cut;
        while (cut > 0 && continues_character(input_name[cut])) {
            --cut;
        }
    }
    return input_name.substr(0, cut) + ".ngc";
}

namespace {

int count_characters(const std::string& text) {
    int count = 0;
    for (const char c : text) {
        count += !continues_character(c);
    }
    return count;
}

bool same_file(const std::string& a, const std::string& b) {
    if (a == b) {
        return true;
    }
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

} // namespace

void MainModule::Run_Command() {
    LastPath.reset();
    InputName = texts.read(Text::InputFile);
    const int length = count_characters(InputName);
    if (length > std::numeric_limits<std::int16_t>::max()) {
        throw ConversionError(ErrorKind::Overflow, "drill list name",
                              "longer than 32767 characters");
    }
    if (length < 4) {
        throw ConversionError(ErrorKind::InvalidArgument, "drill list name",
                              quoted_excerpt(InputName) +
                                  " is shorter than four characters; choose a drill list");
    }
    OutputName = output_name_for(InputName);
    if (same_file(OutputName, InputName)) {
        throw ConversionError(ErrorKind::InvalidArgument, InputName,
                              "the program " + OutputName +
                                  " would replace the drill list itself; rename the drill list "
                                  "so that it does not end in .ngc");
    }
    Run_Conversion();
}

void MainModule::Run_Conversion() {
    MaxY = 0.0f;
    LastPath.reset();
    try {
        Write_Starter();
        Load_Drill_Block();
        Read_Drill_List();
        Sort_Holes();
        if (Order == DrillOrder::ShortestPath) {
            Shorten_Path();
        }
        Write_Holes();
        Write_Finisher();
    } catch (...) {
        channel2_.reset();
        throw;
    }
    LastPath = describe_path(drilling_holes(), MinX, MaxX, MinY, MaxY);
}

std::vector<Hole> MainModule::drilling_holes() const {
    std::vector<Hole> holes(static_cast<std::size_t>(HoleCount));
    for (std::size_t i = 0; i < holes.size(); ++i) {
        holes[i] = {HoleX[i], HoleY[i]};
    }
    return holes;
}

std::string MainModule::line_place(std::size_t line) const {
    return InputName + " line " + std::to_string(line);
}

} // namespace drillpath
