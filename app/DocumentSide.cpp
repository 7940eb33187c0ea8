#include "app/DocumentSide.h"

#include "app/ActionNames.h"
#include "app/EditorSide.h"
#include "app/MainWindow.h"
#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "editor/NoteFile.h"
#include "editor/documents/DocumentConverters.h"
#include "editor/documents/ImportDocuments.h"
#include "editor/documents/window/DocumentCommands.h"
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
    return action ? QString(action->text()).remove(QLatin1Char('&')) : QString();
}

QString extensionOf(const QString& path) {
    return QFileInfo(path).suffix().toLower();
}

} // namespace

DocumentSide::DocumentSide(MainWindow& window, const LanguageText& language)
    : QObject(&window), window_(window), language_(language),
      ownFiles_(std::make_unique<WidgetFileDialogs>(&window)), files_(ownFiles_.get()) {
    buildCommands();

    QAction* import = window.action(actions::BJImport);
    import->setEnabled(true);
    connect(import, &QAction::triggered, this, &DocumentSide::importDocuments);
    QAction* saveAs = window.action(actions::BJSaveAs);
    saveAs->setEnabled(true);
    connect(saveAs, &QAction::triggered, this, &DocumentSide::saveNoteAsDocument);
    connect(&window, &MainWindow::filesDropped, this, &DocumentSide::takeInDropped);
    connect(&window, &MainWindow::fileHandedOver, this, &DocumentSide::takeInHandedOver);
}

DocumentSide::~DocumentSide() = default;

void DocumentSide::setBundleImporter(std::function<Status(const QString& path)> importer) {
    bundles_ = std::move(importer);
}

void DocumentSide::setFileDialogs(FileDialogs* files) {
    files_ = files ? files : ownFiles_.get();
    buildCommands();
}

void DocumentSide::buildCommands() {
    DocumentCommandSetup setup;
    setup.files = files_;
    setup.dialogs = &window_.dialogs();
    setup.converters = []() -> DocumentConverters {
        return DocumentConverters::onSystem();
    };
    setup.progress = [this](int value, int maximum, const QString& status) -> void {
        showProgress(value, maximum, status);
    };
    setup.statusPrefix = [this]() -> QString {
        return window_.textSlot(TextSlot::Save);
    };
    commands_ = std::make_unique<DocumentCommands>(std::move(setup));
}

ImportSteps DocumentSide::stepsFor(int kind, NoteTreeView& view) {
    ImportSteps steps;
    // A bundle taken in on the way adds nodes; the anchor follows them.
    const QPersistentModelIndex anchor(view.firstSelected());
    steps.reserveNoteId = [this]() -> Result<QString> {
        return window_.library().lifecycle().reserveNoteId();
    };
    steps.addNotes = [this, kind, anchor](const QList<PreparedNote>& notes) -> Status {
        return window_.library().lifecycle().addPreparedNotes(kind, notes, anchor);
    };
    steps.noteFile = [paths = window_.paths(),
                      keys = window_.library().archive().keyRing()](const QString& noteId) -> NoteFile {
        return NoteFile(paths.storeFile(noteId), noteId, keys);
    };
    steps.importBundle = [this](const QString& path) -> Status {
        if (!bundles_) {
            return Status::fail(QStringLiteral("Bundles cannot be taken in here."), path);
        }
        return bundles_(path);
    };
    return steps;
}

void DocumentSide::showProgress(int value, int maximum, const QString& status) {
    const StatusArea& area = window_.statusArea();
    QLabel* panel = area.panels.back();
    area.gauge1->setMaximum(qMax(1, maximum));
    area.gauge1->setValue(value);
    panel->setText(status);
    panel->setAlignment(maximum > 0 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
}

void DocumentSide::importDocuments() {
    NoteTreeView* view = window_.treeCommands().currentTree(false);
    if (!view) {
        return;
    }
    const int kind = view == window_.notePages().notesView ? 1 : 2;
    commands_->importDocuments(captionOf(window_.action(actions::BJImport)),
                               language_.text(QStringLiteral("CAP"), QStringLiteral("BBG")),
                               stepsFor(kind, *view));
}

void DocumentSide::saveNoteAsDocument() {
    NoteEditorWindow* editor = window_.editorSide().area().activeEditor();
    if (!editor) {
        return;
    }
    commands_->saveNoteAsDocument(captionOf(window_.action(actions::BJSaveAs)), editor->caption(),
                                  *editor->editor()->document(), editor->editor()->pictures());
}

void DocumentSide::takeInDropped(const QStringList& files) {
    QStringList taken;
    for (const QString& file : files) {
        if (extensionOf(file) == QStringLiteral("sbg")) {
            break;
        }
        taken.append(file);
        if (extensionOf(file) == QStringLiteral("bbg")) {
            break;
        }
    }
    NoteTreeView* view = window_.treeCommands().currentTree(false);
    if (taken.isEmpty() || !view) {
        return;
    }
    const int kind = view == window_.notePages().notesView ? 1 : 2;
    commands_->takeIn(taken, stepsFor(kind, *view));
}

void DocumentSide::takeInHandedOver(const QString& path) {
    if (!QFileInfo(path).isFile() || !window_.notePages().notesView) {
        return;
    }
    commands_->takeIn({path}, stepsFor(1, *window_.notePages().notesView));
}

} // namespace zk
