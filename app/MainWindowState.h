#pragma once

#include <QMargins>
#include <QString>

namespace zk {

// Small pieces of main-window state that several subsystems read and write. Each starts at its start value
// and is set by the subsystem named beside it.
struct MainWindowState {
    bool importMode = false;   // notes are being imported; AddNote takes whole note lines (import)
    int importRow = 0;         // index row for imported lines when no note is selected (import)
    QString openNotebookId;    // the notebook whose tree is shown (library)
    QString notebookPath;      // its notebook file (library)
    int notebookOrder = 0;     // 0 or 1 index order, 2 by caption, 3 by order number (library)
    int historyPosition = 0;   // 1-based position in the history of opened notes (bookmarks)
    bool explicitSave = false; // a save was asked for (Save command, closing the program) (editor)
    bool inTray = false;       // the window is minimised to the tray (frame)

    // Defaults for new editors and printing, read from the settings at the first show.
    QString defaultFont;
    bool defaultFontInstalled = false; // the font box holds the default font
    int defaultFontSize = 10;
    int lineSpacing = 130;                 // percent
    QMargins textMargins{5, 5, 5, 5};      // editor margins, pixels (left, top, right, bottom)
    QMargins printMargins{10, 10, 10, 10}; // printed page margins, millimetres
    bool printBackground = true;
};

} // namespace zk
