/*
 * Connects document import and export to the main window. Each entry point picks a note tree and
 * builds ImportSteps that reserve note ids, add prepared notes under the selection and open note
 * files. It hands these steps, with the files, to DocumentCommands. DocumentCommands is rebuilt
 * whenever the file dialogs change, because it receives the dialogs when it is constructed.
 * Progress goes to the first gauge and the hints label, and the notes taken in are selected and
 * counted in a status notice.
 */
#include "app/DocumentSide.h"

#include "app/ActionNames.h"
#include "app/ActionSet.h"
#include "app/NewNotesShown.h"
#include "app/StatusArea.h"
#include "app/StatusNotices.h"
#include "app/TextSlots.h"
#include "common/AppPaths.h"
#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "common/MessageText.h"
#include "editor/NoteFile.h"
#include "editor/documents/DocumentConverters.h"
#include "editor/documents/ImportDocuments.h"
#include "editor/documents/window/DocumentCommands.h"
#include "editor/documents/window/EncodingDialog.h"
#include "editor/documents/window/WidgetFileDialogs.h"
#include "editor/window/EditorArea.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "store/LibraryWorkspace.h"
#include "ui/tree/NoteTreeCommands.h"
#include "ui/tree/NoteTreeView.h"

#include <QAction>
#include <QFileInfo>

