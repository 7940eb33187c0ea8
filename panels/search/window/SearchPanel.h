#pragma once

#include "base/Result.h"
#include "panels/search/BodyTextCache.h"
#include "panels/search/NoteSearch.h"

#include <QList>
#include <QModelIndexList>
#include <QString>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace zk {

class NoteBodies;
class NoteTreeModel;
class TypedHistories;

// The search page: search box with its history, scope, the "txt" check, start and stop buttons, counts and
// the hit list. It searches the tree it is given and asks its owner, by signals, to open a hit.
class SearchPanel : public QWidget {
    Q_OBJECT

public:
    // The note tree of the open notebook and its selected nodes, asked for at each search.
    struct NoteSource {
        std::function<const NoteTreeModel*()> tree;
        std::function<QModelIndexList()> selection;
    };

    // `histories` keeps the history of the search box; it must outlive the panel.
    explicit SearchPanel(TypedHistories& histories, QWidget* parent = nullptr);

    void setNoteSource(NoteSource source) { source_ = std::move(source); }
    // Where bodies are read from; without it the "txt" check searches nothing more than the titles.
    void setBodies(std::shared_ptr<const NoteBodies> bodies) { bodies_ = std::move(bodies); }
    // Texts of the language file: the counts prefix and the two scope items.
    void setTexts(const QString& hitsPrefix, const QString& wholeNotebook, const QString& selectedNotes);

    bool isSearching() const { return searching_; }
    // The first word of the last search: what the find dialog starts with.
    const QString& firstWord() const { return firstWord_; }

    QComboBox* searchBox() const { return searchBox_; }
    QComboBox* scopeBox() const { return scopeBox_; }
    QCheckBox* bodyCheck() const { return bodyCheck_; }
    QLabel* countsLabel() const { return countsLabel_; }
    QPushButton* searchButton() const { return searchButton_; }
    QPushButton* stopButton() const { return stopButton_; }
    QTreeWidget* hitTree() const { return hitTree_; }

    void startSearch();
    void stopSearch();
    // Searches the text as typed, once typing has paused, without adding it to the history. Only searches
    // that answer at once run so: titles alone, or bodies through a search index. Typing on while one runs
    // stops it, and the text typed then is searched when it ends.
    void searchAsTyped();
    // Column 0 opens the hit, column 1 opens it with the search words marked, column 2 with the find dialog.
    void openHit(QTreeWidgetItem* item, int column);

Q_SIGNALS:
    void openNoteRequested(const QString& notebookId, const QString& noteId);
    void highlightRequested(const QString& notebookId, const QString& noteId, const QString& searchText);
    void findRequested(const QString& notebookId, const QString& noteId, const QString& findText);
    // The status-bar text while searching; empty at the end.
    void statusTextChanged(const QString& text);
    void progressChanged(int value, int maximum);
    // Notes whose body could not be read; they counted as not matching.
    void unreadableNotes(const QList<zk::Error>& problems);

private:
    void runSearchOf(const QString& text, bool remember);
    void addHit(const SearchCandidate& hit);
    void finish();

    TypedHistories& histories_;
    NoteSource source_;
    std::shared_ptr<const NoteBodies> bodies_;
    QStringList history_;
    QString hitsPrefix_;
    QString firstWord_;
    std::atomic<bool> stop_{false};
    bool searching_ = false;

    QLabel* searchLabel_;
    QComboBox* searchBox_;
    QLabel* scopeLabel_;
    QComboBox* scopeBox_;
    QCheckBox* bodyCheck_;
    QPushButton* searchButton_;
    QPushButton* stopButton_;
    QLabel* countsLabel_;
    QTreeWidget* hitTree_;
    QTimer* typingPause_;
};

} // namespace zk
