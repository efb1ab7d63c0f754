// Form1 is a thin front end over the conversion core. It owns its own state: the scaling composed
// from Unit, Multiplier and Invert (the last good one while the texts are invalid) and the path
// of the last run; the Preview page's choices are read from their controls at Run. Run hands the
// core a request and shows what comes back in one pass, so a long program is drawn once, not once
// per line. A failure arrives as drillpath::RunFailure with the panes as far as the run came; it
// goes to show_failure and the window never ends on it. After each run the Preview page is handed
// the path of that run, or a hint when it failed, and the Report page says how the file was read.
// The files are split by concern: form1_controls.cpp builds the controls and says what each does,
// form1_layout.cpp puts them into the window's layout, form1_pages.cpp builds the Program,
// Preview and Report pages, form1_placement.cpp the Preview's origin, mirror and alignment and
// the words that name them, form1_lists.cpp wires the folder and file lists, form1_handlers.cpp
// holds the handlers and the status line, form1_memory.cpp what is remembered from one start to
// the next and the snippet folder; PathView draws the path.
// form1_report.cpp builds the Report page with its File format and Machine fields;
// form1_reading.cpp proposes how a drill file just chosen is read and follows the user's choices;
// form1_board.cpp builds the Report page's choices for a KiCad board file and greys out what a
// chosen file's kind leaves no choice in.
#pragma once

#include "order/bit_choice.h"
#include "read/scale_factor.h"
#include "run/conversion_run.h"
#include "run/run_plan.h"

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QSortFilterProxyModel;
class QTabWidget;
class QToolButton;
class QTreeView;
class PathView;
class RememberedChoices;

/// What Factors shows while the sign is not a number.
inline constexpr auto InvalidFactorText = "invalid";

class Form1 : public QWidget {
    Q_OBJECT

  public:
    /// Starts with `drill_files` chosen, where they are given ("Open with"): a board's files
    /// are drilled as one program.
    explicit Form1(const QStringList& drill_files = {}, QWidget* parent = nullptr);
    ~Form1() override;

    /// Composes the factor from Unit, Multiplier and Invert and hands it to the core.
    void Calc_Factor();
    void Init_Defaults();

    /// What the next run applies; the last good one while the texts are invalid.
    const drillpath::Scaling& scaling() const { return scaling_; }
    /// The choices of the Preview page, which the next run applies.
    drillpath::DrillOrder order() const;
    bool tool_by_tool() const;
    /// Leave where a legacy multiplier greys Slots out.
    drillpath::SlotMode slot_mode() const;
    /// Refuse where tool by tool is off, which greys the choice out.
    drillpath::LargeHoles large_holes() const;
    /// Nothing for the defaults. Throws ConversionError naming the field where its text is no
    /// tolerance.
    std::optional<drillpath::BitTolerance> bit_tolerance() const;
    /// The drill files drilled with the one in InputFile, as one board.
    const QStringList& more_drill_files() const { return more_drill_files_; }
    drillpath::Placement placement() const;
    /// Throws ConversionError naming the field whose text is no number, or a measured position
    /// left empty beside others given.
    drillpath::Alignment alignment() const;
    /// The path of the last run, when it completed.
    const std::optional<drillpath::DrillPath>& last_path() const { return last_path_; }

    /// Where the snippet files are read from.
    const QString& snippet_folder() const { return snippet_folder_; }
    /// Reads the snippet files from `folder` from now on and remembers it, as if chosen in the
    /// folder dialog.
    void choose_snippet_folder(const QString& folder);
    /// Estimates the run time for the machine of this LinuxCNC INI file from now on, as if
    /// chosen in the file dialog; kept for the next start.
    void choose_machine_file(const QString& path);

