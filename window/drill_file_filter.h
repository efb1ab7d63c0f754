#pragma once

#include "read/file_kind.h"

#include <QSortFilterProxyModel>
#include <QString>

class QFileSystemModel;

/// The kind of the file at `path`, told by its first bytes; Text where it cannot be read.
drillpath::DrillFileKind drill_file_kind_of(const QString& path);

/// Whether a file of `kind` states all that it holds, so that it is read by its own format only.
bool states_its_reading(drillpath::DrillFileKind kind);

/// The files of a folder that the drill file list offers, sorted with case ignored: those whose
/// names the file model lets through, less the Gerber files that are not drill files.
class DrillFileFilter : public QSortFilterProxyModel {
  public:
    DrillFileFilter(QFileSystemModel* files, QObject* parent);

    /// A name's tooltip is the whole name: the list cuts long ones in the middle.
    QVariant data(const QModelIndex& index, int role) const override;

  protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

  private:
    QFileSystemModel* files_;
};
