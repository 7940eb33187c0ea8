/*
 * Manages a library stored as a password-protected zip archive. The archive's comment holds a
 * random header plus the archive password scrambled with selector 23, and its "[st].txt" entry
 * holds an INI index of notebooks and settings. Each call opens the archive through openChecked,
 * which validates the header, recovers the password and sets AES-256 before any read or write.
 * Nothing is kept open between calls. The shared DataKeySlot loads the data key lazily through
 * loadDataKey, which reads the index and may generate and store a key. Notebook files live next to
 * the archive, and create and createNotebook write them before the index so a failed step can
 * delete them again.
 */
#include "store/LibraryArchive.h"

#include "store/DataKeyWrap.h"
#include "store/NoteIds.h"
#include "store/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace zk {

namespace {

constexpr int kPasswordSelector = 23;
// The header is 3 random characters, "A", 2 digits, "001" and 2 digits, which adds up to 11
// characters, so the scrambled password starts at index 11.
constexpr int kPasswordStart = 11; // the scrambled password follows the eleven header characters
constexpr int kFormatVersion = 1;

QString twoDigits(int n) {
    // Pads to two digits, so 7 becomes "07".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString orderNumber(int n) {
    // Pads to eight digits, so 5 becomes "00000005". That padding keeps string comparison of "px"
    // values in numeric order.
    return QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
}

QString capKey() {
    return QStringLiteral("cap");
}

QString orderNumberKey() {
    return QStringLiteral("px");
}

// A new notebook file: every one of its lists holds the two creation lines.
ListContainer newNotebookFile(const QString& id) {
    ListContainer container = ListContainer::withLists();
    // Each list of the new container gets the same two creation lines. openNotebook later
    // recognises a note index holding only such lines and empties it.
    for (int i = 0; i < container.count(); ++i) {
        container.setList(i, {QStringLiteral("[st]"), QStringLiteral("ph=") + id});
    }
    return container;
}

} // namespace

struct LibraryArchive::Opened {
    ZipArchive archive;
};

QStringList LibraryArchive::initialEntries() {
    return {QStringLiteral("[st].txt"), QStringLiteral("[fj].txt"), QStringLiteral("[bz].txt"),
            QStringLiteral("[bf].txt"), QStringLiteral("[fn].txt"), QStringLiteral("[op].txt"),
            QStringLiteral("[ss].txt")};
}

LibraryArchive::LibraryArchive(AppPaths paths, Scrambler scrambler)
    : paths_(std::move(paths)), scrambler_(std::move(scrambler)) {
    // The loader works on its own copy of the library, so this object may be copied or moved freely.
    keys_ = std::make_shared<DataKeySlot>(
        [paths = paths_, scrambler = scrambler_](bool create) -> Result<std::shared_ptr<const DataKey>> {
            // Each load builds a temporary LibraryArchive from the captured copies, so the slot
            // never refers back to the object that made it.
            return LibraryArchive(paths, scrambler).loadDataKey(create);
        });
}

Result<std::shared_ptr<const DataKey>> LibraryArchive::loadDataKey(bool create) const {
    using KeyResult = Result<std::shared_ptr<const DataKey>>;
    Result<IniDocument> index = readIndex();
    if (!index) {
        return index.error();
    }
    const QString stored = index->value(setSection(), dataKeyKey());
    // A non-empty "MPS" check value is what marks a library as having a password.
    const bool passwordSet = !index->value(setSection(), checkValueKey()).isEmpty();
    switch (DataKeyWrap::kindOf(stored)) {
    case DataKeyWrap::Kind::Password:
        return KeyResult::fail(QStringLiteral("The library is locked: its password has not been given."),
                               path());
    case DataKeyWrap::Kind::Unknown:
        return KeyResult::fail(
            QStringLiteral("The library's data key is stored in a form this program does not know."), path());
    case DataKeyWrap::Kind::WordList: {
        // A word-list-wrapped key next to a password check value is refused rather than unwrapped,
        // since a password-protected library keeps its key wrapped by the password.
        if (passwordSet) {
            return KeyResult::fail(QStringLiteral("The library has a password, but its data key is not "
                                                  "protected by it: the library index was changed."),
                                   path());
        }
        KeyResult key = DataKeyWrap::unwrapWithWordList(stored, scrambler_);
        if (!key) {
            return KeyResult::fail(key.error().message, path());
        }
        return key;
    }
    case DataKeyWrap::Kind::None:
        break;
    }
    // When no key is stored but a password is set, no key is generated here. The library reports
    // itself as locked instead.
    if (passwordSet) {
        // A library from before the data key: the password gives it one when it is next typed.
        return KeyResult::fail(QStringLiteral("The library is locked: its password has not been given."),
                               path());
    }
    if (!create) {
        // An empty pointer with success means that no key exists and none was asked for. KeyRing
        // treats this as "another library's key" when opening and as an error when sealing.
        return std::shared_ptr<const DataKey>();
    }
    KeyResult key = DataKey::generate();
    if (!key) {
        return key;
    }
    Result<QString> wrapped = DataKeyWrap::wrapWithWordList(*key.value(), scrambler_);
    if (!wrapped) {
        return wrapped.error();
    }
    // The new key is stored in the index before it is returned. writeIndex reopens the archive for
    // writing, so the index read above is not held open.
    index->setValue(setSection(), dataKeyKey(), wrapped.value());
    if (Status written = writeIndex(index.value()); !written) {
        return written.error();
    }
    return key;
}

