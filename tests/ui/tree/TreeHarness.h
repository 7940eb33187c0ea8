#pragma once

#include "common/AppPaths.h"
#include "common/LanguageText.h"
#include "common/SettingsFile.h"
#include "store/BookmarkStore.h"
#include "store/DiaryStore.h"
#include "store/Lifecycle.h"
#include "store/NoteIds.h"
#include "store/Notebook.h"
#include "ui/ScriptedDialogs.h"
#include "ui/tree/NoteTreeCommands.h"
#include "ui/tree/NoteTreeView.h"

#include <QTemporaryDir>
#include <QWidget>
#include <memory>

class QMenu;

namespace zk::test {

// A window as the main window would build it for the trees: the three views side by side, the tree commands'
// actions, the two pop-up menus, and a real notebook, diary and bookmark store in a program folder of its
// own. Questions are answered from a script; the page and the keyboard state are set by tests.
class TreeHarness : public QWidget {
public:
    static QString notebookId() { return QStringLiteral("100000000000000001"); }
    static QDateTime now() { return QDateTime(QDate(2026, 12, 13), QTime(10, 30, 5)); }

    TreeHarness();
    ~TreeHarness() override;

    void trigger(QAction* action);

    // Adds notes through the store; `parent` is a caption of the note tree or empty for the top level.
    QString addNote(const QString& caption, const QString& parent = {});
    QModelIndex node(const QString& caption) const;
    void select(const QStringList& captions);
    void click(NoteTreeView& view, const QModelIndex& index, Qt::MouseButton button = Qt::LeftButton);
    // The note tree as "a(b,c),d".
    QString shape() const;
    // The note tree as saved in the notebook file, read back by a fresh notebook.
    QString savedShape() const;

    QTemporaryDir dir;
    AppPaths paths;
    ScriptedDialogs dialogs;
    LanguageText language;
    SettingsFile settings;
    Notebook notes;
    DiaryStore diary;
    BookmarkStore bookmarks;
    IdIssuer ids;
    Lifecycle lifecycle;
    NoteTreeView* notesView;
    NoteTreeView* diaryView;
    NoteTreeView* bookmarkView;
    SidePage page = SidePage::Notes;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    NoteTreeActions actions;
    QMenu* notesMenu;
    QMenu* diaryMenu;
    std::unique_ptr<NoteTreeCommands> commands;
    QStringList opened; // note ids handed to the editor, in order
};

QString shapeOf(const NoteTreeModel& model, const QModelIndex& parent = {});

} // namespace zk::test
