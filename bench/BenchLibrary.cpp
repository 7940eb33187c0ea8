#include "BenchLibrary.h"

#include "common/AppPaths.h"
#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "editor/BodyDocument.h"
#include "editor/NoteBody.h"
#include "editor/NoteFile.h"
#include "panels/search/NoteBodies.h"
#include "panels/search/NoteSearch.h"
#include "store/FileSync.h"
#include "store/KeyRing.h"
#include "store/LibraryArchive.h"
#include "store/LibraryPassword.h"
#include "store/NoteIds.h"
#include "store/Notebook.h"
#include "store/Scrambler.h"
#include "store/WordList.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPersistentModelIndex>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <atomic>
#include <random>
#include <vector>

namespace zk::bench {

namespace {

KeyRing KeysOf(const AppPaths& paths) {
    return LibraryArchive::forProgram(paths).keyRing();
}

// The bench asks nothing.
class SilentDialogs : public Dialogs {
public:
    void ShowInfo(const QString&) override {}
    bool AskYesNo(const QString&) override { return false; }
    QString AskText(char, const QString&, const QString&) override { return QStringLiteral("[]"); }
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

Status SaveText(const NoteFile& file, const QString& text) {
    QTextDocument document;
    document.setPlainText(text);
    StyleSheet styles = StyleSheet::standardSheet();
    PictureMap pictures;
    return SaveNoteBody(file, document, styles, pictures);
}

} // namespace

Result<QString> FirstNotebookId(const QString& home) {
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

Status ImportCorpus(const QString& home, const Corpus& corpus, const QString& folder) {
    const AppPaths paths(home);
    const Result<QString> notebookId = FirstNotebookId(home);
    if (!notebookId) {
        return notebookId.status();
    }
    Notebook notebook;
    if (Status opened = notebook.open(paths.storeFile(notebookId.value()), notebookId.value()); !opened) {
        return opened;
    }
    IdIssuer ids(paths.dataDir());
    const KeyRing keys = KeysOf(paths);
    std::vector<QPersistentModelIndex> placed;
    placed.reserve(corpus.notes().size());
    SyncBatch batch;
    for (size_t i = 0; i < corpus.notes().size(); ++i) {
        const CorpusNote& note = corpus.notes()[i];
        const Result<QString> id = ids.issue(true);
        if (!id) {
            return id.status();
        }
        NodeRecord record;
        record.id = id.value();
        record.caption = note.title;
        record.notebookId = notebookId.value();
        const QModelIndex parent = note.parent < 0 ? QModelIndex() : QModelIndex(placed.at(note.parent));
        const Result<QModelIndex> node = notebook.tree().appendNode(parent, record);
        if (!node) {
            return node.status();
        }
        placed.emplace_back(node.value());
        QFile file(folder + QLatin1Char('/') + note.relativePath);
        if (!file.open(QIODevice::ReadOnly)) {
            return Status::fail(QStringLiteral("The text file cannot be read."), file.fileName());
        }
        const NoteFile noteFile(ids.fileOf(id.value()), id.value(), keys);
        if (Status saved = SaveText(noteFile, QString::fromUtf8(file.readAll())); !saved) {
            return saved;
        }
    }
    // The note files were written without a flush each; they are flushed together before the tree names them.
    if (Status flushed = batch.finish(); !flushed) {
        return flushed;
    }
    return notebook.save();
}

Result<TreeTimes> TimeTree(const QString& home, int runs) {
    const AppPaths paths(home);
    const Result<QString> notebookId = FirstNotebookId(home);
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

Result<PasswordTimes> TimePasswordChange(const QString& home) {
    const AppPaths paths(home);
    const LibraryArchive library = LibraryArchive::forProgram(paths);
    const LanguageText language(QString{});
    SilentDialogs dialogs;
    const LibraryPassword password(library, language, dialogs);
    if (Result<bool> set = password.store(QStringLiteral("bench password 1")); !set) {
        return set.error();
    }
    const QDir data(paths.dataDir());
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
    const QStringList before = stamps();
    PasswordTimes times;
    QElapsedTimer timer;
    timer.start();
    if (Result<bool> changed = password.store(QStringLiteral("bench password 2")); !changed) {
        return changed.error();
    }
    times.changeMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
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

Result<int> SearchBodies(const QString& home, const QString& word, BodyTextCache& cache) {
    const AppPaths paths(home);
    const Result<QString> notebookId = FirstNotebookId(home);
    if (!notebookId) {
        return notebookId.error();
    }
    Notebook notebook;
    if (Status opened = notebook.open(paths.storeFile(notebookId.value()), notebookId.value()); !opened) {
        return opened.error();
    }
    const NoteBodies bodies(paths.dataDir(), KeysOf(paths), &cache);
    const std::atomic<bool> never{false};
    const SearchOutcome outcome =
        RunSearch(NotebookCandidates(notebook.tree()), ParseSearchWords(word), &bodies, never);
    if (!outcome.problems.isEmpty()) {
        return outcome.problems.first();
    }
    return static_cast<int>(outcome.hits.size());
}

Result<QString> MakeLargeNote(const QString& home, int megabytes, int pictures) {
    const AppPaths paths(home);
    IdIssuer ids(paths.dataDir());
    const Result<QString> id = ids.issue(true);
    if (!id) {
        return id.error();
    }
    QTextDocument document;
    QTextCursor cursor(&document);
    PictureMap pictureMap;
    std::mt19937 random(99);
    const qint64 textBytes = static_cast<qint64>(megabytes) * 1024 * 1024 / 2;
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
    if (Status saved = SaveNoteBody(file, document, styles, pictureMap); !saved) {
        return saved.error();
    }
    return id.value();
}

Result<int> OpenNote(const QString& home, const QString& id) {
    const AppPaths paths(home);
    QTextDocument document;
    const LoadedBody loaded = LoadNoteBody(NoteFile(paths.storeFile(id), id, KeysOf(paths)), document);
    if (!loaded.problems.isEmpty()) {
        return loaded.problems.first();
    }
    return static_cast<int>(loaded.pictures.size());
}

qint64 PeakMemoryKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:")) {
            return line.mid(6).trimmed().split(' ').first().toLongLong();
        }
    }
    return -1;
}

} // namespace zk::bench
