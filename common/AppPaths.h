#pragma once

#include <QString>

namespace zk {

// The fixed layout of the program folder. Every path is the program folder plus a fixed relative path, so a
// copied folder keeps working. All paths end without a separator except the folder getters, which end with
// "/".
class AppPaths {
public:
    // `programDir` is the folder holding the note program (or the folder given to the command-line tool).
    explicit AppPaths(QString programDir);

    QString programDir() const;    // ends with "/"
    QString dataDir() const;       // ZelkorDate/
    QString languageDir() const;   // Language/
    QString systemDir() const;     // Language/ZelkorSystem/
    QString backgroundDir() const; // Language/Background/

    QString libraryPath() const;  // ZelkorDate/526914691112923008.SKK
    QString bookmarkPath() const; // ZelkorDate/516515621112912001.SKK
    QString diaryPath() const;    // ZelkorDate/422334121157808002.SKK
    QString settingsPath() const; // Language/ZelkorSystem/SetWindows.SEK
    QString wordListPath() const; // Language/ZelkorSystem/WDList/WDls.sek

    // The file of a notebook or note: data folder + id + ".SKK".
    QString storeFile(const QString& id) const;

private:
    QString dir_;
};

} // namespace zk
