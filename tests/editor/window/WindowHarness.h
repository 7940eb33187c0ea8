#pragma once

#include "../EditorFixture.h"
#include "app/ActionNames.h"
#include "app/ActionSet.h"
#include "editor/window/ClipboardCommands.h"
#include "editor/window/EditorArea.h"
#include "editor/window/FormatCommands.h"
#include "editor/window/StructureCommands.h"
#include "ui/ScriptedDialogs.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QMdiArea>
#include <QPixmap>
#include <QWidget>
#include <memory>

namespace zk::test {

// A main window stand-in: the MDI area, the designed commands, the formatting boxes and scripted dialogs.
struct Harness {
    QWidget window;
    QMdiArea* mdi = nullptr;
    QLineEdit* searchBox = nullptr;
    QComboBox* fontBox = nullptr;
    QComboBox* sizeBox = nullptr;
    ActionSet actionSet{&window};
    ScriptedDialogs dialogs;
    test::NoteFolder folder;
    std::unique_ptr<EditorArea> area;
    std::unique_ptr<FormatCommands> format;
    std::unique_ptr<ClipboardCommands> clipboard;
    std::unique_ptr<StructureCommands> structure;
    // What the table size dialog answers: columns as width, rows as height; nothing is a cancel.
    std::optional<QSize> tableSize = QSize(3, 2);
    EditorSettings settings;             // what the editors are given as preferences
    QHash<QString, QPixmap> backgrounds; // tree pictures by note type
    QString sizeText;
    QString selectionText;
    int mainCaptionResets = 0; // how often the main window's caption was set again

    Harness();

    QAction* action(ActionName name) const { return actionSet[name]; }
    void setChecked(ActionName name, bool on) const { action(name)->setChecked(on); }
    // Opens a note as the note tree does and gives the active editor window.
    NoteEditorWindow* open(const QString& id, const QString& caption = QStringLiteral("Note"),
                           const QString& type = QStringLiteral("01"));
    QString file(const QString& id) const { return folder.noteFile(id); }
};

void type(NoteEditorWindow& window, const QString& text);
void select(NoteEditorWindow& window, int from, int to);

} // namespace zk::test
