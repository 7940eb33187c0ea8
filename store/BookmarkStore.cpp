/*
 * Keeps the bookmarks in a ListContainer file: load() parses list 11 into the NoteTreeModel,
 * saveBookmarks() writes the tree back in pre-order followed by lines it could not read, and the
 * targets in list 12 are reparsed as INI text by targetsOf() and written back through
 * setTargets(). Edits in a view (treeEdited) save at once, while addBookmark() leaves saving to
 * the caller. readable_ is set only by a successful load and blocks saving and adding, so a file
 * that failed to load is not overwritten.
 */
#include "store/BookmarkStore.h"

#include "common/IniDocument.h"
#include "store/NoteLine.h"
#include "store/TreeIo.h"

#include <QFileInfo>

namespace zk {

namespace {

constexpr int kKeyLength = 16;
// Key, level and the four-character field; a line this short has no caption and is skipped.
constexpr int kBookmarkHeadLength = 22;

// A line is the 16-character key, the level as two digits clamped to 0..kMaxLevel, the
// four-character field and the caption without line breaks: level 3, field "0000" and caption
// "Intro" give the key followed by "030000Intro", 27 characters.
QString bookmarkLine(const NodeRecord& record, int level) {
    QString caption = record.caption;
    caption.remove(QLatin1Char('\r'));
    caption.remove(QLatin1Char('\n'));
    return record.id + QStringLiteral("%1").arg(qBound(0, level, kMaxLevel), 2, 10, QLatin1Char('0')) +
           record.reserved1 + caption;
}

IniDocument targetsOf(const ListContainer& container) {
    return IniDocument::fromText(container.list(BookmarkStore::kTargetList).join(QLatin1Char('\n')).toUtf8());
}

QStringList linesOf(const QByteArray& text) {
    // A trailing '\r' is dropped so CRLF text reads the same, and trailing empty lines go so a
    // final line break in the INI text leaves no empty entry in list 12.
    QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
    }
    while (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

} // namespace

BookmarkStore::BookmarkStore(QObject* parent)
    : QObject(parent), tree_(new NoteTreeModel(NoteTreeModel::Kind::Bookmarks, this)),
      clock_(&QDateTime::currentDateTime) {
    // No caller receives the result of a save triggered by a view's edit, so its failure is
    // reported through saveFailed().
    connect(tree_, &NoteTreeModel::treeEdited, this, [this]() {
        if (Status saved = saveBookmarks(); !saved) {
            Q_EMIT saveFailed(saved.error());
        }
    });
}

void BookmarkStore::setClock(Clock clock) {
    clock_ = std::move(clock);
}

void BookmarkStore::setHistoryCaption(const QString& caption) {
    historyCaption_ = caption;
}

Status BookmarkStore::load(const QString& path) {
    // State is cleared before anything can fail, so an error leaves an empty tree with readable_
    // false.
    tree_->clear();
    path_ = path;
    keptLines_.clear();
    warnings_.clear();
    historyPosition_ = 0;
    readable_ = false;
    container_ = ListContainer();
    if (!QFileInfo::exists(path)) {
        if (Status created = ListContainer::withLists().save(path); !created) {
            return created;
        }
    }
    Result<ListContainer> loaded = ListContainer::load(path);
    if (!loaded) {
        return loaded.status();
    }
    container_ = std::move(loaded).value();
    readable_ = true;

    std::vector<LevelledRecord> records;
    const QStringList lines = container_.list(kTreeList);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines.at(i);
        // Columns count from 1: the key is 1–16, the level 17–18, the field 19–22 and the caption
        // from 23.
        if (characterCount(line) <= kBookmarkHeadLength) {
            continue;
        }
        LevelledRecord entry;
        entry.level = twoDigitValue(columnText(line, 17, 2));
        // Such a line is kept verbatim and written back after the tree's lines on every save; its
        // warning numbers lines from 1.
        if (entry.level < 0) {
            keptLines_.append(line);
            warnings_.append(
                Error{QStringLiteral("Line %1 of the bookmarks has a level that is not a number; it is "
                                     "kept in the file but not shown.")
                          .arg(i + 1),
                      path});
            continue;
        }
        entry.record.id = columnText(line, 1, kKeyLength);
        entry.record.reserved1 = columnText(line, 19, 4);
        entry.record.caption = columnText(line, 23).remove(QLatin1Char('\r'));
        // A 23-character line ending in '\r' passes the length check but leaves an empty caption
        // here and is dropped.
        if (entry.record.caption.isEmpty()) {
            continue;
        }
        records.push_back(std::move(entry));
    }
    appendByLevels(*tree_, records);
    if (!tree_->isEmpty()) {
        historyPosition_ = historyCount() - 1;
    }
    return {};
}

Status BookmarkStore::saveBookmarks() {
    if (!readable_) {
        return Status::fail(
            QStringLiteral("The bookmarks could not be read, so the file is not overwritten."), path_);
    }
    QStringList lines;
    for (const QModelIndex& index : tree_->preOrder()) {
        lines.append(bookmarkLine(tree_->record(index), tree_->depth(index)));
    }
    lines.append(keptLines_);
    container_.setList(kTreeList, std::move(lines));
    return container_.save(path_);
}

void BookmarkStore::setTargets(const QByteArray& iniText) {
    container_.setList(kTargetList, linesOf(iniText));
}

QString BookmarkStore::newKey(const IniDocument& targets) const {
    const QString stamp = clock_().toString(QStringLiteral("yyyyMMddHHmmss"));
    // The 14-character stamp plus a two-digit counter makes the 16-character key; the first
    // counter with no section in the targets wins, so a second bookmark within the same second
    // gets "02", and after 99 the key is empty.
    for (int counter = 1; counter <= 99; ++counter) {
        const QString key = stamp + QStringLiteral("%1").arg(counter, 2, 10, QLatin1Char('0'));
        if (!targets.hasSection(key)) {
            return key;
        }
    }
    return {};
}

Result<QString> BookmarkStore::addBookmark(const QString& caption, const QString& notebookId,
                                           const QString& noteId, const QString& kind,
                                           const QModelIndex& selected) {
    if (!readable_) {
        return Result<QString>::fail(QStringLiteral("The bookmarks could not be read."), path_);
    }
    QString title = caption;
    title.remove(QLatin1Char('\r'));
    title.remove(QLatin1Char('\n'));
    // A bookmark without a title is written as a line too short to read back.
    if (title.isEmpty()) {
        return Result<QString>::fail(QStringLiteral("A bookmark needs a title."), path_);
    }
    IniDocument targets = targetsOf(container_);
    // Keys are 16 characters: two counter digits per clock second is all the line format holds.
    const QString key = newKey(targets);
    if (key.isEmpty()) {
        return Result<QString>::fail(QStringLiteral("Too many bookmarks were added within one second."),
                                     path_);
    }
    const bool history = kind == QStringLiteral("$");
    QModelIndex parent;
    // The history root is created as top-level row 0 when missing.
    if (history) {
        parent = tree_->historyRoot();
        if (!parent.isValid()) {
            NodeRecord root;
            root.id = NoteTreeModel::historyRootKey();
            root.reserved1 = QStringLiteral("0000");
            // A root without a caption would make a line too short to read back, and its entries would
            // come back as top-level bookmarks.
            root.caption = historyCaption_.isEmpty() ? QStringLiteral("History") : historyCaption_;
            parent = tree_->insertNode({}, 0, root);
        }
    } else {
        // Column 0 of the selected row is used whichever column was clicked; a selection inside
        // the history gives a top-level bookmark instead.
        parent = selected.sibling(selected.row(), 0);
        if (parent.isValid() && tree_->topLevelAncestor(parent) == tree_->historyRoot()) {
            parent = {};
        }
    }
    if (tree_->depth(parent) + 1 > kMaxLevel) {
        return Result<QString>::fail(
            QStringLiteral("The bookmark \"%1\" cannot be added: the tree would be deeper than %2 levels.")
                .arg(caption)
                .arg(kMaxLevel + 1),
            path_);
    }
    if (history) {
        // Oldest entries sit at row 0; they and their targets are removed until a slot is free, so
        // with 30 entries the first goes and the new one makes 30 again.
        while (tree_->rowCount(parent) >= kMaxHistory) {
            const QModelIndex oldest = tree_->index(0, 0, parent);
            targets.removeSection(tree_->record(oldest).id);
            tree_->removeNodes({oldest});
        }
    }
    targets.setValue(key, QStringLiteral("GK"), notebookId);
    targets.setValue(key, QStringLiteral("BJ"), noteId);
    setTargets(targets.toText());
    if (history) {
        // The entry is appended after the trimming, so its 1-based position is the row count plus
        // one: with 29 entries, 30.
        historyPosition_ = tree_->rowCount(parent) + 1;
    }
    NodeRecord record;
    record.id = key;
    record.reserved1 = QStringLiteral("0000");
    record.caption = title;
    tree_->insertNode(parent, tree_->rowCount(parent), record);
    return key;
}

BookmarkTarget BookmarkStore::target(const QString& key) const {
    const IniDocument targets = targetsOf(container_);
    return {targets.value(key, QStringLiteral("GK")), targets.value(key, QStringLiteral("BJ"))};
}

BookmarkTarget BookmarkStore::target(const QModelIndex& index) const {
    return index.isValid() ? target(tree_->record(index).id) : BookmarkTarget{};
}

BookmarkDeletion BookmarkStore::collectDeletion(const QModelIndexList& selection) const {
    const QModelIndex root = tree_->historyRoot();
    QModelIndexList picked;
    for (const QModelIndex& index : selection) {
        // Comparing column 0 keeps the history root out whichever column of its row was selected.
        if (index.sibling(index.row(), 0) != root) {
            picked.append(index);
        }
    }
    BookmarkDeletion deletion;
    for (const QModelIndex& top : tree_->topmostInTreeOrder(picked)) {
        QModelIndexList stack{top};
        while (!stack.isEmpty()) {
            const QModelIndex node = stack.takeLast();
            deletion.keys.append(tree_->record(node).id);
            deletion.captions.append(tree_->record(node).caption);
            // Children are pushed last to first so popping visits them first to last, giving
            // pre-order: a node A with children B and C yields A, B, C.
            for (int row = tree_->rowCount(node) - 1; row >= 0; --row) {
                stack.append(tree_->index(row, 0, node));
            }
        }
    }
    return deletion;
}

Status BookmarkStore::removeBookmarks(const QModelIndexList& selection) {
    const BookmarkDeletion deletion = collectDeletion(selection);
    if (deletion.keys.isEmpty()) {
        return {};
    }
    IniDocument targets = targetsOf(container_);
    // Targets go for every collected key, descendants included; the tree removal gets the
    // selection with the history root filtered out the same way.
    for (const QString& key : deletion.keys) {
        targets.removeSection(key);
    }
    setTargets(targets.toText());
    const QModelIndex root = tree_->historyRoot();
    QModelIndexList nodes;
    for (const QModelIndex& index : selection) {
        if (index.sibling(index.row(), 0) != root) {
            nodes.append(index);
        }
    }
    tree_->removeNodes(nodes);
    return saveBookmarks();
}

Status BookmarkStore::renameBookmark(const QModelIndex& index, const QString& caption) {
    if (Status renamed = tree_->rename(index, caption); !renamed) {
        return renamed;
    }
    return saveBookmarks();
}

int BookmarkStore::historyCount() const {
    const QModelIndex root = tree_->historyRoot();
    return root.isValid() ? tree_->rowCount(root) : 0;
}

QModelIndex BookmarkStore::historyEntry(int n) const {
    const QModelIndex root = tree_->historyRoot();
    // n counts from 1, so row n−1; a value outside 1..count, or a missing history root, gives an
    // invalid index.
    if (!root.isValid() || n < 1 || n > tree_->rowCount(root)) {
        return {};
    }
    return tree_->index(n - 1, 0, root);
}

} // namespace zk