namespace zk {

namespace {

QString captionOf(const QAction* action) {
    // Drops every '&' mnemonic marker, so "&Import" becomes "Import"; a null action gives an empty
    // caption.
    return action ? QString(action->text()).remove(QLatin1Char('&')) : QString();
}

QString extensionOf(const QString& path) {
    // Returns the part after the last dot, in lower case: "Book.BBG" gives "bbg" and "a.tar.gz"
    // gives "gz".
    return QFileInfo(path).suffix().toLower();
}

} // namespace

DocumentSide::DocumentSide(DocumentSideSetup setup, QObject* parent)
    : QObject(parent), setup_(std::move(setup)),
      ownFiles_(std::make_unique<WidgetFileDialogs>(setup_.dialogParent)), files_(ownFiles_.get()) {
    Q_ASSERT(setup_.actions && setup_.dialogParent && setup_.textSlots && setup_.status && setup_.trees &&
             setup_.notesView && setup_.editors && setup_.library && setup_.paths && setup_.dialogs &&
             setup_.language && setup_.importBundle);
    buildCommands();

    QAction* import = (*setup_.actions)[actions::BJImport];
    import->setEnabled(true);
    connect(import, &QAction::triggered, this, &DocumentSide::importDocuments);
    QAction* saveAs = (*setup_.actions)[actions::BJSaveAs];
    saveAs->setEnabled(true);
    connect(saveAs, &QAction::triggered, this, &DocumentSide::saveNoteAsDocument);
}

DocumentSide::~DocumentSide() = default;

void DocumentSide::setFileDialogs(FileDialogs* files) {
    // A new DocumentCommands is built so that it is given the newly chosen dialogs.
    files_ = files ? files : ownFiles_.get();
    buildCommands();
}

void DocumentSide::buildCommands() {
    DocumentCommandSetup setup;
    setup.files = files_;
    setup.dialogs = setup_.dialogs;
    setup.language = setup_.language;
    setup.converters = []() -> DocumentConverters {
        return DocumentConverters::onSystem();
    };
    setup.progress = [this](int value, int maximum, const QString& status) -> void {
        showProgress(value, maximum, status);
    };
    // The prefix is read from the text slot at each call, so it follows the current language.
    setup.statusPrefix = [textSlots = setup_.textSlots]() -> QString {
        return textSlots->text(TextSlot::Save);
    };
    setup.chooseEncoding = [parent = setup_.dialogParent, language = setup_.language](
                               const QString& path, const QByteArray& bytes,
                               const DecodedText& guess) -> std::optional<QByteArray> {
        // An empty text from the language file falls back to the built-in prompt.
        QString prompt = language->text(QStringLiteral("Mess"), QStringLiteral("EncodingAsk"));
        if (prompt.isEmpty()) {
            prompt = QStringLiteral("无法确定这个文件的文字编码。请选择能正确显示它的编码：");
        }
        return askTextEncoding(parent, prompt, path, bytes, guess);
    };
    commands_ = std::make_unique<DocumentCommands>(std::move(setup));
}

ImportSteps DocumentSide::stepsFor(int kind, NoteTreeView& view) {
    ImportSteps steps;
    // A bundle taken in on the way adds nodes; the anchor follows them.
    const QPersistentModelIndex anchor(view.firstSelected());
    Lifecycle* lifecycle = &setup_.library->lifecycle();
    steps.reserveNoteId = [lifecycle]() -> Result<QString> {
        return lifecycle->reserveNoteId();
    };
    steps.addNotes = [lifecycle, kind, anchor](const QList<PreparedNote>& notes) -> Status {
        return lifecycle->addPreparedNotes(kind, notes, anchor);
    };
    // The path table and the key ring are captured when the steps are built, not when a note file
    // is opened.
    steps.noteFile = [paths = *setup_.paths,
                      keys = setup_.library->archive().keyRing()](const QString& noteId) -> NoteFile {
        return NoteFile(paths.storeFile(noteId), noteId, keys);
    };
    steps.importBundle = setup_.importBundle;
    return steps;
}

void DocumentSide::showProgress(int value, int maximum, const QString& status) {
    const StatusArea& area = *setup_.status;
    QLabel* panel = area.hints;
    // The maximum is kept at 1 or more: a maximum of 0 with value 0 gives a range of 0 to 1, and
    // the hint text is then centred rather than left-aligned.
    area.gauge1->setMaximum(qMax(1, maximum));
    area.gauge1->setValue(value);
    panel->setText(status);
    panel->setAlignment(maximum > 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
}

void DocumentSide::showImported(NoteTreeView& view, const QList<ImportedFile>& files) {
    QStringList noteIds;
    for (const ImportedFile& file : files) {
        // Files that made no note carry an empty id and are skipped. With none left, nothing is
        // selected and no notice appears; three files with one failure announce 2.
        if (!file.noteId.isEmpty()) {
            noteIds.append(file.noteId);
        }
    }
    if (noteIds.isEmpty()) {
        return;
    }
    showNewNotes(view, noteIds);
    StatusNotices(setup_.status->hints, setup_.language)
        .announce(messageText(setup_.language, "ImportDone", QStringLiteral("已导入 %1 篇笔记"))
                      .arg(noteIds.size()));
}

void DocumentSide::importDocuments() {
    // When the page shown has no tree, there is nothing to import into.
    NoteTreeView* view = setup_.trees->currentTree(false);
    if (!view) {
        return;
    }
    const int kind = view == setup_.notesView ? 1 : 2;
    showImported(
        *view, commands_->importDocuments(captionOf((*setup_.actions)[actions::BJImport]),
                                          setup_.language->text(QStringLiteral("CAP"), QStringLiteral("BBG")),
                                          stepsFor(kind, *view)));
}

void DocumentSide::saveNoteAsDocument() {
    NoteEditorWindow* editor = setup_.editors->activeEditor();
    // Without an active editor there is nothing to save.
    if (!editor) {
        return;
    }
    commands_->saveNoteAsDocument(captionOf((*setup_.actions)[actions::BJSaveAs]), editor->caption(),
                                  *editor->editor()->document(), editor->editor()->pictures());
}

void DocumentSide::takeInDropped(const QStringList& files) {
    QStringList taken;
    // The walk stops before an .sbg file and right after a .bbg file. [a.txt, b.bbg, c.txt] takes
    // a.txt and b.bbg, while [a.txt, u.sbg, c.txt] takes only a.txt.
    for (const QString& file : files) {
        if (extensionOf(file) == QStringLiteral("sbg")) {
            break;
        }
        taken.append(file);
        if (extensionOf(file) == QStringLiteral("bbg")) {
            break;
        }
    }
    NoteTreeView* view = setup_.trees->currentTree(false);
    if (taken.isEmpty() || !view) {
        return;
    }
    const int kind = view == setup_.notesView ? 1 : 2;
    showImported(*view, commands_->takeIn(taken, stepsFor(kind, *view)));
}

void DocumentSide::takeInHandedOver(const QString& path) {
    // Only an existing file is taken in, and always into the notes tree, whatever page is shown.
    if (!QFileInfo(path).isFile()) {
        return;
    }
    showImported(*setup_.notesView, commands_->takeIn({path}, stepsFor(1, *setup_.notesView)));
}

} // namespace zk
