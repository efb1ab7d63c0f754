#include "form1.h"

#include "drill_file_filter.h"
#include "pane_text.h"
#include "run/conversion_run.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTreeView>

#include <algorithm>

void Form1::build_lists(const QString& start) {
    folders_ = new QFileSystemModel(this);
    folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    folders_->setRootPath(QDir::rootPath());
    Dir->setModel(folders_);
    for (int column = 1; column < folders_->columnCount(); ++column) {
        Dir->hideColumn(column);
    }
    const QModelIndex here = folders_->index(start);
    for (QModelIndex up = here; up.isValid(); up = up.parent()) {
        Dir->expand(up);
    }
    Dir->setCurrentIndex(here);
    // The folders above the start are listed in the background and push it down as they
    // arrive, and the model sorts them a moment later, which moves the rows once more: keep it
    // in view until the user moves through the folders. A watched folder that changes later
    // sorts again; that must not take the user back.
    const auto keep_in_view = [this] {
        if (keep_start_in_view_) {
            Dir->scrollTo(Dir->currentIndex());
        }
    };
    connect(folders_, &QFileSystemModel::directoryLoaded, this,
            [start, keep_in_view](const QString& path) {
                if (start.startsWith(path)) {
                    keep_in_view();
                }
            });
    connect(folders_, &QAbstractItemModel::layoutChanged, this, keep_in_view);
    const auto let_go = [this] { keep_start_in_view_ = false; };
    connect(Dir, &QTreeView::expanded, this, let_go);
    connect(Dir, &QTreeView::collapsed, this, let_go);
    connect(Dir->verticalScrollBar(), &QAbstractSlider::actionTriggered, this, let_go);

    files_ = new QFileSystemModel(this);
    files_->setFilter(QDir::Files | QDir::NoDotAndDotDot);
    // Legacy drill lists, the names PCB editors give their drill files and KiCad's board
    // files; any letter case.
    files_->setNameFilters({QStringLiteral("*.txt"), QStringLiteral("*.drl"),
                            QStringLiteral("*.xln"), QStringLiteral("*.cnc"),
                            QStringLiteral("*.drd"), QStringLiteral("*.kicad_pcb"),
                            QStringLiteral("*.gbr")});
    files_->setNameFilterDisables(false);
    sorted_files_ = new DrillFileFilter(files_, this);
    File->setModel(sorted_files_);
    // A board's files, such as its plated and non-plated holes, are drilled as one program.
    File->setSelectionMode(QAbstractItemView::ExtendedSelection);
    File->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A board's files differ at their ends ("-PTH.drl", "-NPTH.drl"): both ends stay readable.
    File->setTextElideMode(Qt::ElideMiddle);

    Dir_Change(start);

    connect(Dir->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid()) {
                    keep_start_in_view_ = false;
                    Dir_Change(folders_->filePath(current));
                }
            });
    // The selection, not the current item: tabbing into the list makes an item current
    // without picking it.
    connect(File->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // The list selects the name column only: selectedRows() would ask for every column.
        QModelIndexList picked = File->selectionModel()->selectedIndexes();
        if (picked.isEmpty()) {
            return;
        }
        // In the list's order, whatever order they were picked in.
        std::sort(picked.begin(), picked.end());
        QStringList paths;
        for (const QModelIndex& row : picked) {
            paths << dir_path_ + QLatin1Char('/') +
                         files_->fileName(sorted_files_->mapToSource(row));
        }
        choose_drill_files(paths);
    });
    // A typed path is one file: the others picked before it are no longer chosen.
    connect(InputFile, &QLineEdit::textEdited, this, [this] {
        more_drill_files_.clear();
        follow_file_kinds();
    });
}

void Form1::Dir_Change(const QString& path) {
    dir_path_ = path;
    File->selectionModel()->clear();
    const QModelIndex folder = files_->setRootPath(path);
    File->setRootIndex(sorted_files_->mapFromSource(folder));
}

void Form1::choose_drill_files(const QStringList& paths) {
    InputFile->setText(paths.front());
    more_drill_files_ = paths.mid(1);
    InputFile->setToolTip(paths.join(QLatin1Char('\n')));
    follow_file_kinds();
    propose_reading(paths);
    if (!more_drill_files_.isEmpty()) {
        show_status_text(QStringLiteral("Chosen: %1 and %2 more, drilled as one board: %3.")
                             .arg(QFileInfo(paths.front()).fileName())
                             .arg(more_drill_files_.size())
                             .arg(paths.join(QStringLiteral(", "))));
    }
}

QString Form1::refuse_legacy_board() const {
    drillpath::RunRequest asked;
    asked.from_file = scaling_.from_file;
    asked.more_drill_lists.resize(static_cast<std::size_t>(more_drill_files_.size()));
    if (!drillpath::plan_run(asked).clashes_with(drillpath::Clash::SeveralLegacyLists)) {
        return {};
    }
    std::vector<std::string> files = {path_bytes(InputFile->text())};
    for (const QString& path : more_drill_files_) {
        files.push_back(path_bytes(path));
    }
    const std::string legacy = drillpath::legacy_drill_file(files);
    const QString named = legacy.empty() ? InputFile->text() : pane_text(legacy);
    return named +
           QStringLiteral(": several drill files are drilled as one board only when each "
                          "is read by its own format") +
           (legacy.empty() ? QString() : QStringLiteral(", and this one declares none cleanly")) +
           QStringLiteral(": choose the multiplier \"") + pane_text(drillpath::FromTheFile) +
           QStringLiteral("\" (and a File format), or one file");
}
