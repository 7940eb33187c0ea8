#pragma once

#include "base/Result.h"
#include "cli/Console.h"
#include "cli/ExitStatus.h"
#include "common/AppPaths.h"
#include "common/LanguageText.h"
#include "store/LibraryArchive.h"
#include "store/LibraryPassword.h"
#include "store/Scrambler.h"

#include <QString>

namespace zk::cli {

// What every command works with: the program folder, its library and its language file.
class Session {
public:
    Session(const QString& programDir, Console& console);

    const AppPaths& paths() const { return paths_; }
    const Scrambler& scrambler() const { return scrambler_; }
    const LibraryArchive& library() const { return library_; }
    const LanguageText& language() const { return language_; }
    Console& console() { return console_; }

    // When a library password is set, takes it from ZELKOR_PASSWORD or the first line of standard input and
    // checks it; a re-key that was cut short is finished when `pending` says so (the command holds the
    // library's writer lock). Returns false, with the reason shown, when the library cannot be read or the
    // password is missing or wrong.
    bool unlock(LibraryPassword::Pending pending);

    // Progress of a re-key on standard error: at the start, every tenth and the end.
    RekeyProgress rekeyProgress();
    // Each note file a re-key had to leave under its previous key, as a warning.
    void warnUnsealed(const QList<Error>& left);

    // The notebook a command works on: `requested` when given (it must be listed in the library), otherwise
    // the first notebook of the library index.
    Result<QString> notebookId(const QString& requested) const;

private:
    AppPaths paths_;
    Scrambler scrambler_;
    LibraryArchive library_;
    LanguageText language_;
    Console& console_;
};

} // namespace zk::cli
