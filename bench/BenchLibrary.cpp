/*
 * Drives the note program's own store, editor and search code against a library folder to time it.
 * The timed work is importing a generated corpus into the first notebook, loading and saving that
 * notebook's tree, setting and changing a library password, searching, saving and opening a large
 * note, and opening encrypted zip entries in parallel. Each entry point builds its own AppPaths
 * from `home`, and any that needs a notebook resolves it through firstNotebookId, so the library
 * must already hold one. Failures come back as the Result or Status of the first step that failed.
 * Timings are wall-clock milliseconds taken from QElapsedTimer nanoseconds.
 */
#include "BenchLibrary.h"

#include "common/AppPaths.h"
#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "editor/BodyDocument.h"
#include "editor/NoteBody.h"
#include "editor/NoteFile.h"
#include "editor/NoteFileWriters.h"
#include "editor/documents/DocumentConverters.h"
#include "editor/documents/DocumentImport.h"
#include "panels/search/NoteBodies.h"
#include "panels/search/NoteSearch.h"
#include "store/KeyRing.h"
#include "store/LibraryArchive.h"
#include "store/LibraryPassword.h"
#include "store/NoteIds.h"
#include "store/Notebook.h"
#include "store/Scrambler.h"
#include "store/WordList.h"
#include "store/ZipArchive.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPersistentModelIndex>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <random>
#include <thread>
#include <vector>

