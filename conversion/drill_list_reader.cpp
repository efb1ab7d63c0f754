#include "main_module.h"

#include "conversion_error.h"
#include "hole_line.h"
#include "input_channel.h"

namespace drillpath {

void MainModule::Read_Drill_List() {
    OpenName = InputName;
    InputChannel channel1(OpenName, OpenName);
    texts.clear(Text::Received);
    MinX = EmptySlot;
    MinY = EmptySlot;
    HoleX.fill(EmptySlot);
    HoleY.fill(EmptySlot);
    SortX.fill(EmptySlot);
    SortY.fill(EmptySlot);

    std::size_t hole_no = 0;
    while (!channel1.at_end()) {
        channel1.read_line(LineIn);
        texts.append_line(Text::Received, LineIn);
        if (LineIn.empty() || LineIn.front() != 'X') {
            continue;
        }
        ++hole_no;
        if (hole_no >= TableSlots) {
            throw ConversionError(ErrorKind::SubscriptOutOfRange,
                                  line_place(channel1.line_number()),
                                  "more than 9999 holes; at most " + std::to_string(MaxHoles) +
                                      " can be drilled in one run: split the drill list");
        }
        Hole hole;
        try {
            hole = scan_hole_line(LineIn, Factor);
        } catch (const ConversionError& bad) {
            throw ConversionError(bad.kind(), line_place(channel1.line_number()),
                                  quoted_excerpt(LineIn) + ": " + bad.reason());
        }
        hole_lines_[hole_no] = channel1.line_number();
        HoleX[hole_no] = hole.x;
        HoleY[hole_no] = hole.y;
    }
    HoleCount = static_cast<std::int16_t>(hole_no);
    texts.set(Text::Drills, std::to_string(HoleCount));
}

} // namespace drillpath
