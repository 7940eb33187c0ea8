/*
 * Generates a reproducible note corpus. The constructor fixes each note's parent, depth, title and
 * file path, and text() rebuilds a note's body on demand. The tree shape comes from a single
 * generator drawn in note order. Titles and bodies come from a generator seeded by the fixed seed
 * and the note's own index, so a note's words do not depend on the notes around it. Planted words
 * go into notes chosen by index alone, and the constructor counts them so searches can be checked.
 * write() puts every body, and a list of titles, on disk.
 */
#include "Corpus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <random>

namespace zk::bench {

namespace {

// Seeds the shape generator, and together with the note index, every per-note generator.
constexpr unsigned kSeed = 20121203;

const QStringList& EnglishWords() {
    static const QStringList words =
        QStringLiteral(
            "note book library tree search picture diary bookmark window editor paragraph style bold title "
            "export import bundle password archive folder river mountain summer winter market garden letter")
            .split(QLatin1Char(' '));
    return words;
}

const QStringList& ChineseWords() {
    static const QStringList words = QStringLiteral("笔记 书签 日记 图片 目录 文件 搜索 标题 段落 格式 密码 "
                                                    "备份 导入 导出 夏天 冬天 山水 花园 市场 信件 "
                                                    "学习 工作 生活 旅行 读书 电影 音乐 朋友 家庭 城市")
                                         .split(QLatin1Char(' '));
    return words;
}

// A per-note generator, so note i is the same whatever the corpus size.
std::mt19937 NoteRandom(int index) {
    std::seed_seq seed{kSeed, static_cast<unsigned>(index)};
    return std::mt19937(seed);
}

// Chosen by index alone: notes 13, 110, 207 and so on, every 97th, hold the body word.
bool HoldsBodyWord(int index) {
    return index % 97 == 13;
}
// Notes 7, 158, 309 and so on, every 151st, hold the Chinese word.
bool HoldsChineseWord(int index) {
    return index % 151 == 7;
}
// Notes 3, 44, 85 and so on, every 41st, carry the title word.
bool HoldsTitleWord(int index) {
    return index % 41 == 3;
}

} // namespace

Corpus::Corpus(int count) {
    std::mt19937 shape(kSeed);
    notes_.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        CorpusNote note;
        // A third at top level; the rest under an earlier note that is less than five levels deep.
        if (i > 0 && shape() % 3 != 0) {
            for (int attempt = 0; attempt < 8; ++attempt) {
                // Taking the draw modulo i keeps the candidate among earlier notes, so a parent
                // always precedes its child.
                const int candidate = static_cast<int>(shape() % static_cast<unsigned>(i));
                if (notes_[static_cast<size_t>(candidate)].depth < 5) {
                    note.parent = candidate;
                    note.depth = notes_[static_cast<size_t>(candidate)].depth + 1;
                    break;
                }
            }
        }
        // The title uses the first two draws of this generator; text() discards those two and
        // carries on from the same point.
        std::mt19937 random = NoteRandom(i);
        // The two-argument arg fills %1 and %2 with a Chinese and an English word, then arg(i)
        // fills %3 with the index.
        note.title = QStringLiteral("%1 %2 %3")
                         .arg(ChineseWords().at(static_cast<int>(random() % ChineseWords().size())),
                              EnglishWords().at(static_cast<int>(random() % EnglishWords().size())))
                         .arg(i);
        if (HoldsTitleWord(i)) {
            note.title += QLatin1Char(' ') + PlantedWords::titleWord();
            ++planted_.titleCount;
        }
        // A child's file sits in a folder named after its parent, beside the parent's file. For
        // parent n4 at "n4.txt", QFileInfo gives "." as its path, so child 9 becomes "./n4/n9.txt"
        // before the "./" is stripped. A child of n9 then lands at "n4/n9/n20.txt".
        const QString folder = note.parent < 0
                                   ? QString()
                                   : QFileInfo(notes_[static_cast<size_t>(note.parent)].relativePath).path() +
                                         QStringLiteral("/n%1").arg(note.parent);
        note.relativePath =
            (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("n%1.txt").arg(i);
        if (note.relativePath.startsWith(QLatin1String("./"))) {
            note.relativePath.remove(0, 2);
        }
        planted_.bodyCount += HoldsBodyWord(i) ? 1 : 0;
        planted_.chineseCount += HoldsChineseWord(i) ? 1 : 0;
        notes_.push_back(std::move(note));
    }
}

QString Corpus::text(int index) const {
    std::mt19937 random = NoteRandom(index);
    random.discard(2);
    const CorpusNote& note = notes_.at(static_cast<size_t>(index));
    // The target is 1024 + 0..7167, so 1024 to 8191 bytes. The loop stops at the first piece that
    // reaches it, so a body can run slightly over.
    const int targetBytes = 1024 + static_cast<int>(random() % (7 * 1024));
    QString text = note.title + QLatin1Char('\n');
    int bytes = static_cast<int>(text.toUtf8().size());
    int word = 0;
    // The body word goes at word position plantAt (0 to 39) and the Chinese word right after it,
    // each only in notes whose index selects it.
    const int plantAt = static_cast<int>(random() % 40);
    while (bytes < targetBytes) {
        QString piece;
        if (word == plantAt && HoldsBodyWord(index)) {
            piece = PlantedWords::bodyWord();
        } else if (word == plantAt + 1 && HoldsChineseWord(index)) {
            piece = PlantedWords::chineseWord();
        } else if (random() % 2 == 0) {
            piece = ChineseWords().at(static_cast<int>(random() % ChineseWords().size()));
        } else {
            piece = EnglishWords().at(static_cast<int>(random() % EnglishWords().size()));
        }
        // Every twelfth word ends a line; the others end with a space.
        piece += (++word % 12 == 0) ? QLatin1Char('\n') : QLatin1Char(' ');
        // Counted in UTF-8 bytes, where each Chinese character takes three, as written to disk.
        bytes += static_cast<int>(piece.toUtf8().size());
        text += piece;
    }
    return text;
}

bool Corpus::write(const QString& folder) const {
    // Clearing first keeps no file from a larger earlier corpus in the folder.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QByteArray titles;
    for (size_t i = 0; i < notes_.size(); ++i) {
        const QString path = folder + QLatin1Char('/') + notes_[i].relativePath;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text(static_cast<int>(i)).toUtf8()) < 0) {
            return false;
        }
        titles += notes_[i].title.toUtf8() + '\n';
    }
    // titles.txt goes beside the corpus folder, not inside it, with one line per note in index
    // order.
    QFile titleFile(folder + QStringLiteral("/../titles.txt"));
    return titleFile.open(QIODevice::WriteOnly) && titleFile.write(titles) == titles.size();
}

} // namespace zk::bench