namespace zk::bench {

namespace {

// The key ring of the program's own library archive for these paths; every note file written or
// read below is keyed with it.
KeyRing KeysOf(const AppPaths& paths) {
    return LibraryArchive::forProgram(paths).keyRing();
}

// The bench asks nothing.
class SilentDialogs : public Dialogs {
public:
    // No user is asked anything: no to every yes/no, and the same fixed text to every text prompt.
    void showInfo(const QString&) override {}
    bool askYesNo(const QString&) override { return false; }
    QString askText(char, const QString&, const QString&) override { return QStringLiteral("[]"); }
};

// Takes the samples by value, so sorting leaves the caller's vector alone. An even count gives the
// upper middle: four samples return index 2, the third smallest. No samples return 0.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

// Opens the library with a Scrambler over the program's word list and returns the id of the first
// listed notebook. An unreadable list passes its error through, and an empty list fails naming the
// library path.
Result<QString> firstNotebookId(const QString& home) {
    const AppPaths paths(home);
    const LibraryArchive library(paths, Scrambler(WordList::forProgram(paths)));
    const Result<QList<NotebookEntry>> notebooks = library.notebooks();
    if (!notebooks) {
        return notebooks.error();
    }
    if (notebooks->isEmpty()) {
        return Result<QString>::fail(QStringLiteral("The library has no notebook."), library.path());
    }
    return notebooks->first().id;
}

// Records are pushed in corpus order, so record i always belongs to corpus note i. The tree loop
// below depends on this.
Status importCorpus(const QString& home, const Corpus& corpus, const QString& folder) {
    const AppPaths paths(home);
    const Result<QString> notebookId = firstNotebookId(home);
    if (!notebookId) {
        return notebookId.status();
    }
    Notebook notebook;
    if (Status opened = notebook.open(paths.storeFile(notebookId.value()), notebookId.value()); !opened) {
        return opened;
    }
    IdIssuer ids(paths.dataDir());
    const KeyRing keys = KeysOf(paths);
    std::vector<NodeRecord> records;
    records.reserve(corpus.notes().size());
    NoteFileWriters writers;
    for (const CorpusNote& note : corpus.notes()) {
        const QString path = folder + QLatin1Char('/') + note.relativePath;
        Result<ImportedDocument> document = loadDocument(path, DocumentConverters());
        if (!document) {
            return document.status();
        }
        const Result<QString> id = ids.issue(false);
        if (!id) {
            return id.status();
        }
        NodeRecord record;
        record.id = id.value();
        record.caption = note.title;
        record.notebookId = notebookId.value();
        records.push_back(record);
        // Nothing is checked here; each write's outcome is collected by finish() below.
        writers.write(NoteFile(ids.fileOf(id.value()), id.value(), keys), std::move(document->body),
                      std::move(document->pictures));
    }
    // The nodes join the tree only once their files are written and flushed.
    for (const Status& written : writers.finish()) {
        if (!written) {
            return written;
        }
    }
    // Persistent indexes stay valid while later appends change the model, so a child finds its
    // parent's index by corpus position. This needs every parent to come before its child, which
    // the corpus keeps by picking parents only among earlier notes.
    std::vector<QPersistentModelIndex> placed;
    placed.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const int parent = corpus.notes()[i].parent;
        const Result<QModelIndex> node = notebook.tree().appendNode(
            parent < 0 ? QModelIndex() : QModelIndex(placed.at(parent)), records[i]);
        if (!node) {
            return node.status();
        }
        placed.emplace_back(node.value());
    }
    // The tree is saved once, after every node is placed. A failed append returns before this,
    // leaving the note files written but the tree unsaved.
    return notebook.save();
}

// Each run opens a fresh Notebook, so every load reads the store file anew. Load and save are
// timed apart, and `nodes` comes from the last run. With zero runs, both medians and the node
// count stay 0.
Result<TreeTimes> timeTree(const QString& home, int runs) {
    const AppPaths paths(home);
    const Result<QString> notebookId = firstNotebookId(home);
    if (!notebookId) {
        return notebookId.error();
    }
    std::vector<double> loads;
    std::vector<double> saves;
    TreeTimes times;
    for (int run = 0; run < runs; ++run) {
        Notebook notebook;
        QElapsedTimer timer;
        timer.start();
        if (Status opened = notebook.open(paths.storeFile(notebookId.value()), notebookId.value()); !opened) {
            return opened.error();
        }
        // Dividing nanoseconds by 1e6 keeps fractions: 2 500 000 ns becomes 2.5 ms.
        loads.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        times.nodes = notebook.tree().nodeCount();
        timer.restart();
        if (Status saved = notebook.save(); !saved) {
            return saved.error();
        }
        saves.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    times.loadMs = Median(loads);
    times.saveMs = Median(saves);
    return times;
}

// Stores a first password and then a second one, then times a bare key derivation with checkValue.
// Finally it stores an empty password, so the library ends without one.
Result<PasswordTimes> TimePasswordChange(const QString& home) {
    const AppPaths paths(home);
    const LibraryArchive library = LibraryArchive::forProgram(paths);
    const LanguageText language(QString{});
    SilentDialogs dialogs;
    const LibraryPassword password(library, language, dialogs);
    const QDir data(paths.dataDir());
    // Builds one fingerprint per note file in the data folder, sorted by name, leaving out the
    // library archive itself. Each fingerprint is the name, the modification time in ms and the
    // size joined together, so a file whose time or size moved shows as changed.
    const auto stamps = [&]() {
        QStringList list;
        for (const QFileInfo& file : data.entryInfoList({QStringLiteral("*.SKK")}, QDir::Files, QDir::Name)) {
            if (file.filePath() != library.path()) {
                list.append(file.fileName() + QString::number(file.lastModified().toMSecsSinceEpoch()) +
                            QString::number(file.size()));
            }
        }
        return list;
    };
    PasswordTimes times;
    QStringList before = stamps();
    QElapsedTimer timer;
    timer.start();
    // The first password re-keys: every note file is encrypted anew.
    if (Result<bool> set = password.store(QStringLiteral("bench password 1")); !set) {
        return set.error();
    }
    times.rekeyMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    const QStringList rekeyed = stamps();
    times.notesLeft = int(password.notesLeftUnsealed().size());
    // Compares position by position, stopping at the shorter list; this matches file to file only
    // while both lists hold the same names.
    for (qsizetype i = 0; i < before.size() && i < rekeyed.size(); ++i) {
        times.filesRewritten += rekeyed.at(i) != before.at(i) ? 1 : 0;
    }
    before = rekeyed;
    timer.restart();
    if (Result<bool> changed = password.store(QStringLiteral("bench password 2")); !changed) {
        return changed.error();
    }
    times.changeMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    // The change should touch no note file, so the whole fingerprint list after it must equal the
    // one before.
    times.notesUnchanged = stamps() == before;
    timer.restart();
    if (Result<QString> value = LibraryPassword::checkValue(QStringLiteral("bench password 3")); !value) {
        return value.error();
    }
    times.deriveMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    if (Result<bool> removed = password.store(QString()); !removed) {
        return removed.error();
    }
    return times;
}

// The constructor is private, so this is the only way to make an OpenLibrary. The notebook opens
// first, so a failure returns before the index and bodies are built. bodies_ is handed
// index_.get(), and members are destroyed in reverse order, bodies_ before index_.
Result<std::unique_ptr<OpenLibrary>> OpenLibrary::open(const QString& home) {
    const AppPaths paths(home);
    const Result<QString> notebookId = firstNotebookId(home);
    if (!notebookId) {
        return notebookId.error();
    }
    std::unique_ptr<OpenLibrary> library(new OpenLibrary);
    library->notebook_ = std::make_unique<Notebook>();
    if (Status opened = library->notebook_->open(paths.storeFile(notebookId.value()), notebookId.value());
        !opened) {
        return opened.error();
    }
    const LibraryArchive archive = LibraryArchive::forProgram(paths);
    library->index_ = std::make_unique<SearchIndex>(paths.dataDir(), archive.dataKeys());
    library->bodies_ =
        std::make_unique<NoteBodies>(paths.dataDir(), archive.keyRing(), nullptr, library->index_.get());
    return library;
}

// Defined here because the header only forward-declares Notebook and NoteBodies; the unique_ptr
// members need complete types to delete them.
OpenLibrary::~OpenLibrary() = default;

// The candidates are all nodes of the held tree. The cancel flag is a constant false, so the
// search always runs to the end. Only the first problem is reported, and hits are counted only
// when there is none.
Result<int> OpenLibrary::search(const QString& text) {
    const std::atomic<bool> never{false};
    const SearchOutcome outcome =
        runSearch(notebookCandidates(notebook_->tree()), parseSearchWords(text), bodies_.get(), never);
    if (!outcome.problems.isEmpty()) {
        return outcome.problems.first();
    }
    return static_cast<int>(outcome.hits.size());
}

// Half of the requested size goes to text, spread over the picture blocks. For example, 4 MB with
// 8 pictures gives 2 097 152 / 8 / 4000 + 1 = 66 repeats of the text before each picture. With no
// pictures the loop never runs, no division happens, and the body stays empty.
Result<QString> makeLargeNote(const QString& home, int megabytes, int pictures) {
    const AppPaths paths(home);
    IdIssuer ids(paths.dataDir());
    const Result<QString> id = ids.issue(true);
    if (!id) {
        return id.error();
    }
    QTextDocument document;
    QTextCursor cursor(&document);
    PictureMap pictureMap;
    // A fixed seed makes the pixels the same on every run.
    std::mt19937 random(99);
    const qint64 textBytes = static_cast<qint64>(megabytes) * 1024 * 1024 / 2;
    // A one-note corpus; its note 0 is the text repeated in every block.
    const Corpus words(1);
    for (int picture = 0; picture < pictures; ++picture) {
        // Noise does not compress, so each picture keeps its weight in the file.
        QImage image(160, 120, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                image.setPixel(x, y, random());
            }
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        cursor.insertText(words.text(0).repeated(static_cast<int>(textBytes / pictures / 4000) + 1));
        cursor.insertImage(BodyDocument::addPicture(document, pictureMap, bytes));
        cursor.insertBlock();
    }
    StyleSheet styles = StyleSheet::standardSheet();
    const NoteFile file(ids.fileOf(id.value()), id.value(), KeysOf(paths));
    if (Status saved = saveNoteBody(file, document, styles, pictureMap); !saved) {
        return saved.error();
    }
    return id.value();
}

// Loads through the editor's body loader. It returns the first problem if there is one, otherwise
// the number of pictures loaded.
Result<int> OpenNote(const QString& home, const QString& id) {
    const AppPaths paths(home);
    QTextDocument document;
    const LoadedBody loaded = loadNoteBody(NoteFile(paths.storeFile(id), id, KeysOf(paths)), document);
    if (!loaded.problems.isEmpty()) {
        return loaded.problems.first();
    }
    return static_cast<int>(loaded.pictures.size());
}

Result<double> keyDerivationFloorMs(const QString& work, int notes) {
    const QString path = work + QStringLiteral("/key-derivation.zip");
    const QString password = randomPassword();
    {
        Result<ZipArchive> archive = ZipArchive::open(path, ZipArchive::Mode::Create);
        if (!archive) {
            return archive.error();
        }
        archive->setCipher(ZipCipher::Aes128);
        archive->setPassword(password);
        if (Status written = archive->write(QStringLiteral("x"), QByteArray("x"), kAttrArchive); !written) {
            return written.error();
        }
        if (Status committed = archive->commit(); !committed) {
            return committed.error();
        }
    }
    // Each fetch_add claims one open, so exactly `notes` opens run however many threads share the
    // work. With notes 10 and four threads, the draws 0 to 9 each open once, and every thread
    // leaves at its first draw of 10 or more.
    std::atomic<int> next{0};
    std::atomic<bool> failed{false};
    const auto openAll = [&]() {
        while (next.fetch_add(1) < notes) {
            Result<ZipArchive> archive = ZipArchive::open(path, ZipArchive::Mode::Read);
            if (!archive) {
                // A failed open ends only this thread; the others keep claiming the remaining
                // opens.
                failed = true;
                return;
            }
            archive->setPassword(password);
            if (!archive->read(QStringLiteral("x"))) {
                failed = true;
            }
        }
    };
    QElapsedTimer timer;
    timer.start();
    std::vector<std::thread> threads;
    // At least one thread runs even if the core count comes back below one.
    for (int i = 0; i < std::max(1, QThread::idealThreadCount()); ++i) {
        threads.emplace_back(openAll);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    // The test archive is removed before returning, whether or not an open failed.
    QFile::remove(path);
    if (failed) {
        return Result<double>::fail(QStringLiteral("The test archive did not open."), path);
    }
    return ms;
}

// Reads the Linux per-process status file. It returns -1 if the file cannot be opened or has no
// VmHWM line.
qint64 peakMemoryKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            // For a line like "VmHWM:    12345 kB", dropping the six-character label, trimming and
            // taking the first space-separated field gives 12345.
            return line.mid(6).trimmed().split(' ').first().toLongLong();
        }
    }
    return -1;
}

} // namespace zk::bench
