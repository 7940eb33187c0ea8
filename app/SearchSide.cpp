/*
 * Fills the search page with a search panel and wires its signals into the main window. Opening,
 * finding and highlighting a hit go through the note tree and the active editor. Progress and
 * status text go to the status area, and unreadable notes are reported together in one message.
 * The panel reaches the open notebook's tree and the tree view's selection through callbacks. The
 * body-search check box is read from the settings file and saved back on every toggle.
 */
#include "app/SearchSide.h"

#include "app/StatusArea.h"
#include "common/AppPaths.h"
#include "common/AppSettings.h"
#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "common/MessageText.h"
#include "editor/window/EditorArea.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "panels/search/NoteBodies.h"
#include "panels/search/window/HighlightWords.h"
#include "panels/search/window/SearchPanel.h"
#include "store/KeyRing.h"
#include "store/LibraryWorkspace.h"
#include "store/NoteTreeModel.h"
#include "store/Notebook.h"
#include "store/WordList.h"
#include "ui/tree/NoteTreeCommands.h"
#include "ui/tree/NoteTreeView.h"

#include <QAction>
#include <QCheckBox>
#include <QGuiApplication>
#include <QLabel>
#include <QTextCursor>
#include <QVBoxLayout>

namespace zk {

SearchSide::SearchSide(SearchSideSetup setup, QObject* parent) : QObject(parent), setup_(std::move(setup)) {
    // Every setup member is dereferenced below without further checks, so all must be set.
    Q_ASSERT(setup_.page && setup_.notesView && setup_.trees && setup_.editors && setup_.status &&
             setup_.library && setup_.paths && setup_.histories && setup_.dialogs && setup_.language &&
             setup_.settings);
    auto* layout = new QVBoxLayout(setup_.page);
    layout->setContentsMargins(0, 0, 0, 0);
    panel_ = new SearchPanel(*setup_.histories, setup_.page);
    layout->addWidget(panel_);

    const LanguageText& language = *setup_.language;
    const QString section = QStringLiteral("CAP");
    // The three captions come from the CAP section of the language file, by key.
    panel_->setTexts(language.text(section, QStringLiteral("SSmz")),
                     language.text(section, QStringLiteral("SSfw1")),
                     language.text(section, QStringLiteral("SSfw2")));
    LibraryWorkspace* library = setup_.library;
    NoteTreeView* notesView = setup_.notesView;
    // The callbacks capture the library and the view, not the tree, so each call fetches the tree
    // the library holds at that moment.
    panel_->setNoteSource({[library]() -> const NoteTreeModel* { return &library->notes().tree(); },
                           [notesView]() -> QModelIndexList {
                               return notesView->selectedNodes();
                           }});
    const SettingsFile* settings = setup_.settings;
    panel_->bodyCheck()->setChecked(AppSettings::readAll(*settings).searchBodies);
    // A failed write only tells the user; the box keeps its new state. The Chinese string is the
    // text passed along with the SetSaveErr key.
    connect(panel_->bodyCheck(), &QCheckBox::toggled, this, [this, settings](bool on) -> void {
        if (const Status stored = AppSettings::writeFlag(*settings, AppSettings::Flag::SearchBodies, on);
            !stored)
            setup_.dialogs->showInfo(
                failureText(setup_.language, "SetSaveErr", QStringLiteral("设置没有保存。"), stored.error()));
    });
    const AppPaths& paths = *setup_.paths;
    // The note bodies get the index by raw pointer, while index_ owns it.
    index_ = std::make_unique<SearchIndex>(paths.dataDir(), library->archive().dataKeys());
    panel_->setBodies(
        std::make_shared<NoteBodies>(paths.dataDir(), library->archive().keyRing(), nullptr, index_.get()));

    connect(
        panel_, &SearchPanel::openNoteRequested, this,
        [this](const QString& notebookId, const QString& noteId) -> void { goToNote(notebookId, noteId); });
    connect(panel_, &SearchPanel::highlightRequested, this, &SearchSide::highlightHit);
    // A find request only brings the note into the active editor; its search text is ignored.
    connect(panel_, &SearchPanel::findRequested, this,
            [this](const QString& notebookId, const QString& noteId, const QString&) -> void {
                showInActiveEditor(notebookId, noteId);
            });
    connect(panel_, &SearchPanel::statusTextChanged, this, &SearchSide::showStatusText);
    QProgressBar* gauge = setup_.status->gauge1;
    // The gauge is the connection's context, so Qt drops the connection when the gauge is
    // destroyed.
    connect(panel_, &SearchPanel::progressChanged, gauge, [gauge](int value, int maximum) -> void {
        // A maximum of 0 would turn the gauge into a busy indicator that never stops after the search.
        gauge->setMaximum(qMax(1, maximum));
        gauge->setValue(value);
    });
    connect(panel_, &SearchPanel::unreadableNotes, this, &SearchSide::reportUnreadable);
}

SearchSide::~SearchSide() = default;

bool SearchSide::goToNote(const QString& notebookId, const QString& noteId) {
    Q_UNUSED(notebookId);
    // The note is looked up only in the open notebook's tree, whatever notebook id comes with it.
    const QModelIndex note = setup_.library->notes().tree().findById(noteId);
    if (!note.isValid())
        return false;
    setup_.notesView->selectOnly(note);
    // openingHit_ is true only while openFocusedNote runs, so code reached from there can tell a
    // hit opening from a click in the tree.
    openingHit_ = true;
    setup_.trees->openFocusedNote();
    openingHit_ = false;
    return true;
}

bool SearchSide::showInActiveEditor(const QString& notebookId, const QString& noteId) {
    const EditorArea& area = *setup_.editors;
    const NoteEditorWindow* active = area.activeEditor();
    // Opening may change which editor is active, so the active editor is read again. False means
    // the note could not be found or did not end up active.
    if (!active || active->noteId() != noteId)
        goToNote(notebookId, noteId);
    active = area.activeEditor();
    return active && active->noteId() == noteId;
}

void SearchSide::highlightHit(const QString& notebookId, const QString& noteId, const QString& searchText) {
    if (!showInActiveEditor(notebookId, noteId))
        return;
    NoteTextEdit* editor = setup_.editors->activeEditor()->editor();
    // The wait cursor covers the highlighting of the whole document. Moving to the start then puts
    // the view at the top of the note.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    highlightWords(*editor->document(), searchText, setup_.editors->searchMarkFormat());
    editor->moveCursor(QTextCursor::Start);
    QGuiApplication::restoreOverrideCursor();
}

void SearchSide::showStatusText(const QString& text) {
    // The running search names each note from the left; at rest the panel is centred again.
    QLabel* panel = setup_.status->hints;
    panel->setAlignment(text.isEmpty() ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    panel->setText(text);
}

// Every error becomes one line of a single message.
void SearchSide::reportUnreadable(const QList<Error>& problems) {
    QStringList lines;
    for (const Error& problem : problems)
        lines.append(problem.text());
    setup_.dialogs->showInfo(lines.join(QLatin1Char('\n')));
}

} // namespace zk
