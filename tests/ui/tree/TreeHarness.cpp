/*
 * Builds a test window that connects the note, diary and bookmark trees to their commands, backed
 * by real stores in a temporary program folder. The constructor works in a fixed order: it opens
 * the stores, makes every tree action from a table, builds the two pop-up menus from those
 * actions, and then hands everything to NoteTreeCommands through a NoteTreeSetup. That setup's
 * callbacks read the harness's page and modifiers fields on each call. Tests drive the window
 * through trigger, select and click, and compare the tree with shape or savedShape, which write it
 * out as nested captions.
 */
#include "TreeHarness.h"

#include "store/ListContainer.h"
#include "tests/support/ProgramFolder.h"

#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QMenu>
#include <QTest>

namespace zk::test {

namespace {

// Resolves the language file under the source tree. The constructor calls this twice: once for the
// language text and once for the settings file.
QString languageFile() {
    return sourceDir() + QStringLiteral("/data/Language/ZelkorNoteBook_EN.SEK");
}

// One row of the action table: a pointer to the NoteTreeActions field to fill, the object name and
// caption for the new action, and its initial checkable and checked state.
struct ActionDesign {
    QAction* NoteTreeActions::*member;
    const char* name;
    const char* caption;
    bool checkable;
    bool checked;
};

// The constructor walks these rows in order, and each row fills exactly one field of
// NoteTreeActions. Only the edit toggle starts checked. The three column toggles are checkable but
// start unchecked.
constexpr ActionDesign kActions[] = {
    {&NoteTreeActions::addChild, "BJLisAdd", "New sub-note", false, false},
    {&NoteTreeActions::addSibling, "BJLisAddSame", "New note", false, false},
    {&NoteTreeActions::addOnPage, "NewBJBut", "New", false, false},
    {&NoteTreeActions::rename, "BJchongMM", "Rename", false, false},
    {&NoteTreeActions::remove, "BJdel", "Delete", false, false},
    {&NoteTreeActions::refresh, "BJup", "Refresh", false, false},
    {&NoteTreeActions::saveList, "BListSave", "Save list", false, false},
    {&NoteTreeActions::editable, "BJEdit", "Edit", true, true},
    {&NoteTreeActions::selectAll, "BJSeAll", "Select all", false, false},
    {&NoteTreeActions::invertSelection, "BJFanSe", "Invert", false, false},
    {&NoteTreeActions::selectNone, "BJUnSe", "Select none", false, false},
    {&NoteTreeActions::sizeColumn, "BJListSize", "Size", true, false},
    {&NoteTreeActions::timeColumn, "BJListTime", "Time", true, false},
    {&NoteTreeActions::positionColumn, "BJListXuHao", "Position", true, false},
    {&NoteTreeActions::parent, "BJShJi", "Up", false, false},
    {&NoteTreeActions::previous, "BJShang", "Previous", false, false},
    {&NoteTreeActions::next, "BJXia", "Next", false, false},
    {&NoteTreeActions::back, "BJHouTui", "Back", false, false},
    {&NoteTreeActions::forward, "BJQianJing", "Forward", false, false},
    {&NoteTreeActions::addBookmark, "SQnew", "New bookmark", false, false},
};

// Every action starts disabled and belongs to owner, so Qt deletes it with the harness. It stays
// disabled until something enables it, which is what trigger checks.
QAction* createAction(QObject* owner, const char* name, const char* caption) {
    auto* action = new QAction(QString::fromUtf8(caption), owner);
    action->setObjectName(QLatin1String(name));
    action->setEnabled(false);
    return action;
}

// The menus hold what the designed ones hold; commands that are not the trees' stand in as plain actions.
QMenu* buildMenu(QWidget* parent, const QString& name, std::initializer_list<QAction*> items) {
    // A null entry in items becomes a separator, which is why the constructor's lists put nullptr
    // between groups.
    auto* menu = new QMenu(parent);
    menu->setObjectName(name);
    for (QAction* item : items) {
        if (item) {
            menu->addAction(item);
        } else {
            menu->addSeparator();
        }
    }
    return menu;
}

// A harness that cannot be set up stops the test program with the reason.
void require(const Status& status) {
    // qFatal aborts the process, so a failed save or open ends the whole test run instead of
    // leaving later tests on a half-built harness.
    if (!status) {
        qFatal("The tree harness could not be set up: %s", qPrintable(status.error().text()));
    }
}

} // namespace

// Recursive: each row gives its caption, then its children's shape in parentheses if it has any,
// and rows are joined by commas. For a top row a holding b and c, followed by d, the result is
// a(b,c),d. An invalid parent means the top level, and a level with no rows gives an empty string.
QString shapeOf(const NoteTreeModel& model, const QModelIndex& parent) {
    QStringList parts;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex child = model.index(row, 0, parent);
        QString part = model.record(child).caption;
        if (model.rowCount(child) > 0) {
            part += QLatin1Char('(') + shapeOf(model, child) + QLatin1Char(')');
        }
        parts.append(part);
    }
    return parts.join(QLatin1Char(','));
}

