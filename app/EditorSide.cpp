/*
 * Builds the note editor area and the command objects around it from the main window's shared
 * actions, and wires them to the note trees, status labels and tool bar. The EditorArea is created
 * first from an EditorSetup of actions, texts and callbacks; FormatCommands, ClipboardCommands,
 * StructureCommands and HistoryCommands then all work on that one area. A NoteHistory is shared
 * between the note files the area opens, which keep versions in it, and HistoryCommands. The
 * callbacks read window state, text slots and the format colour at each call, so later changes
 * reach the editors.
 */
#include "app/EditorSide.h"

#include "app/ActionIcons.h"
#include "app/ActionNames.h"
#include "app/ActionSet.h"
#include "app/ColorPickerButton.h"
#include "app/MainWindowState.h"
#include "app/NotePages.h"
#include "app/SidePanel.h"
#include "app/StatusArea.h"
#include "app/TextSlots.h"
#include "app/ToolBars.h"
#include "common/AppPaths.h"
#include "common/SettingsFile.h"
#include "editor/window/ClipboardCommands.h"
#include "editor/window/EditorArea.h"
#include "editor/window/FormatCommands.h"
#include "editor/window/HistoryCommands.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/StructureCommands.h"
#include "store/LibraryWorkspace.h"
#include "store/NoteHistory.h"
#include "ui/looks/BackgroundCommands.h"
#include "ui/tree/NoteTreeCommands.h"
#include "ui/tree/NoteTreeView.h"

#include <QAction>
#include <QComboBox>
#include <QFontComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTabWidget>

