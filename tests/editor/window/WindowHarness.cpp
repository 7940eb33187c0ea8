#include "WindowHarness.h"

#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"

#include <QAction>
#include <QApplication>
#include <QTextCursor>
#include <QVBoxLayout>

namespace zk::test {

Harness::Harness() {
    auto* layout = new QVBoxLayout(&window);
    searchBox = new QLineEdit(&window);
    fontBox = new QComboBox(&window);
    fontBox->addItems(
        {QStringLiteral("Arial"), QStringLiteral("Courier New"), QStringLiteral("WenQuanYi Micro Hei")});
    sizeBox = new QComboBox(&window);
    sizeBox->setEditable(true);
    sizeBox->addItems({QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("20")});
    mdi = new QMdiArea(&window);
    layout->addWidget(searchBox);
    layout->addWidget(fontBox);
    layout->addWidget(sizeBox);
    layout->addWidget(mdi);
    window.resize(900, 700);

    EditorSetup setup;
    setup.mdiArea = mdi;
    // Actions come from the one ActionSet, so the popup menu and the command objects further down
    // share the same QAction objects and the same checked and enabled state.
    setup.actions = {.oneWindowPerNote = action(actions::BJWindowsM),
                     .editable = action(actions::BJEdit),
                     .compact = action(actions::BJShowXKu),
                     .askBeforeSaving = action(actions::ShowSave),
                     .save = action(actions::ISaveDoc)};
    setup.popupActions = {.copy = action(actions::ICOPY),
                          .cut = action(actions::ICUT),
                          .remove = action(actions::IDELETE),
                          .paste = action(actions::IPASTE),
                          .pastePlainText = action(actions::IPASTEtxt),
                          .selectAll = action(actions::ISELECTALL),
                          .find = action(actions::IFIND),
                          .history = action(actions::BJLiShi),
                          .link = action(actions::BJLink),
                          .linkList = action(actions::BJLinkList),
                          .bulletList = action(actions::IBullet),
                          .numberedList = action(actions::INumber),
                          .table = action(actions::ITable),
                          .addRow = action(actions::ITabRowAdd),
                          .removeRow = action(actions::ITabRowDel),
                          .addColumn = action(actions::ITabColAdd),
                          .removeColumn = action(actions::ITabColDel)};
    // Each slot shows its object name, so the tests see which slot a text came from.
    const auto slot = [](const char* name) -> std::function<QString()> {
        // The lambda keeps the pointer to a string literal, which lives for the whole program.
        return [name]() -> QString {
            return QStringLiteral("<%1>").arg(QLatin1String(name));
        };
    };
    setup.texts = {.notesPrefix = slot("BJqz"),
                   .diaryPrefix = slot("RJqz"),
                   .sizeLabel = slot("Size"),
                   .hanLabel = slot("Han"),
                   .charLabel = slot("Char")};
    setup.notebookCaption = []() -> QString {
        return QStringLiteral("Book");
    };
    // Each call builds a NoteFile for the id from the test folder and its keys.
    setup.noteFile = [this](const QString& id) -> NoteFile {
        return NoteFile(folder.noteFile(id), id, folder.keys());
    };
    // Returns a copy of settings on every call, so a change to h.settings takes effect at the next
    // call.
    setup.settings = [this]() -> EditorSettings {
        return settings;
    };
    // QHash::value gives a null QPixmap for a note type with no entry.
    setup.background = [this](const QString& noteType) -> QPixmap {
        return backgrounds.value(noteType);
    };
    setup.resetMainCaption = [this]() -> void {
        ++mainCaptionResets;
    };
    // dialogs is declared before area, so it is destroyed after the area that points to it.
    setup.dialogs = &dialogs;
    area = std::make_unique<EditorArea>(setup);
    const FormatActions formatActions{.bold = action(actions::IBOLD),
                                      .italic = action(actions::IITALIC),
                                      .underline = action(actions::IUNDERLINE),
                                      .alignLeft = action(actions::ILEFT),
                                      .alignCenter = action(actions::ICENTER),
                                      .alignRight = action(actions::IRIGHT),
                                      .justify = action(actions::IJustify),
                                      .indent = action(actions::IINDENT),
                                      .outdent = action(actions::IOUTDENT),
                                      .superscript = action(actions::IUPB),
                                      .subscript = action(actions::IDowB),
                                      .normalStyle = action(actions::IDLEeter),
                                      .unlink = action(actions::IUNLINK),
                                      .font = action(actions::IFONT),
                                      .lineColor = action(actions::ILineColor),
                                      .removeLineColor = action(actions::ILineColorMov),
                                      .horizontalLine = action(actions::IILINE),
                                      .pageBreak = action(actions::IPageBreak),
                                      .removePageBreak = action(actions::IOutPageBreak)};
    // Structure commands are also built on *area, after it exists.
    format = std::make_unique<FormatCommands>(*area, formatActions, FormatToolbar{fontBox, sizeBox, {}, {}});
    const ClipboardActions clipboardActions{.copy = action(actions::ICOPY),
                                            .cut = action(actions::ICUT),
                                            .paste = action(actions::IPASTE),
                                            .pastePlainText = action(actions::IPASTEtxt),
                                            .remove = action(actions::IDELETE),
                                            .selectAll = action(actions::ISELECTALL),
                                            .undo = action(actions::IUNDO),
                                            .redo = action(actions::IREDO)};
    clipboard = std::make_unique<ClipboardCommands>(*area, clipboardActions);
    const StructureActions structureActions{.bulletList = action(actions::IBullet),
                                            .numberedList = action(actions::INumber),
                                            .insertTable = action(actions::ITable),
                                            .addRow = action(actions::ITabRowAdd),
                                            .removeRow = action(actions::ITabRowDel),
                                            .addColumn = action(actions::ITabColAdd),
                                            .removeColumn = action(actions::ITabColDel)};
    // tableSize is read each time the size dialog would be asked; an empty optional stands for a
    // cancel.
    structure = std::make_unique<StructureCommands>(*area, structureActions,
                                                    [this]() -> std::optional<QSize> { return tableSize; });
    // The window is the context object, so these connections go when the window is destroyed.
    QObject::connect(area.get(), &EditorArea::bodySizeTextChanged, &window,
                     [this](const QString& text) -> void { sizeText = text; });
    QObject::connect(area.get(), &EditorArea::selectionTextChanged, &window,
                     [this](const QString& text) -> void { selectionText = text; });
    // The window is shown and made active in the constructor, before any test types into an editor
    // or sends keys.
    window.show();
    QApplication::setActiveWindow(&window);
}

// Builds a record with the given id, caption and type in a fixed notebook, opens it as the note
// tree would, and hands back whatever editor is then active.
NoteEditorWindow* Harness::open(const QString& id, const QString& caption, const QString& type) {
    NodeRecord record;
    record.id = id;
    record.caption = caption;
    record.type = type;
    record.notebookId = QStringLiteral("400000201201010001");
    area->openNoteInEditor(record);
    return area->activeEditor();
}

// Inserts at the current caret and replaces any selection; each "\n" starts a new paragraph.
void type(NoteEditorWindow& window, const QString& text) {
    window.editor()->textCursor().insertText(text);
}

// from is the anchor and to the caret, so from > to gives a backward selection; both are document
// positions.
void select(NoteEditorWindow& window, int from, int to) {
    QTextCursor cursor = window.editor()->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    window.editor()->setTextCursor(cursor);
}

} // namespace zk::test