LibraryArchive LibraryArchive::forProgram(const AppPaths& paths) {
    return LibraryArchive(paths, Scrambler(WordList::forProgram(paths)));
}

bool LibraryArchive::isValidId(const QString& id) {
    return id.size() == 18 &&
           std::all_of(id.begin(), id.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString LibraryArchive::path() const {
    return paths_.libraryPath();
}

bool LibraryArchive::exists() const {
    return QFileInfo::exists(path());
}

bool LibraryArchive::headerCheck(const QString& comment) {
    bool ok = false;
    // Index 6 to 8 is where create puts "001". A comment too short to hold a number there, or
    // holding letters, parses as 10 and fails the version test. The at(3) test is reached only
    // after size() >= 4 holds.
    int version = comment.mid(6, 3).toInt(&ok);
    if (!ok) {
        version = 10;
    }
    return version <= kFormatVersion && comment.size() >= 4 && comment.at(3) == u'A';
}

Result<LibraryArchive::Opened> LibraryArchive::openChecked(bool writable) const {
    if (!exists()) {
        return Result<Opened>::fail(QStringLiteral("The library archive does not exist."), path());
    }
    Result<ZipArchive> archive =
        ZipArchive::open(path(), writable ? ZipArchive::Mode::Write : ZipArchive::Mode::Read);
    if (!archive) {
        return Result<Opened>::fail(
            QStringLiteral("The library archive could not be opened: %1").arg(archive.error().message),
            path());
    }
    const QString comment = archive->comment();
    if (!headerCheck(comment)) {
        return Result<Opened>::fail(
            QStringLiteral("The file is not a library archive of this program, or its header is damaged."),
            path());
    }
    // Decodes everything after the 11 header characters. An empty result is refused as well, and
    // the message below ends with "." in that case or appends the scrambler's error otherwise.
    Result<QString> password =
        scrambler_.scramble(ScrambleDirection::Decode, kPasswordSelector, comment.mid(kPasswordStart));
    if (!password || password->isEmpty()) {
        return Result<Opened>::fail(
            QStringLiteral("The password of the library archive could not be recovered from its comment%1")
                .arg(password ? QStringLiteral(".") : QStringLiteral(": ") + password.error().message),
            path());
    }
    // The password, cipher and level are set on every open, so any entry this handle later writes
    // is encrypted the same way as those create wrote.
    archive->setPassword(password.value());
    archive->setCipher(ZipCipher::Aes256);
    archive->setLevel(ZipLevel::Normal);
    return Opened{std::move(archive).value()};
}

Result<QString> LibraryArchive::create(const QString& firstCaption, IdIssuer& ids) const {
    if (exists()) {
        return Result<QString>::fail(QStringLiteral("A library archive already exists and is left as it is."),
                                     path());
    }
    if (!QDir().mkpath(paths_.dataDir())) {
        return Result<QString>::fail(QStringLiteral("The data folder could not be created."),
                                     paths_.dataDir());
    }
    // A fresh random archive password is drawn for each library and lives only in scrambled form
    // inside the comment.
    const QString password = randomPassword();
    Result<QString> scrambled = scrambler_.scramble(ScrambleDirection::Encode, kPasswordSelector, password);
    if (!scrambled) {
        return scrambled.error();
    }
    const QString comment = randomAlnum(3) + QStringLiteral("A") + twoDigits(randomBelow(100)) +
                            QStringLiteral("001") + twoDigits(randomBelow(99)) + scrambled.value();

    // The notebook file is written before the archive, so a library never lists a notebook without its file.
    Result<QString> id = ids.issue();
    if (!id) {
        return id.error();
    }
    const QString notebookPath = paths_.storeFile(id.value());
    if (Status saved = newNotebookFile(id.value()).save(notebookPath); !saved) {
        QFile::remove(notebookPath);
        return saved.error();
    }
    IniDocument index;
    // The first notebook gets position 0, written as "00000000".
    index.setValue(id.value(), capKey(), firstCaption);
    index.setValue(id.value(), orderNumberKey(), orderNumber(0));
    Result<std::shared_ptr<const DataKey>> key = DataKey::generate();
    Result<QString> wrapped =
        key ? DataKeyWrap::wrapWithWordList(*key.value(), scrambler_) : Result<QString>(key.error());
    if (!wrapped) {
        QFile::remove(notebookPath);
        return wrapped.error();
    }
    index.setValue(setSection(), dataKeyKey(), wrapped.value());
    // "DKS" is set at once because a new library has no note files sealed the old way.
    index.setValue(setSection(), allSealedKey(), QStringLiteral("1"));

    Status written = [&]() -> Status {
        Result<ZipArchive> archive = ZipArchive::open(path(), ZipArchive::Mode::Create);
        if (!archive) {
            return archive.status();
        }
        archive->setPassword(password);
        archive->setCipher(ZipCipher::Aes256);
        archive->setLevel(ZipLevel::Normal);
        // All seven entries are written, hidden, and only the index entry gets content; the others
        // are empty.
        for (const QString& name : initialEntries()) {
            const QByteArray data = name == indexEntry() ? index.toText() : QByteArray();
            if (Status s = archive->write(name, data, kAttrHidden); !s) {
                return s;
            }
        }
        if (Status s = archive->setComment(comment); !s) {
            return s;
        }
        return archive->commit();
    }();
    if (!written) {
        // On any failure after the notebook file was saved, that file is removed again so no
        // orphan stays behind.
        QFile::remove(notebookPath);
        return written.error();
    }
    // The slot receives the key directly, so the next seal does not reopen the archive just to
    // load it. key.value() is reached only after wrapping, which needed a valid key.
    keys_->set(key.value());
    return id;
}

Result<IniDocument> LibraryArchive::readIndex() const {
    Result<Opened> opened = openChecked(false);
    if (!opened) {
        return opened.error();
    }
    // The index is read from the handle that openChecked returned, so the header and password
    // checks always come first.
    Result<QByteArray> text = opened->archive.read(indexEntry());
    if (!text) {
        return Result<IniDocument>::fail(
            QStringLiteral("The library index could not be read: %1").arg(text.error().message), path());
    }
    return IniDocument::fromText(text.value());
}

Status LibraryArchive::writeIndex(const IniDocument& index) const {
    Result<Opened> opened = openChecked(true);
    if (!opened) {
        return opened.status();
    }
    if (Status s = opened->archive.write(indexEntry(), index.toText(), kAttrHidden); !s) {
        return s;
    }
    // The write becomes permanent only on commit.
    return opened->archive.commit();
}

Result<QList<NotebookEntry>> LibraryArchive::notebooks(NotebookOrder order) const {
    Result<IniDocument> index = readIndex();
    if (!index) {
        return index.error();
    }
    QList<NotebookEntry> list;
    for (const QString& section : index->sections()) {
        const QString caption = index->value(section, capKey());
        // Sections with an empty or missing "cap", such as "SET", are skipped.
        if (!caption.isEmpty()) {
            list.append({section, caption, index->value(section, orderNumberKey())});
        }
    }
    // Index and IndexAgain take neither branch below, so both keep the index order.
    if (order == NotebookOrder::Caption) {
        std::stable_sort(list.begin(), list.end(), [](const NotebookEntry& a, const NotebookEntry& b) {
            return a.caption < b.caption;
        });
    } else if (order == NotebookOrder::OrderNumber) {
        std::stable_sort(list.begin(), list.end(), [](const NotebookEntry& a, const NotebookEntry& b) {
            // Because "px" is eight digits, "00000001Zeta" sorts before "00000002Alpha", and equal
            // numbers fall back to the caption. stable_sort keeps index order for exact ties.
            return a.orderNumber + a.caption < b.orderNumber + b.caption;
        });
    }
    return list;
}

Result<QList<NotebookEntry>> LibraryArchive::refreshNotebookTabs(const QString& firstCaption, IdIssuer& ids,
                                                                 NotebookOrder order) const {
    if (!exists()) {
        // The new notebook's id is dropped here, since the list read next already contains it.
        if (Result<QString> created = create(firstCaption, ids); !created) {
            return created.error();
        }
    }
    return notebooks(order);
}

Result<QString> LibraryArchive::createNotebook(const QString& caption, int position, IdIssuer& ids) const {
    Result<Opened> opened = openChecked(true);
    if (!opened) {
        return opened.error();
    }
    // The index is read and rewritten on one writable handle, so both steps see the same archive.
    Result<QByteArray> text = opened->archive.read(indexEntry());
    if (!text) {
        return text.error();
    }
    IniDocument index = IniDocument::fromText(text.value());
    Result<QString> id = ids.issue();
    // A failure to issue an id returns before anything is written.
    if (!id) {
        return id.error();
    }
    const QString notebookPath = paths_.storeFile(id.value());
    index.setValue(id.value(), capKey(), caption);
    index.setValue(id.value(), orderNumberKey(), orderNumber(position));
    // Each step runs only if the previous one succeeded, and the notebook file comes before the
    // index for the same reason as in create.
    Status written = newNotebookFile(id.value()).save(notebookPath);
    if (written) {
        written = opened->archive.write(indexEntry(), index.toText(), kAttrHidden);
    }
    if (written) {
        written = opened->archive.commit();
    }
    if (!written) {
        QFile::remove(notebookPath);
        return written.error();
    }
    return id;
}

Result<QString> LibraryArchive::libraryOp(LibraryOpKind kind, const QString& text,
                                          const QStringList& tabCaptions, IdIssuer& ids) const {
    switch (kind) {
    case LibraryOpKind::CreateNotebook:
        // The position equals the current tab count, so with tabs numbered 0 to n-1 the new
        // notebook sorts last.
        return createNotebook(text, static_cast<int>(tabCaptions.size()), ids);
    case LibraryOpKind::Reorder: {
        Result<IniDocument> index = readIndex();
        if (!index) {
            return index.error();
        }
        const QStringList sections = index->sections();
        // For example, tabs ["B","A"] give B "00000000" and A "00000001". Every section sharing a
        // caption gets that caption's position, and sections whose caption is not in the list keep
        // their old "px".
        for (qsizetype j = 0; j < tabCaptions.size(); ++j) {
            for (const QString& section : sections) {
                if (index->value(section, capKey()) == tabCaptions.at(j)) {
                    index->setValue(section, orderNumberKey(), orderNumber(static_cast<int>(j)));
                }
            }
        }
        if (Status s = writeIndex(index.value()); !s) {
            return s.error();
        }
        return QString();
    }
    }
    // Reached only for a kind value outside the two handled cases.
    return Result<QString>::fail(QStringLiteral("Unknown library operation %1.").arg(static_cast<int>(kind)),
                                 path());
}

Result<OpenedNotebook> LibraryArchive::openNotebook(const QString& caption, const QString& previousId) const {
    Result<IniDocument> index = readIndex();
    if (!index) {
        return index.error();
    }
    const QStringList sections = index->sections();
    const auto match = std::find_if(sections.begin(), sections.end(), [&](const QString& section) {
        // An empty caption never matches a section, so it always falls through to previousId.
        return !caption.isEmpty() && index->value(section, capKey()) == caption;
    });
    OpenedNotebook notebook;
    notebook.id = match != sections.end() ? *match : previousId;
    if (notebook.id.isEmpty()) {
        return Result<OpenedNotebook>::fail(
            QStringLiteral("The library has no notebook \"%1\".").arg(caption), path());
    }
    // The id becomes part of a file path below, so anything other than 18 digits is refused before
    // the path is built.
    if (!isValidId(notebook.id)) {
        return Result<OpenedNotebook>::fail(
            QStringLiteral("The notebook \"%1\" has the id \"%2\", which is not a valid notebook id.")
                .arg(caption, notebook.id.left(40)),
            path());
    }
    notebook.path = paths_.storeFile(notebook.id);
    notebook.fileExists = QFileInfo::exists(notebook.path);
    if (!notebook.fileExists) {
        // A missing file is not an error: the notebook opens with fresh, empty lists and
        // fileExists false.
        notebook.container = ListContainer::withLists();
        return notebook;
    }
    Result<ListContainer> loaded = ListContainer::load(notebook.path);
    if (!loaded) {
        return loaded.error();
    }
    notebook.container = std::move(loaded).value();
    // A notebook never saved since its creation still holds only the creation lines in its note index.
    const QStringList noteIndex = notebook.container.list(kNoteIndexList);
    // Up to three lines starting with "[st]" count as creation lines only, and such a note index
    // is treated as empty.
    if (!noteIndex.isEmpty() && noteIndex.size() <= 3 && noteIndex.first() == QStringLiteral("[st]")) {
        notebook.container.setList(kNoteIndexList, {});
    }
    return notebook;
}

} // namespace zk