    /// Shows a failure to the user; tests replace it to record the message instead.
    std::function<void(const QString&)> show_failure;
    /// Runs what Run asks of the core; tests replace it to see the request.
    std::function<drillpath::RunResult(const drillpath::RunRequest&)> convert =
        drillpath::run_conversion;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void build_controls();
    /// Puts Generated on the first of two pages at its place and builds the Preview page.
    void build_pages();
    /// The Preview page's rows of origin, mirror and alignment, added to `page`.
    void build_placement(QBoxLayout* page);
    /// Shows the placement choices unfolded or folded into a line that names them, and the
    /// measured positions of as many references as Align asks for.
    void show_placement();
    /// 3 references where the user switches Align on without ever having chosen a count: two
    /// fit even where one is found off to the side.
    void propose_align_count(int index);
    /// Lists the folders with `start` chosen, and its drill files.
    void build_lists(const QString& start);
    /// Names each control for assistive tools and says in its tip what it does.
    void describe_controls();
    /// Puts the controls into the window's layout, in which the panes and the Preview grow.
    void lay_out_controls();
    void watch_focus();
    /// Opens with the layout's own size where the screen has room, centred.
    void place_on_screen();
    /// The choices, the folder, the file and the snippet folder of the last start; the folder
    /// and the file give way to `drill_files` where they are given.
    void restore(const QStringList& drill_files);
    void remember();
    void ask_for_snippet_folder();
    /// The Report page: the File format and Machine fields above the report.
    QWidget* build_report_page();
    /// Puts the Report page's fields into the Tab order, before the report.
    void order_report_fields();
    void ask_for_machine_file();
    /// Follows the user through Multiplier, Sign and File format (what they imply), and greys
    /// out Tool by tool and Slots while a legacy multiplier is chosen.
    void watch_reading_choices();
    /// Greys out the choices that apply only tool by tool while it is off.
    void grey_bit_choices();
    /// Writes the unit of the starter after a bare tolerance as soon as it is typed.
    void watch_tolerance_units();
    /// The unit the snippet folder's starter selects now, if any.
    std::optional<drillpath::LengthUnit> program_unit() const;
    /// Gives bare tolerances the starter's unit and shows the defaults in it.
    void show_tolerance_units();
    /// The plan of a run asked for these choices, read as the multiplier says.
    drillpath::RunPlan asked_plan(bool tool_by_tool, drillpath::SlotMode slot_mode) const;
    /// What drill files just chosen are read with: "From the file" and 01 where each declares
    /// its format, else the default multiplier, unless the user chose them since the last file.
    void propose_reading(const QStringList& paths);
    /// 01, where the sign still holds its start-up text untouched: "From the file" was chosen.
    void propose_file_sign();
    /// Puts the File format and Machine fields into `request`; the message where they cannot go.
    QString take_report_fields(drillpath::RunRequest& request) const;
    /// The Report page's rows of a board file's choices, from `row` of `fields` on.
    void build_board_choices(QGridLayout* fields, int row);
    /// Greys out Unit, Multiplier (set to "From the file") and File format while a chosen file
    /// states its own reading, a board file or a Gerber drill file, and the board's choices
    /// unless one is a board file.
    void follow_file_kinds();
    void take_board_choices(drillpath::RunRequest& request) const;

    void Dir_Change(const QString& path);
    /// Drill files picked in the list, dropped on the window or named at start ("Open with"):
    /// InputFile shows the first, the status line how many more. A path typed into InputFile
    /// is one file, not chosen until Run.
    void choose_drill_files(const QStringList& paths);
    /// The message where several files are chosen but one of them would be read as a legacy
    /// list; empty where the run may go on.
    QString refuse_legacy_board() const;
    void Run_Click();
    /// Composes the factor; false, with the old factor kept, where the texts give none.
    bool compose_factor();
    void Exit_Click();

    void show_startup_texts();
    void show_run(const drillpath::RunShown& shown);
    void show_factor();
    void show_path();
    /// What the last run read and how, on the Report page; nothing after a failed run.
    void show_report(const drillpath::RunResult* done);
    /// What the last run did, in words, on the status line.
    void show_status(const drillpath::RunResult& done);
    void show_status(const QString& failure);
    void show_status_text(const QString& text);
    /// "Placed: mirrored left-right; …." for a run that moves the holes from where the file
    /// puts them; empty for the defaults.
    static QString placement_words(const drillpath::Placement& placement,
                                   const drillpath::Alignment& alignment);
    /// Shows the message once control is back in the event loop: a modal box opened inside a
    /// focus change would swallow the button click that caused it.
    void post_failure(const QString& message);

