#include "main_module.h"

#include "number_text.h"

namespace drillpath {

namespace {

void set_coordinate_line(std::string& line, float x, float y) {
    line.assign("X");
    append_float_text(line, x);
    line += " Y";
    append_float_text(line, y);
}

std::string coordinate_line(float x, float y) {
    std::string line;
    set_coordinate_line(line, x, y);
    return line;
}

struct Corner {
    std::string_view comment;
    float x;
    float y;
};

} // namespace

void MainModule::Write_Holes() {
    texts.set(Text::Xmin, float_text(MinX));
    texts.set(Text::Xmax, float_text(MaxX));
    texts.set(Text::Ymin, float_text(MinY));
    texts.set(Text::Ymax, float_text(MaxY));

    const Corner frame[] = {{"(X-Min Y-Min)", MinX, MinY},
                            {"(X-Max Y-Min)", MaxX, MinY},
                            {"(X-Max Y-Max)", MaxX, MaxY},
                            {"(X-Min Y-Max)", MinX, MaxY}};
    for (const Corner& corner : frame) {
        const std::string line = coordinate_line(corner.x, corner.y);
        texts.append_line(Text::Generated, line);
        texts.append_line(Text::Generated, "M0");
        channel2_->write_line(corner.comment);
        channel2_->write_line(line);
        channel2_->write_line("M0");
    }

    const std::string start = coordinate_line(HoleX[0], HoleY[0]);
    texts.append_line(Text::Generated, start);
    texts.append_line(Text::Generated, "M0");
    texts.append(Text::Generated, CrLf);
    channel2_->write_line("(Startpoint)");
    channel2_->write_line(start);
    channel2_->write_line("M0");
    channel2_->write_line("");

    // Each block goes out in one piece, to the pane and the file alike: its comment, its
    // coordinate line and the drill block, which already ends in CR LF.
    const int count = HoleCount;
    const std::string& drill_block = texts.read(Text::Drill);
    std::string block;
    for (int i = 1; i <= count; ++i) {
        set_coordinate_line(LineIn, HoleX[i - 1], HoleY[i - 1]);
        block.assign("(Drill ");
        block += std::to_string(i);
        block += ")\r\n";
        block += LineIn;
        block += CrLf;
        block += drill_block;
        texts.append_line(Text::Generated, block);
        channel2_->write_line(block);
    }
}

} // namespace drillpath
