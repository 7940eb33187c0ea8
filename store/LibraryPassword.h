#pragma once

#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "common/Result.h"
#include "store/LibraryArchive.h"

#include <QString>

namespace zk {

// The library password: a start-up lock kept as "SET"/"MPS" in the library index. The stored value is an
// Argon2id check value (salted, slow to guess); the password itself is never stored in any form that gives it
// back. Prompts and notices come from the language file, section "Mess", and are asked through `dialogs`.
class LibraryPassword {
public:
    enum class StartupCheck {
        NoPassword, // nothing was asked
        Unlocked,   // the right password was typed
        Refused,    // empty, cancelled or wrong: the program must end without a notice
    };
    enum class Change {
        Cancelled, // a prompt was cancelled or the old password left empty: nothing changed
        WrongOld,  // "psErr" was shown: nothing changed
        Mismatch,  // "psRepErr" was shown: nothing changed
        Set,       // a password is now set
        Removed,   // no password is set now ("psDel" was shown)
    };

    LibraryPassword(const LibraryArchive& library, const LanguageText& language, Dialogs& dialogs);

    // Whether the index holds a check value.
    Result<bool> isSet() const;
    // The start-up question "psr", asked only when a password is set; the answer is compared as typed.
    Result<StartupCheck> startupCheck() const;
    // The command that sets, changes or removes the password: "psOld" (when one is set), "psNew", "psNewRep".
    Result<Change> setPS() const;

    // Without prompts, for the command-line tool: whether `answer` opens the library (true when none is set),
    // and storing a new password (after cleaning; an empty one removes it). Returns whether one is set now.
    Result<bool> verify(const QString& answer) const;
    Result<bool> store(const QString& newPassword) const;

    // Line breaks removed, "[" and "]" turned into "(" and ")", blanks trimmed at both ends.
    static QString cleanPassword(const QString& typed);
    // The stored check value of `password`, and whether a check value accepts `answer`.
    static Result<QString> checkValue(const QString& password);
    static bool matches(const QString& checkValue, const QString& answer);

private:
    QString text(const char* key) const;

    const LibraryArchive& library_;
    const LanguageText& language_;
    Dialogs& dialogs_;
};

} // namespace zk