namespace zk {

EditorSide::EditorSide(EditorSideSetup setup, QObject* parent)
    : QObject(parent), saveAllEditors_(std::move(setup.saveAllEditors)) {
    Q_ASSERT(setup.actions && setup.textSlots && setup.client && setup.notePages && setup.status &&
             setup.toolBar && setup.state && setup.paths && setup.library && setup.trees && setup.dialogs &&
             setup.language && setup.notebookCaption && setup.resetMainCaption && saveAllEditors_);
    const ActionSet& actionSet = *setup.actions;
    EditorSetup editors;
    editors.mdiArea = setup.client->mdiArea;
    editors.actions = {.oneWindowPerNote = actionSet[actions::BJWindowsM],
                       .editable = actionSet[actions::BJEdit],
                       .compact = actionSet[actions::BJShowXKu],
                       .askBeforeSaving = actionSet[actions::ShowSave],
                       .save = actionSet[actions::ISaveDoc]};
    // Several of these actions are handed out again below, ICOPY to ClipboardCommands and IBullet
    // to StructureCommands among them. Each is one QAction object, so its enabled state is one
    // state wherever it shows.
    editors.popupActions = {.copy = actionSet[actions::ICOPY],
                            .cut = actionSet[actions::ICUT],
                            .remove = actionSet[actions::IDELETE],
                            .paste = actionSet[actions::IPASTE],
                            .pastePlainText = actionSet[actions::IPASTEtxt],
                            .selectAll = actionSet[actions::ISELECTALL],
                            .find = actionSet[actions::IFIND],
                            .history = actionSet[actions::BJLiShi],
                            .link = actionSet[actions::BJLink],
                            .linkList = actionSet[actions::BJLinkList],
                            .bulletList = actionSet[actions::IBullet],
                            .numberedList = actionSet[actions::INumber],
                            .table = actionSet[actions::ITable],
                            .addRow = actionSet[actions::ITabRowAdd],
                            .removeRow = actionSet[actions::ITabRowDel],
                            .addColumn = actionSet[actions::ITabColAdd],
                            .removeColumn = actionSet[actions::ITabColDel]};
    // Turns a slot into a function that reads its text at each call, so a language change reaches
    // the editors without rebuilding the area.
    const auto slotText = [textSlots = setup.textSlots](TextSlot slot) -> std::function<QString()> {
        return [textSlots, slot]() -> QString {
            return textSlots->text(slot);
        };
    };
    editors.texts = {.notesPrefix = slotText(TextSlot::NotesPrefix),
                     .diaryPrefix = slotText(TextSlot::DiaryPrefix),
                     .sizeLabel = slotText(TextSlot::Size),
                     .hanLabel = slotText(TextSlot::Han),
                     .charLabel = slotText(TextSlot::Char)};
    editors.notebookCaption = std::move(setup.notebookCaption);
    // The key ring is read once, here, and shared by the history and by every note file the area
    // opens.
    const KeyRing keys = setup.library->archive().keyRing();
    history_ = std::make_shared<NoteHistory>(
        setup.paths->dataDir(), keys, NoteHistory::rulesFrom(SettingsFile(setup.paths->settingsPath())));
    editors.noteFile = [paths = *setup.paths, keys, history = history_](const QString& noteId) -> NoteFile {
        NoteFile file(paths.storeFile(noteId), noteId, keys);
        // Each file the area opens records its versions in the shared history under the tag
        // "edit".
        file.keepVersions(history, QStringLiteral("edit"));
        return file;
    };
    // An editor shows the picture of the tree its note comes from.
    editors.background = [pages = setup.notePages](const QString& noteType) -> QPixmap {
        // Note type "02" takes the diary tree's picture; any other type, an empty one included,
        // takes the notes tree's.
        return BackgroundCommands::editorBackground(noteType == QStringLiteral("02") ? *pages->diaryView
                                                                                     : *pages->notesView);
    };
    editors.settings = [state = setup.state]() -> EditorSettings {
        EditorSettings settings;
        settings.margins = state->textMargins;
        settings.lineSpacing = state->lineSpacing;
        // A default font that is not installed is passed on as an empty name.
        settings.defaultFont = state->defaultFontInstalled ? state->defaultFont : QString();
        settings.defaultFontSize = state->defaultFontSize;
        return settings;
    };
    editors.showTreeOf = [&client = *setup.client](const QString& noteType) -> void {
        // The same "02" rule picks the page: the diary page for "02", the notes page otherwise.
        client.pages->setCurrentWidget(noteType == QLatin1String("02") ? client.diaryPage : client.notesPage);
    };
    editors.resetMainCaption = std::move(setup.resetMainCaption);
    editors.chosenTextColor = [this]() -> QColor {
        // format_ is made only after the area, so until it exists the chosen text colour is black.
        return format_ ? format_->chosenTextColor : QColor(Qt::black);
    };
    editors.dialogs = setup.dialogs;
    editors.language = setup.language;
    area_ = std::make_unique<EditorArea>(std::move(editors));
    const FormatActions formatActions{.bold = actionSet[actions::IBOLD],
                                      .italic = actionSet[actions::IITALIC],
                                      .underline = actionSet[actions::IUNDERLINE],
                                      .alignLeft = actionSet[actions::ILEFT],
                                      .alignCenter = actionSet[actions::ICENTER],
                                      .alignRight = actionSet[actions::IRIGHT],
                                      .justify = actionSet[actions::IJustify],
                                      .indent = actionSet[actions::IINDENT],
                                      .outdent = actionSet[actions::IOUTDENT],
                                      .superscript = actionSet[actions::IUPB],
                                      .subscript = actionSet[actions::IDowB],
                                      .normalStyle = actionSet[actions::IDLEeter],
                                      .unlink = actionSet[actions::IUNLINK],
                                      .font = actionSet[actions::IFONT],
                                      .lineColor = actionSet[actions::ILineColor],
                                      .removeLineColor = actionSet[actions::ILineColorMov],
                                      .horizontalLine = actionSet[actions::IILINE],
                                      .pageBreak = actionSet[actions::IPageBreak],
                                      .removePageBreak = actionSet[actions::IOutPageBreak]};
    format_ = std::make_unique<FormatCommands>(
        *area_, formatActions, FormatToolbar{setup.toolBar->fontBox, setup.toolBar->sizeBox, {}, {}});
    const ClipboardActions clipboardActions{.copy = actionSet[actions::ICOPY],
                                            .cut = actionSet[actions::ICUT],
                                            .paste = actionSet[actions::IPASTE],
                                            .pastePlainText = actionSet[actions::IPASTEtxt],
                                            .remove = actionSet[actions::IDELETE],
                                            .selectAll = actionSet[actions::ISELECTALL],
                                            .undo = actionSet[actions::IUNDO],
                                            .redo = actionSet[actions::IREDO]};
    clipboard_ = std::make_unique<ClipboardCommands>(*area_, clipboardActions);
    structure_ = std::make_unique<StructureCommands>(
        *area_, StructureActions{.bulletList = actionSet[actions::IBullet],
                                 .numberedList = actionSet[actions::INumber],
                                 .insertTable = actionSet[actions::ITable],
                                 .addRow = actionSet[actions::ITabRowAdd],
                                 .removeRow = actionSet[actions::ITabRowDel],
                                 .addColumn = actionSet[actions::ITabColAdd],
                                 .removeColumn = actionSet[actions::ITabColDel]});

    EditorArea* area = area_.get();
    historyCommands_ = std::make_unique<HistoryCommands>(*area, history_);
    QAction* showHistory = actionSet[actions::BJLiShi];
    // History stays disabled until the area reports an active editor, and it turns off again when
    // the active editor becomes null.
    showHistory->setEnabled(false);
    connect(showHistory, &QAction::triggered, historyCommands_.get(), &HistoryCommands::showActiveHistory);
    connect(area, &EditorArea::editorActivated, showHistory,
            [showHistory](const NoteEditorWindow* editor) -> void {
                showHistory->setEnabled(editor != nullptr);
            });
    NoteTreeCommands* trees = setup.trees;
    // Connections whose context is the area end when the area is destroyed, so the lambdas that
    // capture this pointer do not outlive it.
    connect(trees, &NoteTreeCommands::openNoteRequested, area,
            [area, trees]() -> void { area->openNoteInEditor(trees->currentNote()); });
    connect(trees, &NoteTreeCommands::noteRenamed, area, &EditorArea::renameNote);
    connect(trees, &NoteTreeCommands::closeEditorsRequested, area, &EditorArea::closeNoteEditors);
    connect(trees, &NoteTreeCommands::editModeChanged, area, &EditorArea::setEditable);
    const StatusArea& status = *setup.status;
    // The area's size and selection texts go straight to their status labels.
    connect(area, &EditorArea::bodySizeTextChanged, status.bodySize, &QLabel::setText);
    connect(area, &EditorArea::selectionTextChanged, status.selection, &QLabel::setText);
    // ISaveDoc goes through saveNotes so that the Shift check applies.
    connect(actionSet[actions::ISaveDoc], &QAction::triggered, this, &EditorSide::saveNotes);
    QAction* editSwitch = actionSet[actions::BJEdit];
    const auto showEditState = [editSwitch]() -> void {
        editSwitch->setIcon(editSwitchIcon(editSwitch->isChecked()));
    };
    // Called once so that the icon matches the switch's initial checked state before any toggle.
    showEditState();
    connect(editSwitch, &QAction::toggled, this, showEditState);
    connectToolBar(*setup.toolBar);
}

EditorSide::~EditorSide() = default;

void EditorSide::connectToolBar(const ToolBarControls& toolBar) {
    ColorPickerButton* textColor = toolBar.textColor;
    ColorPickerButton* backColor = toolBar.backColor;
    FormatCommands* format = format_.get();
    // A colour picked on a button goes to the format commands as the new text or background
    // colour.
    connect(textColor, &ColorPickerButton::colorChanged, format, &FormatCommands::textColorChosen);
    connect(backColor, &ColorPickerButton::colorChanged, format, &FormatCommands::backColorChosen);
    // Mirroring uses setColor, which emits no colorChanged, so updating the buttons does not feed
    // back into textColorChosen or backColorChosen.
    connect(format, &FormatCommands::toolbarColorsChanged, textColor,
            [textColor, backColor](const QColor& text, const QColor& background) -> void {
                textColor->setColor(text);
                backColor->setColor(background);
            });
}

void EditorSide::saveNotes() {
    // With Shift held, the window's save-all callback runs instead of saving only the active
    // editor.
    if (QGuiApplication::keyboardModifiers() & Qt::ShiftModifier) {
        saveAllEditors_();
        return;
    }
    area_->saveActive();
}

void EditorSide::saveEditorWindow(QMdiSubWindow* frame, bool explicitSave) {
    // A frame that holds no note editor is ignored; explicitSave is passed on unchanged.
    if (NoteEditorWindow* editor = EditorArea::editorOf(frame))
        area_->saveNoteBody(*editor, explicitSave);
}

} // namespace zk
