#pragma once

#include "base/Result.h"
#include "common/AppPaths.h"
#include "common/IniDocument.h"
#include "store/DataKeySlot.h"
#include "store/KeyRing.h"
#include "store/ListContainer.h"
#include "store/Scrambler.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace zk {

class IdIssuer;

// One notebook as the library index lists it.
struct NotebookEntry {
    QString id;          // section name, 18 characters
    QString caption;     // "cap"
    QString orderNumber; // "px", eight digits
};

// How the notebook list is ordered (settings "SET"/"Gpx"): index order, by caption, or by "px" with the
// caption breaking ties.
enum class NotebookOrder { Index = 0, IndexAgain = 1, Caption = 2, OrderNumber = 3 };

enum class LibraryOpKind {
    CreateNotebook = 1, // text = caption; returns the new notebook id
    Reorder = 5,        // renumbers "px" from the order of the tab captions; returns the empty text
};

// A notebook made ready for its tree: the id that was opened, its notebook file and the file's lists.
struct OpenedNotebook {
    QString id;
    QString path;
    // False when the notebook file is missing: the notebook opens with an empty tree.
    bool fileExists = false;
    // The notebook file as loaded, with a note index that still holds only the creation lines emptied.
    ListContainer container;
};

// The library archive ZelkorDate/526914691112923008.SKK and its index "[st].txt".
//
// The archive's comment carries a header (three random characters, the marker "A", two random digits, the
// format version "001", two random digits) followed by the archive password scrambled with selector 23. The
// index is an INI text: one section per notebook id with "cap" and "px", and section "SET" with the library
// password check value "MPS", the wrapped data key "DK" and "DKS" once every note is sealed with that key.
//
// Every call opens the archive, does its work and closes it; nothing stays open between calls. An archive
// that is missing, unreadable, foreign or fails the header check gives an error naming the file, and is never
// rewritten: only a missing file is ever created.
class LibraryArchive {
public:
    static QString indexEntry() { return QStringLiteral("[st].txt"); }
    static QString setSection() { return QStringLiteral("SET"); }
    // The library password check value, the wrapped data key, and the mark that no note file of the library
    // is sealed the old way any more.
    static QString checkValueKey() { return QStringLiteral("MPS"); }
    static QString dataKeyKey() { return QStringLiteral("DK"); }
    static QString allSealedKey() { return QStringLiteral("DKS"); }
    // While a re-key runs: the previous data key, wrapped by the password, for the notes not yet re-sealed.
    static QString retiringKeyKey() { return QStringLiteral("DKO"); }
    // The entries a new library holds, all empty and hidden; only the index is ever read or written.
    static QStringList initialEntries();
    // The list of a notebook file that holds its note index.
    static constexpr int kNoteIndexList = 11;
    // Far beyond any library's index (a notebook takes some 60 bytes of it); a larger one is refused while it
    // inflates.
    static constexpr qint64 kMaxIndexBytes = 16LL * 1024 * 1024;

    LibraryArchive(AppPaths paths, Scrambler scrambler);
    // The library of a program folder, with the word list and file key that folder's settings name.
    static LibraryArchive forProgram(const AppPaths& paths);

    QString path() const;
    const AppPaths& paths() const { return paths_; }
    const Scrambler& scrambler() const { return scrambler_; }

    // The data key of this library, shared by every copy of this object: empty until it is first needed or
    // the library password unlocks it.
    const std::shared_ptr<DataKeySlot>& dataKeys() const { return keys_; }
    // The key ring for the note files of this library: seals with its data key, opens old scrambled ones too.
    KeyRing keyRing() const { return KeyRing(scrambler_, keys_); }
    bool exists() const;

    // True when `comment` carries the marker "A" at position 4 (exact case) and a format version of at most 1
    // at positions 7 to 9 (text that is not a number counts as 10).
    static bool headerCheck(const QString& comment);
    // Whether `id` has the form of a notebook or note id: 18 ASCII digits.
    static bool isValidId(const QString& id);

    // Creates the library with its seven entries, a new data key and a first notebook captioned
    // `firstCaption` ("px" "00000000"), and returns that notebook's id. Refuses when the file already exists.
    Result<QString> create(const QString& firstCaption, IdIssuer& ids) const;

    // The whole index. Errors: missing archive, not an archive, failed header check, wrong password or
    // damage.
    Result<IniDocument> readIndex() const;
    // Replaces the index (hidden, stamped now). The archive must exist and pass the header check.
    Status writeIndex(const IniDocument& index) const;

    // The notebooks of the index (sections with a non-empty "cap") in the given order.
    Result<QList<NotebookEntry>> notebooks(NotebookOrder order = NotebookOrder::Index) const;

    // The notebook list for the main window. When the archive file is missing the library is created first,
    // with one notebook captioned `firstCaption`. The caller then opens the first entry with openNotebook.
    Result<QList<NotebookEntry>> refreshNotebookTabs(const QString& firstCaption, IdIssuer& ids,
                                                     NotebookOrder order = NotebookOrder::Index) const;

    // `tabCaptions` is the notebook list in its current order. CreateNotebook writes a section with "cap" =
    // text and "px" = the number of tabs, writes a notebook file of 21 lists each holding "[st]" and "ph=" +
    // id, and returns the id. Reorder writes "px" = position for every section whose caption is at that
    // position.
    Result<QString> libraryOp(LibraryOpKind kind, const QString& text, const QStringList& tabCaptions,
                              IdIssuer& ids) const;

    // Opens the first notebook (in index order) captioned `caption`. With no such notebook the notebook
    // `previousId` stays open; with no previous one either, an error. A notebook file that cannot be read is
    // an error naming it; a missing one opens empty. An id that is not 18 digits is refused, so an index from
    // elsewhere can never point the store at a file outside the data folder.
    Result<OpenedNotebook> openNotebook(const QString& caption, const QString& previousId = {}) const;

private:
    struct Opened;
    Result<Opened> openChecked(bool writable) const;
    Result<QString> createNotebook(const QString& caption, int position, IdIssuer& ids) const;
    // The data key as the index holds it without a password; see DataKeySlot::Loader.
    Result<std::shared_ptr<const DataKey>> loadDataKey(bool create) const;

    AppPaths paths_;
    Scrambler scrambler_;
    std::shared_ptr<DataKeySlot> keys_;
};

} // namespace zk
