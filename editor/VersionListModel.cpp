/*
 * Serves a note's versions to a table view in time, size and first-words columns. setVersions
 * replaces the whole list under a model reset, and each lookup goes through versionAt so
 * out-of-range rows yield nothing. kNumberRole lets the view map any cell back to a version
 * number, which rowOf turns back into a row.
 */
#include "editor/VersionListModel.h"

#include "common/TextHelpers.h"

namespace zk {

VersionListModel::VersionListModel(QLocale locale, QObject* parent)
    : QAbstractTableModel(parent), locale_(std::move(locale)) {}

void VersionListModel::setVersions(QList<NoteVersion> versions) {
    beginResetModel();
    versions_ = std::move(versions);
    endResetModel();
}

void VersionListModel::setHeaders(const QStringList& headers) {
    headers_ = headers;
    // headerData reads the captions, so views are told that every column's header changed.
    Q_EMIT headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

const NoteVersion* VersionListModel::versionAt(int row) const {
    // Rows out of range, including -1, give nullptr; data relies on this for invalid indexes.
    return row >= 0 && row < versions_.size() ? &versions_.at(row) : nullptr;
}

int VersionListModel::rowOf(int number) const {
    // Linear scan; the first row holding the number wins.
    for (int row = 0; row < versions_.size(); ++row) {
        if (versions_.at(row).number == number) {
            return row;
        }
    }
    return -1;
}

int VersionListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(versions_.size());
}

int VersionListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant VersionListModel::data(const QModelIndex& index, int role) const {
    const NoteVersion* version = versionAt(index.row());
    if (version == nullptr) {
        return {};
    }
    if (role == kNumberRole) {
        return version->number;
    }
    if (role == Qt::TextAlignmentRole && index.column() == SizeColumn) {
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) {
        return {};
    }
    switch (index.column()) {
    case TimeColumn:
        // Tooltips show the long local date and time, cells the short one.
        return locale_.toString(version->time.toLocalTime(),
                                role == Qt::ToolTipRole ? QLocale::LongFormat : QLocale::ShortFormat);
    case SizeColumn:
        return sizeText(quint64(version->bytes));
    case WordsColumn:
        return version->summary;
    default:
        return {};
    }
}

QVariant VersionListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= headers_.size()) {
        // Vertical headers, other roles and sections without a caption get the base class's
        // answer.
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    return headers_.at(section);
}

} // namespace zk
