#pragma once

#include "base/Result.h"
#include "common/SettingsFile.h"

#include <QDateTime>
#include <QString>

namespace zk {

class IniDocument;

// Every preference the note program keeps in its settings file, typed, with its default. Read whole once at
// the first show; each change is written at once through the writers below, which know how each key is
// stored.
struct AppSettings {
    // Booleans. Some keys store off as "0", others by deleting the key; both read back the same way.
    enum class Flag {
        NotesEditable,     // SYS/EditM, notes editable (default on), "1"/"0"
        SmallLibraryShown, // SYS/TM, "1"/"0"
        MultipleWindows,   // SYS/WindowM, editor window mode, "1"/"0"
        PlainFrame,        // JM/AcerC, frame without extended borders, "1" or deleted
        LibraryEnlarged,   // JM/GKMax, "1"/"0"
        LibraryShown,      // JM/GKshow, "1"/"0"
        AskBeforeSaving,   // SET/ShowSave, ask before saving a changed note, "1" or deleted
        StayOnTop,         // SET/OnTop, main window stays on top, "1" or deleted
        SearchBodies,      // SET/SSTxt, the search page also searches note bodies (default on), "1"/"0"
        DiaryShown,        // SET/RJshow, the diary page is shown (default on), "1"/"0"
        WelcomeGiven,      // SYS/Hello, the welcome note was written once, "1"/"0"
    };
    // Integers, written as decimal text.
    enum class Number {
        LookId,             // JM/ID, interface look 0 to 4
        EditorMarginLeft,   // SET/TxtMML, editor margins in pixels
        EditorMarginRight,  // SET/TxtMMR
        EditorMarginTop,    // SET/TxtMMT
        EditorMarginBottom, // SET/TxtMMB
        LineSpacing,        // SET/LineSpac, line spacing in percent
        PrintMarginLeft,    // SET/PvMML, printed page margins in millimetres
        PrintMarginRight,   // SET/PvMMR
        PrintMarginTop,     // SET/PvMMT
        PrintMarginBottom,  // SET/PvMMB
        PrintBackground,    // SET/PvTouM, 1: print the background picture
        DefaultFontSize,    // SET/MoRnFonSize, default font size in points
    };

    bool notesEditable = true;
    bool smallLibraryShown = false;
    bool multipleWindows = false;
    int lookId = 1;
    bool plainFrame = false;
    QString treeBackground; // JM/BJrj; default: the background folder + "bj.jpg"
    QString noteBackground; // JM/BJ, default background picture of notes
    bool libraryEnlarged = false;
    bool libraryShown = false;
    bool askBeforeSaving = false;
    bool stayOnTop = false; // only a stored 1 counts
    bool searchBodies = true;
    bool diaryShown = true;
    bool welcomeGiven = false;
    // A page margin that leaves the text room to breathe, and a size that reads without leaning in.
    int editorMarginLeft = 24;
    int editorMarginRight = 24;
    int editorMarginTop = 16;
    int editorMarginBottom = 16;
    int lineSpacing = 130;
    int printMarginLeft = 10;
    int printMarginRight = 10;
    int printMarginTop = 10;
    int printMarginBottom = 10;
    int printBackground = 1;
    QString defaultFont = QStringLiteral("宋体"); // the window layer maps it to an installed font
    int defaultFontSize = 12;
    QString imageEditor; // SET/ImgEdit, the program "edit picture" runs; empty: the first known one installed
    QDateTime lastUpdateCheck; // SET/VERD; the time of reading when missing or unreadable
    bool lastUpdateCheckStored = false;

    // Reads the whole file once; anything missing, unreadable or not a number keeps its default.
    // `backgroundDir` (ending with "/") gives the default tree background; when empty it is the background
    // folder of the program folder that holds the settings file.
    static AppSettings readAll(const SettingsFile& file, const QString& backgroundDir = {});
    static AppSettings fromDocument(const IniDocument& doc, const QString& backgroundDir);

    bool flag(Flag f) const;
    int number(Number n) const;
    // True when the weekly update check is due at `now`: never checked, checked exactly now, or at least
    // seven days away in either direction (a clock set back counts too).
    bool updateCheckDue(const QDateTime& now) const;

    static Status writeFlag(const SettingsFile& file, Flag f, bool on);
    static Status writeNumber(const SettingsFile& file, Number n, int value);
    static Status writeDefaultFont(const SettingsFile& file, const QString& family);
    static Status writeTreeBackground(const SettingsFile& file, const QString& picture);
    // The default note background when `notebookId` is empty, else that notebook's own.
    static Status writeNoteBackground(const SettingsFile& file, const QString& notebookId,
                                      const QString& picture);
    static Status removeNoteBackground(const SettingsFile& file, const QString& notebookId);
    // The picture behind a notebook's tree and notes: its own, else the default note background, else empty
    // (the caller then shows the background folder's "bj.jpg").
    static QString notebookBackground(const SettingsFile& file, const QString& notebookId);
    // SET/Gpx: modes 2 (by caption) and 3 (by order number) are stored; any other mode means index order and
    // deletes the key. The program never reads it back.
    static Status writeNotebookOrder(const SettingsFile& file, int mode);
    static Status writeLastUpdateCheck(const SettingsFile& file, const QDateTime& when);

    // The stored form of SET/VERD: "yyyy-M-d HH:mm:ss", e.g. "2012-3-5 14:05:09".
    static QString formatDateTime(const QDateTime& when);
    // Also accepts single-digit hours, minutes and seconds and "/" as date separator; invalid when
    // unreadable.
    static QDateTime parseDateTime(const QString& text);
};

} // namespace zk
