#include "drill_file_filter.h"

#include <QFile>
#include <QFileSystemModel>

namespace {

// Enough for a Gerber header's attributes and a board file's first line, however long the
// file is.
constexpr qint64 HeadBytes = 8192;

} // namespace

drillpath::DrillFileKind drill_file_kind_of(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return drillpath::DrillFileKind::Text;
    }
    const QByteArray head = file.read(HeadBytes);
    return drillpath::drill_file_kind(
        std::string_view(head.constData(), static_cast<std::size_t>(head.size())));
}

bool states_its_reading(drillpath::DrillFileKind kind) {
    return kind != drillpath::DrillFileKind::Text;
}

DrillFileFilter::DrillFileFilter(QFileSystemModel* files, QObject* parent)
    : QSortFilterProxyModel(parent), files_(files) {
    setSourceModel(files);
    // Alphabetical with case ignored; the model's own order would put "a10" after "a9".
    setSortCaseSensitivity(Qt::CaseInsensitive);
    sort(0);
}

QVariant DrillFileFilter::data(const QModelIndex& index, int role) const {
    return QSortFilterProxyModel::data(index, role == Qt::ToolTipRole ? Qt::DisplayRole : role);
}

bool DrillFileFilter::filterAcceptsRow(int row, const QModelIndex& parent) const {
    const QModelIndex item = files_->index(row, 0, parent);
    // A copper or mask layer shares the drill files' extension; only its first lines tell.
    if (files_->isDir(item) ||
        !files_->fileName(item).endsWith(QStringLiteral(".gbr"), Qt::CaseInsensitive)) {
        return true;
    }
    return drill_file_kind_of(files_->filePath(item)) == drillpath::DrillFileKind::GerberDrill;
}
