#include "main_module.h"

#include "number_text.h"

#include <charconv>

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

    // The pane and the file get the same hole blocks: they are made once, in the pane, and
    // the file gets them in one piece.
    const int count = HoleCount;
    const std::size_t blocks_begin = texts.read(Text::Generated).size();
    const std::string drill_block = texts.read(Text::Drill) + std::string(CrLf);
    char number[16];
    for (int i = 1; i <= count; ++i) {
        set_coordinate_line(LineIn, HoleX[i - 1], HoleY[i - 1]);
        texts.append(Text::Generated, "(Drill ");
        texts.append(
            Text::Generated,
            std::string_view(number, std::to_chars(number, number + sizeof number, i).ptr));
        texts.append(Text::Generated, ")\r\n");
        texts.append_line(Text::Generated, LineIn);
        texts.append(Text::Generated, drill_block);
    }
    channel2_->write_text(std::string_view(texts.read(Text::Generated)).substr(blocks_begin));
}

} // namespace drillpath
