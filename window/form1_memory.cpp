#include "form1.h"

#include "pane_text.h"
#include "remembered_choices.h"
#include "run/defaults.h"
#include "snippet_folder.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

namespace {

const auto UnitKey = QStringLiteral("unit");
const auto MultiplierKey = QStringLiteral("multiplier");
const auto FolderKey = QStringLiteral("folder");
const auto FileKey = QStringLiteral("file");
const auto SnippetFolderKey = QStringLiteral("snippet_folder");
const auto GeometryKey = QStringLiteral("window/geometry");
const auto PageKey = QStringLiteral("window/page");
const auto PlacementShownKey = QStringLiteral("window/placement_shown");
const auto AlignCountChosenKey = QStringLiteral("window/align_count_chosen");

} // namespace

Form1::~Form1() = default;

void Form1::restore(const QStringList& drill_files) {
    choices_ = std::make_unique<RememberedChoices>(settings_);
    choices_->add(UnitKey, Unit);
    choices_->add(MultiplierKey, Multiplier);
    choices_->add(QStringLiteral("sign"), Invert);
    choices_->add(QStringLiteral("order"), Order);
    choices_->add(QStringLiteral("tool_by_tool"), ToolByTool);
    choices_->add(QStringLiteral("bit_tolerance"), BitTolerance);
    choices_->add(QStringLiteral("slots"), Slots);
    choices_->add(QStringLiteral("mill_large_holes"), MillLargeHoles);
    choices_->add(QStringLiteral("board_plating"), BoardPlating);
    choices_->add(QStringLiteral("board_origin"), BoardOrigin);
    choices_->add(QStringLiteral("leave_blind_vias"), LeaveBlindVias);
    // Where the board lies is measured anew for each board: the positions are never kept.
    choices_->add(QStringLiteral("origin"), Origin);
    choices_->add(QStringLiteral("mirror"), Mirror);
    choices_->add(QStringLiteral("align"), Align);
    choices_->add(QStringLiteral("align_scale"), AlignScale);
    choices_->add(QStringLiteral("align_tolerance"), Tolerance);
    choices_->add(QStringLiteral("align_max_turn"), MaxTurn);
    choices_->add(QStringLiteral("machine"), Machine);
    choices_->restore();
    align_count_chosen_ =
        settings_.value(AlignCountChosenKey, false).toBool() || Align->currentData().toInt() != 0;
    // Kept choices that no longer make a factor give way to the defaults, without a word.
    if (!compose_factor()) {
        Invert->setCurrentText(pane_text(drillpath::DefaultSign));
        Init_Defaults();
    }
    show_factor();
    startup_sign_ = Invert->currentText();

    snippet_folder_ =
        start_snippet_folder(QDir::currentPath(), settings_.value(SnippetFolderKey).toString(),
                             own_snippet_folder(), installed_snippet_folder());
    SnippetFolder->setText(QDir::toNativeSeparators(snippet_folder_));
    // A tolerance kept bare by an earlier version was read in the starter's unit.
    show_tolerance_units();

    QString folder = settings_.value(FolderKey).toString();
    QString file = settings_.value(FileKey).toString();
    if (!drill_files.isEmpty()) {
        file = QFileInfo(drill_files.front()).absoluteFilePath();
        folder = QFileInfo(file).absolutePath();
    } else if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = QDir::currentPath();
        file.clear();
    }
    build_lists(folder);
    if (!drill_files.isEmpty()) {
        QStringList files;
        for (const QString& path : drill_files) {
            files << QFileInfo(path).absoluteFilePath();
        }
        choose_drill_files(files);
    } else {
        InputFile->setText(!file.isEmpty() ? file
                                           : folder + QLatin1Char('/') +
                                                 pane_text(drillpath::DefaultInputName));
    }

    if (!restoreGeometry(settings_.value(GeometryKey).toByteArray())) {
        place_on_screen();
    }
    Pages->setCurrentIndex(settings_.value(PageKey, 0).toInt());
    PlacementShown->setChecked(settings_.value(PlacementShownKey, true).toBool());
}

void Form1::remember() {
    show_tolerance_units();
    choices_->save();
    // A board file's "Unchanged" and "From the file" are the file's, not the user's choice.
    if (reading_before_stated_) {
        choices_->save(UnitKey, reading_before_stated_->first);
        choices_->save(MultiplierKey, reading_before_stated_->second);
    }
    settings_.setValue(FolderKey, dir_path_);
    settings_.setValue(FileKey, InputFile->text());
    settings_.setValue(GeometryKey, saveGeometry());
    settings_.setValue(PageKey, Pages->currentIndex());
    settings_.setValue(PlacementShownKey, PlacementShown->isChecked());
    settings_.setValue(AlignCountChosenKey, align_count_chosen_);
    settings_.sync();
}

void Form1::closeEvent(QCloseEvent* event) {
    remember();
    QWidget::closeEvent(event);
}

void Form1::choose_snippet_folder(const QString& folder) {
    // What was typed for the old starter keeps its unit.
    show_tolerance_units();
    snippet_folder_ = folder;
    SnippetFolder->setText(QDir::toNativeSeparators(folder));
    settings_.setValue(SnippetFolderKey, folder);
    show_tolerance_units();
}

void Form1::ask_for_snippet_folder() {
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Choose the snippet folder"), snippet_folder_);
    if (!folder.isEmpty()) {
        choose_snippet_folder(folder);
    }
}
