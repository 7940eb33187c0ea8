/*
 * Carries out the notebook commands. Each one asks the user through the setup's dialogs, edits the
 * library archive through NotebookEditing or a library operation, then has the window list the
 * notebooks again through the relist callback. A refused caption on creating or renaming goes to
 * reportCaption, which tells an empty caption from one another notebook already carries. A refused
 * deletion goes to reportRemoval, which singles out the last notebook. The order mode is read from
 * the settings by storedOrderMode and mapped by orderOf, and setOrder writes it before the window
 * relists. Failures reach the user as one info dialog each.
 */
#include "ui/notebooks/NotebookCommands.h"

#include "common/AppSettings.h"
#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "common/MessageText.h"
#include "common/SettingsFile.h"
#include "store/LibraryWorkspace.h"
#include "store/NoteLine.h"
#include "store/NotebookEditing.h"

#include <algorithm>

namespace zk {

// Every pointer and callback is required, but only debug builds check this.
NotebookCommands::NotebookCommands(NotebookCommandSetup setup) : setup_(std::move(setup)) {
    Q_ASSERT(setup_.library && setup_.settings && setup_.dialogs && setup_.language && setup_.openCaption &&
             setup_.relist && setup_.orderChanged && setup_.closeEditorsOf && setup_.notesPrefix);
}

// Any value other than 2 or 3 falls back to 1: a stored "3" gives 3, while a stored "7", a
// non-number or a missing entry (read as 0) gives 1.
int NotebookCommands::storedOrderMode(const SettingsFile& settings) {
    const Result<QString> stored = settings.read(QStringLiteral("SET"), QStringLiteral("Gpx"));
    const int mode = stored ? stored->toInt() : 0;
    return mode == 2 || mode == 3 ? mode : 1;
}

// Mode 2 sorts by caption and 3 by order number; every other mode, 1 included, keeps index order.
NotebookOrder NotebookCommands::orderOf(int mode) {
    switch (mode) {
    case 2:
        return NotebookOrder::Caption;
    case 3:
        return NotebookOrder::OrderNumber;
    default:
        return NotebookOrder::Index;
    }
}

// Only the exact answer "[]" counts as cancel. An empty answer still returns true and is left to
// the caller to judge.
bool NotebookCommands::askCaption(const QString& prompt, const QString& current, QString& typed) const {
    typed = setup_.dialogs->askText('s', prompt, current);
    return typed != QLatin1String("[]");
}

void NotebookCommands::addNotebook(const QString& prompt) {
    QString typed;
    if (!askCaption(prompt, {}, typed))
        return;
    LibraryWorkspace& library = *setup_.library;
    const Result<QString> created = NotebookEditing(library.archive()).create(typed, library.ids());
    if (!created) {
        // An empty own id means any existing notebook with this caption counts as taken.
        reportCaption(created.status(), typed, {});
        return;
    }
    // relist selects by caption, so the new notebook opens. The typed text is reduced with
    // oneLineCaption, as reportCaption also does before comparing captions.
    report(setup_.relist(oneLineCaption(typed)));
}

void NotebookCommands::renameNotebook(const QString& prompt) {
    const QString id = setup_.library->openNotebookId();
    // Without an open notebook there is nothing to rename.
    if (id.isEmpty())
        return;
    QString typed;
    // The prompt answers empty for a name left as it was; a cleared field cannot be told from that, and
    // either way the notebook keeps its name.
    if (!askCaption(prompt, setup_.openCaption(), typed) || typed.isEmpty())
        return;
    if (const Status renamed = NotebookEditing(setup_.library->archive()).rename(id, typed); !renamed) {
        // Passing the notebook's own id keeps its present caption from counting as taken.
        reportCaption(renamed, typed, id);
        return;
    }
    report(setup_.relist(oneLineCaption(typed)));
}

void NotebookCommands::deleteNotebook(const QString& prompt) {
    LibraryWorkspace& library = *setup_.library;
    const QString id = library.openNotebookId();
    if (id.isEmpty())
        return;
    const NotebookEditing editing(library.archive());
    // The notes are listed before the question, both to count them and to close their editors. A
    // failure here stops before anything is asked.
    const Result<QStringList> notes = editing.notesToRemove(id);
    if (!notes) {
        reportRemoval(notes.status());
        return;
    }
    // Example: prompt "Delete", caption "Work", prefix "Notes: " and 12 notes give "Delete
    // \"Work\"\nNotes: 12\n" plus the trash text. trimmed drops the final line break when that
    // text is empty.
    const QString question =
        QStringLiteral("%1 \"%2\"\n%3%4\n%5")
            .arg(prompt, setup_.openCaption(), setup_.notesPrefix(), QString::number(notes->size()),
                 setup_.language->text(QStringLiteral("Mess"), QStringLiteral("ShowTrash")))
            .trimmed();
    // Editors close only after the user agrees. If one of them stays open, the removal is skipped,
    // so no editor is left on a removed note.
    if (!setup_.dialogs->askYesNo(question) || !setup_.closeEditorsOf(notes.value()))
        return;
    const Result<NotebookRemoval> removal = editing.remove(id);
    if (!removal) {
        reportRemoval(removal.status());
        return;
    }
    // Another notebook opens at once, so nothing writes the deleted notebook's file again.
    report(setup_.relist({}));
}

void NotebookCommands::setOrder(int mode) {
    // A failed settings write is reported, but the mode still takes effect and the list is redrawn
    // with the open notebook kept selected.
    report(AppSettings::writeNotebookOrder(*setup_.settings, mode));
    setup_.orderChanged(mode);
    report(setup_.relist(setup_.openCaption()));
}

void NotebookCommands::reorder(const QStringList& captions) {
    LibraryWorkspace& library = *setup_.library;
    // The library numbers the notebooks in the order of `captions`. Only on success does the mode
    // switch to order number (3), so a failed save leaves the old order showing.
    const Result<QString> renumbered =
        library.archive().libraryOp(LibraryOpKind::Reorder, {}, captions, library.ids());
    if (!renumbered) {
        report(renumbered.status(), "NbOrderErr", QStringLiteral("笔记本的顺序没有保存。"));
        return;
    }
    setOrder(3);
}

void NotebookCommands::storeLibraryEnlarged(bool on) {
    report(AppSettings::writeFlag(*setup_.settings, AppSettings::Flag::LibraryEnlarged, on));
}

QString NotebookCommands::message(const char* key, const QString& fallback) const {
    return messageText(setup_.language, key, fallback);
}

void NotebookCommands::report(const Status& status, const char* key, const QString& fallback) const {
    // Silent on success, so callers can pass every status here without checking it first.
    if (!status)
        setup_.dialogs->showInfo(failureText(setup_.language, key, fallback, status.error()));
}

void NotebookCommands::report(const Status& status) const {
    report(status, "NbSaveErr", QStringLiteral("笔记本的更改没有保存。"));
}

void NotebookCommands::reportCaption(const Status& status, const QString& typed, const QString& ownId) const {
    if (status)
        return;
    // The reason is worked out from the caption and the library, not from the status. A caption
    // that is empty after oneLineCaption means no name was given.
    const QString caption = oneLineCaption(typed);
    if (caption.isEmpty()) {
        report(status, "NbNoName", QStringLiteral("笔记本需要一个名称。"));
        return;
    }
    // If the notebook list cannot be read, the refusal is not treated as a taken name and falls
    // through to the generic save message.
    const Result<QList<NotebookEntry>> notebooks = setup_.library->archive().notebooks();
    const bool taken =
        notebooks && std::any_of(notebooks->begin(), notebooks->end(), [&](const NotebookEntry& entry) {
            return entry.caption == caption && entry.id != ownId;
        });
    if (taken) {
        // The store's own error text goes to the log; the user sees only the taken-name message.
        qWarning("%s", qPrintable(status.error().text()));
        setup_.dialogs->showInfo(
            message("NbTaken", QStringLiteral("已经有一个名为“%1”的笔记本；请换一个名称。")).arg(caption));
        return;
    }
    report(status);
}

void NotebookCommands::reportRemoval(const Status& status) const {
    if (status)
        return;
    const Result<QList<NotebookEntry>> notebooks = setup_.library->archive().notebooks();
    // With fewer than two notebooks, the refusal is put down to the open notebook being the last
    // one. Otherwise the generic deletion message is shown.
    if (notebooks && notebooks->size() < 2) {
        qWarning("%s", qPrintable(status.error().text()));
        setup_.dialogs->showInfo(message("NbLast", QStringLiteral("“%1”是资料库中唯一的笔记本，不能删除。"))
                                     .arg(setup_.openCaption()));
        return;
    }
    report(status, "NbDeleteErr", QStringLiteral("笔记本没有删除。"));
}

} // namespace zk
