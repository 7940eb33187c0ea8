#pragma once

#include "base/Result.h"
#include "common/AppPaths.h"
#include "common/Dialogs.h"
#include "editor/Body.h"
#include "store/LibraryArchive.h"
#include "store/LibraryPassword.h"
#include "tests/support/ProgramFolder.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace zk::test {

// Every question is cancelled: the tests call the password routines that ask nothing.
class SilentDialogs : public Dialogs {
public:
    void showInfo(const QString&) override {}
    bool askYesNo(const QString&) override { return false; }
    QString askText(char, const QString&, const QString&) override { return QStringLiteral("[]"); }
};

// Copies every file under `from` to the same place under `to`.
void copyTree(const QString& from, const QString& to);

// A program folder with the word list the build ships, so the keys the program ships with are the ones in
// use.
class KeyedProgram {
public:
    KeyedProgram();
    // A copy of the program folder of a library made before the data key.
    static std::unique_ptr<KeyedProgram> oldLibrary();

    QString dir() const { return folder_.path(); }
    const AppPaths& paths() const { return paths_; }
    LibraryArchive library() const { return LibraryArchive::forProgram(paths_); }

    // Makes a library with `count` notes whose bodies say "secret body <n>"; returns their ids.
    QStringList makeNotes(const LibraryArchive& library, int count) const;
    // Saves `text` as the body of note `id`.
    Status saveText(const LibraryArchive& library, const QString& id, const QString& text) const;

    static Body bodyText(const QString& text);

private:
    ProgramFolder folder_;
    AppPaths paths_;
};

QString commentOf(const QString& path);
// The stored body of note `id`, as text.
Result<QString> bodyText(const LibraryArchive& library, const QString& id);
QString indexValue(const LibraryArchive& library, const QString& key);
Result<bool> storePassword(const LibraryArchive& library, const QString& password,
                           LibraryPassword::Rekey rekey = LibraryPassword::Rekey::WhenFirst);
Result<bool> verifyPassword(const LibraryArchive& library, const QString& password,
                            LibraryPassword::Pending pending = LibraryPassword::Pending::Finish);

} // namespace zk::test
