#pragma once

#include "base/Result.h"

#include <QString>

namespace zk {

// The language files the suite ships; the program picks one from the user's language.
enum class LanguageFile { Simplified, Traditional, English };

// "GB", "BG5" or "EN": the suffix of the language file ("Language/ZelkorNoteBook_GB.SEK") and of the
// read-me file ("Readme GB.txt").
QString languageSuffix(LanguageFile file);

// The language file for a locale name in POSIX ("zh_TW.UTF-8") or BCP 47 ("zh-Hant-HK") form: Simplified
// for Chinese written in simplified characters (mainland, Singapore, "Hans"), Traditional for Taiwan, Hong
// Kong, Macao and "Hant", English for every other language and for names that do not parse.
LanguageFile languageFileForLocale(const QString& localeName);

// How a wallpaper picture fills the desktop.
enum class WallpaperStyle { Centred, Tiled, Stretched };

// Result codes of openWithShell, chosen so that "above 32 means success" holds as callers expect.
inline constexpr int ShellFileNotFound = 2;
inline constexpr int ShellStartFailed = 5;
inline constexpr int ShellNoAssociation = 31;
inline constexpr int ShellOk = 42;

// Everything the suite needs from the operating system beyond Qt. Callers hold a Platform& (usually
// systemPlatform()); tests hand in a FakePlatform so that no test touches the real desktop.
class Platform {
public:
    virtual ~Platform() = default;

    // The language file that suits the user's interface language.
    virtual LanguageFile systemLanguage() const = 0;

    // Opens a file, folder or URL the way the desktop would on a double click. An executable file is started
    // directly with `parameters` split like a command line; anything else goes to the desktop's default
    // application (parameters are then ignored). Never waits for the started program.
    // Returns ShellOk when something was started, ShellFileNotFound when the file does not exist,
    // ShellNoAssociation when no application is registered for it (the caller tells the user), and
    // ShellStartFailed when starting failed.
    virtual int openWithShell(const QString& file, const QString& parameters) = 0;

    // Ends (SIGKILL) the first of the user's own processes, in ascending process id order, whose program
    // file name equals `name` without regard to letter case; never the calling process. Returns whether a
    // process was ended.
    virtual bool killProcessByName(const QString& name) = 0;

    // Whether the desktop starts `program` with the argument "1" when the user logs in.
    virtual bool startsWithSystem(const QString& program) const = 0;
    // Adds or removes that log-in entry. Fails with the entry's path when it cannot be written or removed.
    virtual Status setStartWithSystem(const QString& program, bool on) = 0;

    // Makes `picture` the desktop wallpaper through the desktop's own setting. Fails with a message naming
    // the picture when it does not exist, when the desktop offers no setting the program knows, or when the
    // desktop refused the change.
    virtual Status setDesktopWallpaper(const QString& picture, WallpaperStyle style) = 0;

    // The program file of the process at the other end of a connected local socket; empty when the system
    // does not tell.
    virtual QString peerProgram(qintptr socketDescriptor) const = 0;

    // A folder private to the user for locks and sockets; created when missing.
    virtual QString runtimeFolder() const = 0;
    // A text that tells this user's instances apart from other users' (the numeric user id).
    virtual QString userId() const = 0;
};

// The implementation for the system the suite runs on.
Platform& systemPlatform();

} // namespace zk
