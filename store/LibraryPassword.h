#pragma once

#include "base/Result.h"
#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "store/LibraryArchive.h"
#include "store/LibraryRekey.h"

#include <QList>
#include <QString>

namespace zk {

// The library password: a start-up lock kept as "SET"/"MPS" in the library index, and the key that wraps the
// library's data key ("SET"/"DK"), which seals the passwords of the note files. The check value is Argon2id
// (salted, slow to guess); the password itself is never stored in any form that gives it back. The first
// password re-keys the library (store/LibraryRekey.h), and so does a change when asked to; otherwise changing
// or removing the password wraps the data key anew and touches no note file. A re-key cut short is finished
// when the password is next given. Prompts and notices come from the language file, section "Mess", and are
// asked through `dialogs`.
class LibraryPassword {
public:
    enum class StartupCheck {
        NoPassword, // nothing was asked
        Unlocked,   // the right password was typed
        Refused,    // empty or cancelled: the program must end without a notice
        Wrong,      // wrong three times, each said with "psErr": the program must end with a failure
    };
    // What unlocking does with a re-key that was cut short: finish it (a writer of the library), or leave it
    // (a reader, which must not write; the notes still open with the retiring key).
    enum class Pending { Finish, Leave };
    // Whether storing a password re-keys the library: always, or only when it is the first password.
    enum class Rekey { WhenFirst, Always };
    // How many wrong answers the start-up question takes before the program ends.
    static constexpr int kStartupAttempts = 3;
    enum class Change {
        Cancelled, // a prompt was cancelled or the old password left empty: nothing changed
        WrongOld,  // "psErr" was shown: nothing changed
        Mismatch,  // "psRepErr" was shown: nothing changed
        Set,       // a password is now set
        Removed,   // no password is set now ("psDel" was shown)
    };

    // `progress` is told how a re-key goes, when one runs.
    LibraryPassword(const LibraryArchive& library, const LanguageText& language, Dialogs& dialogs,
                    RekeyProgress progress = {});

    // Whether the index holds a check value or a data key wrapped by a password.
    Result<bool> isSet() const;
    // The start-up question "psr", asked only when a password is set, again after each wrong answer up to
    // kStartupAttempts; the answer is compared as typed and unlocks the data key. A right answer whose key
    // does not open (a changed index) is an error.
    Result<StartupCheck> startupCheck() const;
    // The command that sets, changes or removes the password: "psOld" (when one is set), "psNew", "psNewRep",
    // and for a change "psRekey" (yes re-keys).
    Result<Change> changePassword() const;

    // Without prompts, for the command-line tool: whether `answer` opens the library (true when none is set;
    // a right answer unlocks the data key), and storing a new password (after cleaning; an empty one removes
    // it), which needs the data key unlocked first when a password is set. Returns whether one is set now.
    Result<bool> verify(const QString& answer, Pending pending = Pending::Finish) const;
    Result<bool> store(const QString& newPassword, Rekey rekeyChoice = Rekey::WhenFirst) const;

    // The note files the last re-key could not re-seal (damaged, or copied in from another library), each
    // named; they keep the key that opened them, and the re-key is taken up again at the next unlock.
    const QList<Error>& notesLeftUnsealed() const { return leftUnsealed_; }

    // Line breaks removed, "[" and "]" turned into "(" and ")", blanks trimmed at both ends.
    static QString cleanPassword(const QString& typed);
    // The stored check value of `password`, and whether a check value accepts `answer`.
    static Result<QString> checkValue(const QString& password);
    static bool matches(const QString& checkValue, const QString& answer);

private:
    QString text(const char* key) const;
    // Whether `answer` is the password of `index`; when it is, the data key is unlocked (and made, for a
    // library older than it). Errors: a data key that the right password does not open.
    Result<bool> unlock(IniDocument& index, const QString& answer, Pending pending) const;
    // Encrypts anew the notes not yet under the current key when a re-key is pending (no "DKS" mark): one cut
    // short, or a library older than its data key.
    Status finishRekey(IniDocument& index) const;

    const LibraryArchive& library_;
    const LanguageText& language_;
    Dialogs& dialogs_;
    RekeyProgress progress_;
    mutable QList<Error> leftUnsealed_;
};

} // namespace zk
