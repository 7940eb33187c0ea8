#include "TreeHarness.h"

#include "store/ListContainer.h"

#include <QAction>
#include <QDir>
#include <QHBoxLayout>
#include <QMenu>
#include <QTest>

namespace zk::test {

namespace {

QString languageFile() {
    const QByteArray source = qgetenv("ZK_SOURCE_DIR");
    const QString root =
        source.isEmpty() ? QStringLiteral(ZK_TEST_SOURCE_DIR) : QString::fromLocal8Bit(source);
    return root + QStringLiteral("/data/Language/ZelkorNoteBook_EN.SEK");
}

struct ActionDesign {
    const char* name;
    const char* caption;
    bool checkable;
    bool checked;
};

constexpr ActionDesign kActions[] = {
    {"BJLisAdd", "New note", false, false},   {"NewBJBut", "New", false, false},
    {"BJchongMM", "Rename", false, false},    {"BJdel", "Delete", false, false},
    {"BJup", "Refresh", false, false},        {"BListSave", "Save list", false, false},
    {"BJEdit", "Edit", true, true},           {"BJSeAll", "Select all", false, false},
    {"BJFanSe", "Invert", false, false},      {"BJUnSe", "Select none", false, false},
    {"BJListSize", "Size", true, false},      {"BJListTime", "Time", true, false},
    {"BJListXuHao", "Position", true, false}, {"BJShJi", "Up", false, false},
    {"BJShang", "Previous", false, false},    {"BJXia", "Next", false, false},
    {"BJHouTui", "Back", false, false},       {"BJQianJing", "Forward", false, false},
    {"SQnew", "New bookmark", false, false},  {"ABJall", "Background", false, false},
    {"DaoCuBBK", "Export", false, false},
};

QMenu* BuildMenu(QWidget* parent, const QString& name, const QString& layout,
                 const QHash<QString, QAction*>& actions) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(name);
    for (const QString& item : layout.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (item == QStringLiteral("|")) {
            menu->addSeparator();
        } else {
            menu->addAction(actions.value(item));
        }
    }
    return menu;
}

// A harness that cannot be set up stops the test program with the reason.
void require(const Status& status) {
    if (!status) {
        qFatal("The tree harness could not be set up: %s", qPrintable(status.error().text()));
    }
}

} // namespace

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

TreeHarness::TreeHarness()
    : paths(dir.path()), language(languageFile()), settings(paths.settingsPath(), languageFile()),
      ids(paths.dataDir(), &TreeHarness::now),
      lifecycle(notes, diary, ids, paths.dataDir(), &TreeHarness::now),
      notesView(new NoteTreeView(QStringLiteral("ListTree"), this)),
      diaryView(new NoteTreeView(QStringLiteral("ListTreeRJ"), this)),
      bookmarkView(new NoteTreeView(QStringLiteral("TreeSQ"), this)) {
    QDir().mkpath(paths.dataDir());
    require(ListContainer::withLists().save(paths.storeFile(notebookId())));
    require(notes.open(paths.storeFile(notebookId()), notebookId()));
    require(diary.open(paths.diaryPath()));
    bookmarks.setHistoryCaption(QStringLiteral("History"));
    require(bookmarks.load(paths.bookmarkPath()));
    bookmarkView->setModel(&bookmarks.tree());

    for (const ActionDesign& design : kActions) {
        auto* action = new QAction(QString::fromUtf8(design.caption), this);
        action->setObjectName(QLatin1String(design.name));
        action->setCheckable(design.checkable);
        action->setChecked(design.checked);
        action->setEnabled(false);
        actions_.insert(action->objectName(), action);
    }
    notesView->setPopupMenu(
        BuildMenu(this, QStringLiteral("PopupMenuLis"),
                  QStringLiteral("BJLisAdd BJchongMM BJdel BJup | SQnew | BJFanSe BJSeAll "
                                 "BJUnSe | BJListSize BJListTime BJListXuHao | ABJall | DaoCuBBK"),
                  actions_));
    diaryView->setPopupMenu(
        BuildMenu(this, QStringLiteral("PopupMenuRJ"),
                  QStringLiteral("BJchongMM BJdel BJup | BJListTime BJListSize BJListXuHao | "
                                 "BJFanSe BJSeAll BJUnSe"),
                  actions_));

    NoteTreeSetup setup;
    setup.action = [this](const QString& name) {
        return actions_.value(name);
    };
    setup.activePage = [this] {
        return page;
    };
    setup.textSlot = [](const QString& slot) {
        return slot == QStringLiteral("BJqz") ? QStringLiteral("Notes: ") : QStringLiteral("Diary: ");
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
    commands = std::make_unique<NoteTreeCommands>(setup);
    QObject::connect(commands.get(), &NoteTreeCommands::openNoteRequested, this,
                     [this](const QString& id) { opened.append(id); });

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(notesView);
    layout->addWidget(diaryView);
    layout->addWidget(bookmarkView);
    resize(900, 420);
}

TreeHarness::~TreeHarness() = default;

void TreeHarness::trigger(const QString& name) {
    QAction* target = actions_.value(name);
    QVERIFY2(target != nullptr && target->isEnabled(), qPrintable(name));
    target->trigger();
}

QMenu* TreeHarness::menu(const QString& name) const {
    return findChild<QMenu*>(name);
}

QString TreeHarness::addNote(const QString& caption, const QString& parent) {
    const Result<QString> id =
        lifecycle.addNote(1, caption, parent.isEmpty() ? QModelIndex() : node(parent), false);
    return id ? id.value() : QString();
}

QModelIndex TreeHarness::node(const QString& caption) const {
    for (const QModelIndex& index : notes.tree().preOrder()) {
        if (notes.tree().record(index).caption == caption) {
            return index;
        }
    }
    return {};
}

void TreeHarness::select(const QStringList& captions) {
    notesView->clearSelection();
    for (const QString& caption : captions) {
        notesView->selectionModel()->setCurrentIndex(node(caption),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

void TreeHarness::click(NoteTreeView& view, const QModelIndex& index, Qt::MouseButton button) {
    view.scrollTo(index);
    QTest::mouseClick(view.viewport(), button, Qt::NoModifier, view.visualRect(index).center());
}

QString TreeHarness::shape() const {
    return shapeOf(notes.tree());
}

QString TreeHarness::savedShape() const {
    Notebook reread;
    require(reread.open(notes.path(), notebookId()));
    return shapeOf(reread.tree());
}

} // namespace zk::test
