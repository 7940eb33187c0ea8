#pragma once

#include <QString>
#include <vector>

namespace zk::bench {

// One text file of the corpus, and the note it becomes.
struct CorpusNote {
    int parent = -1; // index of the parent note, -1 at top level
    int depth = 0;   // 0..5: six levels at most
    QString title;
    QString relativePath; // under the corpus folder; a note with children also names a folder of its own
};

// The words planted in the corpus, with the number of notes that hold them, so every search can be checked.
struct PlantedWords {
    static QString bodyWord() { return QStringLiteral("zkplantedmarker"); }
    static QString chineseWord() { return QStringLiteral("鲸鱼书签"); }
    static QString titleWord() { return QStringLiteral("zktitlemarker"); }
    int bodyCount = 0;
    int chineseCount = 0;
    int titleCount = 0;
};

// A deterministic library of `count` notes as plain text files: 1-8 KB each, Chinese and English mixed,
// nested up to six levels, with planted words. The same count always gives the same bytes, and the first
// notes of a larger corpus are those of a smaller one.
class Corpus {
public:
    explicit Corpus(int count);

    const std::vector<CorpusNote>& notes() const { return notes_; }
    const PlantedWords& planted() const { return planted_; }
    // The text of note `index` (its first line is the title).
    QString text(int index) const;

    // Writes the files under `folder` (replacing what is there) and "titles.txt", one title a line.
    bool write(const QString& folder) const;

private:
    std::vector<CorpusNote> notes_;
    PlantedWords planted_;
};

} // namespace zk::bench