// Members are initialised in declaration order. That puts dir before paths, which reads
// dir.path(), and notes, diary and ids before lifecycle, which receives them. Both ids and
// lifecycle use the fixed clock now().
TreeHarness::TreeHarness()
    : paths(dir.path()), language(languageFile()), settings(paths.settingsPath(), languageFile()),
      ids(paths.dataDir(), &TreeHarness::now),
      lifecycle(notes, diary, ids, paths.dataDir(), &TreeHarness::now),
      notesView(new NoteTreeView(QStringLiteral("ListTree"), this)),
      diaryView(new NoteTreeView(QStringLiteral("ListTreeRJ"), this)),
      bookmarkView(new NoteTreeView(QStringLiteral("TreeSQ"), this)) {
    // The data folder must exist before the notebook file is saved into it. The container made by
    // ListContainer::withLists is saved as the notebook file before notes.open reads that file.
    QDir().mkpath(paths.dataDir());
    require(ListContainer::withLists().save(paths.storeFile(notebookId())));
    require(notes.open(paths.storeFile(notebookId()), notebookId()));
    require(diary.open(paths.diaryPath()));
    bookmarks.setHistoryCaption(QStringLiteral("History"));
    require(bookmarks.load(paths.bookmarkPath()));
    // Only the bookmark view gets a model in this constructor.
    bookmarkView->setModel(&bookmarks.tree());

    for (const ActionDesign& design : kActions) {
        QAction* action = createAction(this, design.name, design.caption);
        action->setCheckable(design.checkable);
        action->setChecked(design.checked);
        // Pointer-to-member assignment: design.member selects the field, so this stores the new
        // action in that field of actions.
        actions.*design.member = action;
    }
    const NoteTreeActions& a = actions;
    // These two actions belong to no NoteTreeActions field; they only fill their places in the
    // notes menu.
    QAction* background = createAction(this, "ABJall", "Background");
    QAction* exportBundle = createAction(this, "DaoCuBBK", "Export");
    // The item order is the menu order. The diary menu lists the time column before the size
    // column, unlike the notes menu.
    notesMenu = buildMenu(this, QStringLiteral("PopupMenuLis"),
                          {a.addChild, a.rename, a.remove, a.refresh, nullptr, a.addBookmark, nullptr,
                           a.invertSelection, a.selectAll, a.selectNone, nullptr, a.sizeColumn, a.timeColumn,
                           a.positionColumn, nullptr, background, nullptr, exportBundle});
    diaryMenu = buildMenu(this, QStringLiteral("PopupMenuRJ"),
                          {a.rename, a.remove, a.refresh, nullptr, a.timeColumn, a.sizeColumn,
                           a.positionColumn, nullptr, a.invertSelection, a.selectAll, a.selectNone});
    notesView->setPopupMenu(notesMenu);
    diaryView->setPopupMenu(diaryMenu);

    NoteTreeSetup setup;
    // The commands receive the same action pointers that the menus hold.
    setup.actions = actions;
    // This captures this, so the commands see the current value of page, and below of modifiers,
    // each time they ask. A test changes the active page or the held keys just by setting these
    // fields.
    setup.activePage = [this] {
        return page;
    };
    setup.notesPrefix = [] {
        return QStringLiteral("Notes: ");
    };
    setup.diaryPrefix = [] {
        return QStringLiteral("Diary: ");
    };
    setup.notebookCaption = [] {
        return QStringLiteral("Book");
    };
    setup.keyboardModifiers = [this] {
        return modifiers;
    };
    setup.notesView = notesView;
    setup.diaryView = diaryView;
    setup.bookmarkView = bookmarkView;
    setup.notes = &notes;
    setup.diary = &diary;
    setup.bookmarks = &bookmarks;
    setup.lifecycle = &lifecycle;
    setup.dialogs = &dialogs;
    setup.language = &language;
    setup.settings = &settings;
    // Built only after every setup field is filled.
    commands = std::make_unique<NoteTreeCommands>(setup);
    // Each id the commands ask to open is appended, so tests can check which notes were opened and
    // in what order.
    QObject::connect(commands.get(), &NoteTreeCommands::openNoteRequested, this,
                     [this](const QString& id) { opened.append(id); });

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(notesView);
    layout->addWidget(diaryView);
    layout->addWidget(bookmarkView);
    resize(900, 420);
}

TreeHarness::~TreeHarness() = default;

// On a disabled action, QVERIFY2 fails the current test with the action's name and returns, so the
// action is not triggered.
void TreeHarness::trigger(QAction* action) {
    QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
    action->trigger();
}

// Adds through lifecycle, not through the model, and finds the parent by caption with node. An
// empty parent adds at the top level. Returns the new id, or an empty string if adding fails.
QString TreeHarness::addNote(const QString& caption, const QString& parent) {
    const Result<QString> id =
        lifecycle.addNote(1, caption, parent.isEmpty() ? QModelIndex() : node(parent), false);
    return id ? id.value() : QString();
}

// Walks the whole tree in pre-order and returns the first match, so with duplicate captions the
// one reached first wins. An unknown caption gives an invalid index.
QModelIndex TreeHarness::node(const QString& caption) const {
    for (const QModelIndex& index : notes.tree().preOrder()) {
        if (notes.tree().record(index).caption == caption) {
            return index;
        }
    }
    return {};
}

// Each caption's row is made current and added to the selection, so the last caption in the list
// ends up as the current index.
void TreeHarness::select(const QStringList& captions) {
    notesView->clearSelection();
    for (const QString& caption : captions) {
        notesView->selectionModel()->setCurrentIndex(node(caption),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// Scrolls first so that the row is in the viewport before its visual rectangle is used. The click
// lands in the row's centre with no modifiers.
void TreeHarness::click(NoteTreeView& view, const QModelIndex& index, Qt::MouseButton button) {
    view.scrollTo(index);
    QTest::mouseClick(view.viewport(), button, Qt::NoModifier, view.visualRect(index).center());
}

QString TreeHarness::shape() const {
    return shapeOf(notes.tree());
}

// A second Notebook opens the same file and id, so the result shows only what reached the file,
// not the in-memory tree. A failed open is fatal through require.
QString TreeHarness::savedShape() const {
    Notebook reread;
    require(reread.open(notes.path(), notebookId()));
    return shapeOf(reread.tree());
}

} // namespace zk::test
