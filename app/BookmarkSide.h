#pragma once

#include "panels/bookmarks/window/BookmarkTreeView.h"

#include <QObject>
#include <memory>

namespace zk {

class BookmarkCommands;
class LanguageText;
class MainWindow;

// The bookmark page of the side panel as the main window holds it: the tree `TreeSQ` with its pop-up menu
// and keys, and the bookmark commands. A bookmark opens its note through the note tree without adding a
// history entry. Created before the tree commands, which need the tree.
class BookmarkSide : public QObject {
    Q_OBJECT

public:
    BookmarkSide(MainWindow& window, const LanguageText& language);
    ~BookmarkSide() override;

    BookmarkTreeView* view() const { return view_; }
    BookmarkCommands& commands() const { return *commands_; }

    // The load at the first show; returns what the user must be told (empty when nothing).
    QString loadAtStart();

private:
    bool openNote(const QString& notebookId, const QString& noteId);
    bool notebookExists(const QString& notebookId) const;

    MainWindow& window_;
    BookmarkTreeView* view_ = nullptr;
    std::unique_ptr<BookmarkCommands> commands_;
};

} // namespace zk
