#include "main_module.h"

#include "number_text.h"

namespace drillpath {

namespace {

std::string coordinate_line(float x, float y) {
    return "X" + float_text(x) + " Y" + float_text(y);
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

    const int count = HoleCount;
    for (int i = 1; i <= count; ++i) {
        const std::string comment = "(Drill " + std::to_string(i) + ")";
        texts.append_line(Text::Generated, comment);
        channel2_->write_line(comment);
        LineIn = coordinate_line(HoleX[i - 1], HoleY[i - 1]);
        texts.append_line(Text::Generated, LineIn);
        channel2_->write_line(LineIn);
        texts.append_line(Text::Generated, texts.read(Text::Drill));
        channel2_->write_line(texts.read(Text::Drill));
    }
}

} // namespace drillpath
