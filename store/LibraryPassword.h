#pragma once

#include "base/Result.h"
#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "store/LibraryArchive.h"

#include <QString>

namespace zk {

// The library password: a start-up lock kept as "SET"/"MPS" in the library index, and the key that wraps the
// library's data key ("SET"/"DK"), which seals the passwords of the note files. The check value is Argon2id
// (salted, slow to guess); the password itself is never stored in any form that gives it back. Setting,
// changing or removing the password wraps the data key anew and touches no note file, except that notes of a
// library older than the data key are sealed with it the first time a password is set. Prompts and notices
// come from the language file, section "Mess", and are asked through `dialogs`.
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

    // Whether the index holds a check value or a data key wrapped by a password.
    Result<bool> isSet() const;
    // The start-up question "psr", asked only when a password is set; the answer is compared as typed and
    // unlocks the data key. A right answer whose key does not open (a changed index) is an error.
    Result<StartupCheck> startupCheck() const;
    // The command that sets, changes or removes the password: "psOld" (when one is set), "psNew", "psNewRep".
    Result<Change> changePassword() const;

    // Without prompts, for the command-line tool: whether `answer` opens the library (true when none is set;
    // a right answer unlocks the data key), and storing a new password (after cleaning; an empty one removes
    // it), which needs the data key unlocked first when a password is set. Returns whether one is set now.
    Result<bool> verify(const QString& answer) const;
    Result<bool> store(const QString& newPassword) const;

    // Line breaks removed, "[" and "]" turned into "(" and ")", blanks trimmed at both ends.
    static QString cleanPassword(const QString& typed);
    // The stored check value of `password`, and whether a check value accepts `answer`.
    static Result<QString> checkValue(const QString& password);
    static bool matches(const QString& checkValue, const QString& answer);

private:
    QString text(const char* key) const;
    // Whether `answer` is the password of `index`; when it is, the data key is unlocked (and made, for a
    // library older than it). Errors: a data key that the right password does not open.
    Result<bool> unlock(IniDocument& index, const QString& answer) const;
    // Seals with the data key the notes still scrambled the old way, once per library (marked "DKS").
    Status sealOldNotes(IniDocument& index) const;

    const LibraryArchive& library_;
    const LanguageText& language_;
    Dialogs& dialogs_;
};

} // namespace zk
