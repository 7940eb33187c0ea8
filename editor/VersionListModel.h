#pragma once

#include "store/NoteHistoryFile.h"

#include <QAbstractTableModel>
#include <QLocale>
#include <QStringList>

namespace zk {

// The kept versions of a note as the history window lists them, newest first: when each was replaced (local
// time, in the user's locale), its size and its first words.
class VersionListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { TimeColumn, SizeColumn, WordsColumn, ColumnCount };
    // The version's number, for every column.
    static constexpr int kNumberRole = Qt::UserRole + 1;

    explicit VersionListModel(QLocale locale = QLocale(), QObject* parent = nullptr);

    void setVersions(QList<NoteVersion> versions);
    // The column captions, in column order.
    void setHeaders(const QStringList& headers);
    // The version of `row`, or nullptr.
    const NoteVersion* versionAt(int row) const;
    // The row of version `number`, or -1.
    int rowOf(int number) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QLocale locale_;
    QList<NoteVersion> versions_;
    QStringList headers_;
};

} // namespace zk
