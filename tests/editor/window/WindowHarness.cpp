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
    setup.action = [this](const QString& name) -> QAction* {
        return actions.find(name);
    };
    setup.textSlot = [](const QString& slot) -> QString {
        return QStringLiteral("<%1>").arg(slot);
    };
    setup.notebookCaption = []() -> QString {
        return QStringLiteral("Book");
    };
    setup.noteFile = [this](const QString& id) -> NoteFile {
        return NoteFile(folder.noteFile(id), id, folder.keys());
    };
    setup.settings = [this]() -> EditorSettings {
        return settings;
    };
    setup.background = [this](const QString& noteType) -> QPixmap {
        return backgrounds.value(noteType);
    };
    setup.dialogs = &dialogs;
    area = std::make_unique<EditorArea>(setup);
    format = std::make_unique<FormatCommands>(*area, FormatToolbar{fontBox, sizeBox, {}, {}});
    clipboard = std::make_unique<ClipboardCommands>(*area);
    QObject::connect(area.get(), &EditorArea::bodySizeTextChanged, &window,
                     [this](const QString& text) -> void { sizeText = text; });
    QObject::connect(area.get(), &EditorArea::selectionTextChanged, &window,
                     [this](const QString& text) -> void { selectionText = text; });
    window.show();
    QApplication::setActiveWindow(&window);
}

NoteEditorWindow* Harness::open(const QString& id, const QString& caption, const QString& type) {
    NodeRecord record;
    record.id = id;
    record.caption = caption;
    record.type = type;
    record.notebookId = QStringLiteral("400000201201010001");
    area->openNoteInEditor(record);
    return area->activeEditor();
}

void type(NoteEditorWindow& window, const QString& text) {
    window.editor()->textCursor().insertText(text);
}

void select(NoteEditorWindow& window, int from, int to) {
    QTextCursor cursor = window.editor()->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    window.editor()->setTextCursor(cursor);
}

} // namespace zk::test
