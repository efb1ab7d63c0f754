#pragma once

#include "drill_path.h"
#include "output_channel.h"
#include "texts.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace drillpath {

inline constexpr std::size_t TableSlots = 10000;
/// Marks a table slot that holds no hole.
inline constexpr float EmptySlot = 9999.0f;
/// The most holes one run can order and drill.
inline constexpr int MaxHoles = 9998;
/// Every hole's X × 100000 + Y must stay at or below this, the key of an empty slot.
inline constexpr double MaxKey = 999909999.0;

inline constexpr std::string_view DefaultInputName = "EMC_CNC.TXT";
inline constexpr std::string_view DefaultUnit = "Unchanged";
inline constexpr std::string_view DefaultMultiplier = "0.1";
inline constexpr std::string_view DefaultSign = "-1";

using Table = std::array<float, TableSlots>;

/// The state of the conversion runs and the stages that turn a drill list into a program.
/// A run is started by Run_Command() on the text of InputFile; every failure is thrown as a
/// ConversionError, after which the panes show how far the run came and no file has changed.
class MainModule {
  public:
    MainModule();

    /// The start-up defaults that belong to the run state.
    void Init_Defaults();
    /// Stores a factor composed by a front end and shows it in Factors.
    void set_factor(float factor);

    /// Derives the input and output names from InputFile, then runs the conversion.
    void Run_Command();
    void Run_Conversion();

    void Write_Starter();
    void Load_Drill_Block();
    void Read_Drill_List();
    void Sort_Holes();
    /// With DrillOrder::ShortestPath: reorders the sorted holes into a short tour that starts
    /// where the frame ends.
    void Shorten_Path();
    void Write_Holes();
    void Write_Finisher();

    Texts texts;
    /// The order of the next run's holes.
    DrillOrder Order = DrillOrder::Serpentine;
    /// The path of the last run, when it completed.
    std::optional<DrillPath> LastPath;

    std::string InputName;
    std::string OpenName;
    std::string OutputName;
    float Factor = 0.0f;
    std::int16_t HoleCount = 0;
    std::string LineIn;
    float MinX = 0.0f;
    float MaxX = 0.0f;
    float MinY = 0.0f;
    float MaxY = 0.0f;
    Table HoleX{};
    Table HoleY{};
    Table SortX{};
    Table SortY{};

  private:
    std::string line_place(std::size_t line) const;
    /// Slots 0 to HoleCount - 1, once the holes are ordered.
    std::vector<Hole> drilling_holes() const;

    std::unique_ptr<OutputChannel> channel2_;
    /// The drill-list line of each hole slot, for messages.
    std::array<std::size_t, TableSlots> hole_lines_{};
};

/// The program's name for a drill list: all but its last four characters, then ".ngc".
std::string output_name_for(const std::string& input_name);

} // namespace drillpath