    drillpath::Scaling scaling_;
    std::optional<drillpath::DrillPath> last_path_;
    /// The message of the last failed factor; empty while the factor matches the texts.
    QString factor_failure_;
    QString pending_failure_;
    /// The folder chosen in Dir; InputFile is composed from it.
    QString dir_path_;
    QStringList more_drill_files_;
    QString snippet_folder_;
    /// What the last Run asked of the placement, for the status line and the Report.
    QString placement_words_;
    /// What folding the placement choices hides.
    std::vector<QWidget*> unfolded_;
    /// Until the user moves through the folders, the one the window started in is kept in view
    /// while the folders above it are listed.
    bool keep_start_in_view_ = true;
    /// The unit and the multiplier chosen before follow_file_kinds set them for a file that
    /// states its reading, while they are greyed out.
    std::optional<std::pair<QString, QString>> reading_before_stated_;
    /// Multiplier or Sign changed by the user since the last drill file was chosen.
    bool reading_chosen_ = false;
    /// The sign changed by the user since the start.
    bool sign_chosen_ = false;
    QString startup_sign_;
    /// A count of references chosen since the start, or kept from a start that had one.
    bool align_count_chosen_ = false;
    /// The run time of the last run, for the Preview's summary: only once a machine is chosen.
    QString last_run_time_;

    QSettings settings_;
    std::unique_ptr<RememberedChoices> choices_;

    QFileSystemModel* folders_ = nullptr;
    QFileSystemModel* files_ = nullptr;
    QSortFilterProxyModel* sorted_files_ = nullptr;

    QLineEdit* InputFile = nullptr;
    QLineEdit* SnippetFolder = nullptr;
    QPushButton* ChooseSnippets = nullptr;
    QLabel* Status = nullptr;
    QListView* File = nullptr;
    QTreeView* Dir = nullptr;
    QTabWidget* Pages = nullptr;
    QPlainTextEdit* Generated = nullptr;
    QComboBox* Order = nullptr;
    QCheckBox* ToolByTool = nullptr;
    QLineEdit* BitTolerance = nullptr;
    QComboBox* Slots = nullptr;
    QCheckBox* MillLargeHoles = nullptr;
    QComboBox* Origin = nullptr;
    QComboBox* Mirror = nullptr;
    QComboBox* Align = nullptr;
    QCheckBox* AlignScale = nullptr;
    QLineEdit* Tolerance = nullptr;
    QLineEdit* MaxTurn = nullptr;
    QToolButton* PlacementShown = nullptr;
    QLabel* PlacementSummary = nullptr;
    /// The rows of alignment below Origin and Mirror.
    QWidget* Placing = nullptr;
    /// The measured positions, R1 to R4, shown while Align is on.
    QWidget* Measured = nullptr;
    std::array<QLineEdit*, 4> MeasuredX{};
    std::array<QLineEdit*, 4> MeasuredY{};
    PathView* Path = nullptr;
    QPlainTextEdit* Report = nullptr;
    QPlainTextEdit* Received = nullptr;
    QPushButton* Run = nullptr;
    QPushButton* Exit = nullptr;
    QComboBox* Unit = nullptr;
    QComboBox* Multiplier = nullptr;
    QLineEdit* Factors = nullptr;
    QPlainTextEdit* Header = nullptr;
    QPlainTextEdit* Drill = nullptr;
    QPlainTextEdit* Footer = nullptr;
    QLineEdit* Drills = nullptr;
    QComboBox* Invert = nullptr;
    QLineEdit* Ymax = nullptr;
    QLineEdit* Xmin = nullptr;
    QLineEdit* Ymin = nullptr;
    QLineEdit* Xmax = nullptr;
    std::array<QLabel*, 5> Label1{};
    QLineEdit* FileFormat = nullptr;
    QComboBox* BoardPlating = nullptr;
    QComboBox* BoardOrigin = nullptr;
    QCheckBox* LeaveBlindVias = nullptr;
    QLineEdit* Machine = nullptr;
    QPushButton* ChooseMachine = nullptr;
};
