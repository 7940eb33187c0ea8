#include "app/EditorSide.h"

#include "app/ActionNames.h"
#include "app/ColorPickerButton.h"
#include "app/MainWindow.h"
#include "editor/window/ClipboardCommands.h"
#include "editor/window/EditorArea.h"
#include "editor/window/FormatCommands.h"
#include "editor/window/NoteEditorWindow.h"
#include "store/LibraryWorkspace.h"
#include "ui/looks/BackgroundCommands.h"
#include "ui/tree/NoteTreeCommands.h"
#include "ui/tree/NoteTreeView.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTabWidget>

namespace zk {

EditorSide::EditorSide(MainWindow& window, NoteTreeCommands& trees, const LanguageText& language)
    : window_(window) {
    EditorSetup setup;
    setup.mdiArea = window.clientArea().mdiArea;
    setup.action = window.actions().objectNameLookup();
    setup.textSlot = [&slots = window.textSlots()](const QString& slot) -> QString {
        return slots.textOfName(slot);
    };
    setup.notebookCaption = [&window]() -> QString {
        return window.libraryCommands().notebookCaption();
    };
    setup.noteFile = [paths = window.paths(),
                      keys = window.library().archive().keyRing()](const QString& noteId) -> NoteFile {
        return NoteFile(paths.storeFile(noteId), noteId, keys);
    };
    // An editor shows the picture of the tree its note comes from.
    setup.background = [&window](const QString& noteType) -> QPixmap {
        const NotePages& pages = window.notePages();
        return BackgroundCommands::editorBackground(noteType == QStringLiteral("02") ? *pages.diaryView
                                                                                     : *pages.notesView);
    };
    setup.settings = [&window]() -> EditorSettings {
        const MainWindowState& state = window.state();
        EditorSettings settings;
        settings.margins = state.textMargins;
        settings.lineSpacing = state.lineSpacing;
        settings.defaultFont = state.defaultFontInstalled ? state.defaultFont : QString();
        settings.defaultFontSize = state.defaultFontSize;
        return settings;
    };
    setup.showTreeOf = [&window](const QString& noteType) -> void {
        const QString page =
            noteType == QLatin1String("02") ? QStringLiteral("TabSheetRJ") : QStringLiteral("TabSheetBJ");
        window.clientArea().pages->setCurrentWidget(window.findChild<QWidget*>(page));
    };
    setup.resetMainCaption = [&window]() -> void {
        window.resetCaption();
    };
    setup.dialogs = &window.dialogs();
    setup.language = &language;
    area_ = std::make_unique<EditorArea>(std::move(setup));
    format_ = std::make_unique<FormatCommands>(
        *area_, FormatToolbar{window.findChild<QComboBox*>(QStringLiteral("cb_Font")),
                              window.findChild<QComboBox*>(QStringLiteral("cb_FontSize")),
                              {},
                              {}});
    clipboard_ = std::make_unique<ClipboardCommands>(*area_);

    EditorArea* area = area_.get();
    connect(&trees, &NoteTreeCommands::openNoteRequested, area,
            [area, &trees]() -> void { area->openNoteInEditor(trees.currentNote()); });
    connect(&trees, &NoteTreeCommands::noteRenamed, area, &EditorArea::renameNote);
    connect(&trees, &NoteTreeCommands::closeEditorsRequested, area, &EditorArea::closeNoteEditors);
    connect(&trees, &NoteTreeCommands::editModeChanged, area, &EditorArea::setEditable);
    connect(&window, &MainWindow::saveEditorRequested, area, [this](QMdiSubWindow* frame) -> void {
        if (NoteEditorWindow* editor = EditorArea::editorOf(frame))
            area_->saveNoteBody(*editor, window_.state().explicitSave);
    });
    const StatusArea& status = window.statusArea();
    connect(area, &EditorArea::bodySizeTextChanged, status.panels[3], &QLabel::setText);
    connect(area, &EditorArea::selectionTextChanged, status.panels[2], &QLabel::setText);
    connect(window.action(actions::ISaveDoc), &QAction::triggered, this, &EditorSide::saveNotes);
    connectToolBar();
}

EditorSide::~EditorSide() = default;

void EditorSide::connectToolBar() {
    auto* textColor = window_.findChild<ColorPickerButton*>(QStringLiteral("CS_Color"));
    auto* backColor = window_.findChild<ColorPickerButton*>(QStringLiteral("CS_BkColor"));
    FormatCommands* format = format_.get();
    connect(textColor, &ColorPickerButton::colorChanged, format, &FormatCommands::textColorChosen);
    connect(backColor, &ColorPickerButton::colorChanged, format, &FormatCommands::backColorChosen);
    connect(format, &FormatCommands::toolbarColorsChanged, textColor,
            [textColor, backColor](const QColor& text, const QColor& background) -> void {
                textColor->setColor(text);
                backColor->setColor(background);
            });
}

void EditorSide::saveNotes() {
    if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) {
        window_.saveAllEditors();
        return;
    }
    window_.state().explicitSave = true;
    area_->saveActive();
    window_.state().explicitSave = false;
}

} // namespace zk
