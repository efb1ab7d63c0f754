#include "main_module.h"

#include "input_channel.h"

namespace drillpath {

namespace {

constexpr std::string_view StarterFile = "Starter.cfg";
constexpr std::string_view DrillFile = "Drill.cfg";
constexpr std::string_view FinisherFile = "Finisher.cfg";

bool is_comment(const std::string& line) {
    return !line.empty() && line.front() == '\'';
}

// Calls `use` with every content line of the snippet file open on `channel`.
template <typename Use> void for_each_content_line(InputChannel& channel, Use use) {
    std::string line;
    while (!channel.at_end()) {
        channel.read_line(line);
        if (!is_comment(line)) {
            use(line);
        }
    }
}

} // namespace

void MainModule::Write_Starter() {
    texts.clear(Text::Generated);
    texts.clear(Text::Header);
    texts.clear(Text::Drill);
    texts.clear(Text::Footer);
    OpenName = StarterFile;
    InputChannel channel1(OpenName, OpenName);
    channel2_ = std::make_unique<OutputChannel>(OutputName);
    for_each_content_line(channel1, [this](const std::string& line) {
        texts.append_line(Text::Generated, line);
        texts.append_line(Text::Header, line);
        channel2_->write_line(line);
    });
    texts.append(Text::Generated, CrLf);
    channel2_->write_line("");
}

void MainModule::Load_Drill_Block() {
    OpenName = DrillFile;
    InputChannel channel1(OpenName, OpenName);
    for_each_content_line(
        channel1, [this](const std::string& line) { texts.append_line(Text::Drill, line); });
}

void MainModule::Write_Finisher() {
    OpenName = FinisherFile;
    {
        InputChannel channel1(OpenName, OpenName);
        for_each_content_line(channel1, [this](const std::string& line) {
            texts.append_line(Text::Generated, line);
            texts.append_line(Text::Footer, line);
            channel2_->write_line(line);
        });
    }
    channel2_->commit();
    channel2_.reset();
}

} // namespace drillpath
