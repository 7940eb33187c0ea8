/*
 * Holds an INI text as a list of lines, each tagged with its section, its key and whether it is a
 * header or an entry, so edits touch only the lines they concern and every other line is written
 * back as it was read. fromText decodes the bytes and splits them; load puts file checks in front
 * of it. Look-ups go through findEntry, additions through insertionPoint, and toText joins the raw
 * lines again with the line end found in the input, as UTF-8 without BOM. save checks the target
 * before handing the text to DurableFile.
 */
#include "common/IniDocument.h"

#include "platform/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace zk {

namespace {

// Section and key names match regardless of case, so "Font" finds "FONT".
bool sameName(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) == 0;
}

// A section name that fromText could read back from "[name]": a "]" would end the header early and
// a line break would split it.
bool isStorableSection(const QString& section) {
    const QString name = section.trimmed();
    return !name.isEmpty() && !name.contains(u'\n') && !name.contains(u'\r') && !name.contains(u']');
}

// A line break would start a new line in the file, so "a\nb" is stored as "a b".
QString oneLine(QString text) {
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

struct Decoded {
    QString text;
    bool clean = true;
};

// The error flag is read after the whole input is decoded, so clean is false when any byte
// sequence anywhere was replaced.
Decoded decodeWith(QStringDecoder&& decoder, QByteArrayView bytes) {
    Decoded result;
    result.text = decoder.decode(bytes);
    result.clean = !decoder.hasError();
    return result;
}

Decoded decode(QByteArrayView bytes) {
    // Stateless, so that a sequence cut off at the end of the file counts as an error instead of vanishing.
    constexpr auto flags = QStringDecoder::Flag::Stateless;
    // A BOM picks the encoding and is dropped from the text; without one, UTF-8 is tried first and
    // GB18030 only when UTF-8 meets an error.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return decodeWith(QStringDecoder(QStringDecoder::Utf8, flags), bytes.sliced(3));
    if (bytes.startsWith("\xFF\xFE"))
        return decodeWith(QStringDecoder(QStringDecoder::Utf16LE, flags), bytes.sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return decodeWith(QStringDecoder(QStringDecoder::Utf16BE, flags), bytes.sliced(2));
    Decoded utf8 = decodeWith(QStringDecoder(QStringDecoder::Utf8, flags), bytes);
    if (utf8.clean)
        return utf8;
    // Older settings and language files were written in the Chinese code page; GB18030 is a superset of it.
    QStringDecoder legacy("GB18030", flags);
    // When the GB18030 codec is unavailable, the UTF-8 result with its replacement characters is
    // kept, still marked not clean.
    return legacy.isValid() ? decodeWith(std::move(legacy), bytes) : utf8;
}

} // namespace

// Splits at "\n" and drops a "\r" before it, so both kinds of line end give the same raw lines. A
// final line break ends the loop without adding an empty line, so "a=1\n" gives one line and
// toText writes it back the same.
IniDocument IniDocument::fromText(const QByteArray& bytes) {
    const Decoded decoded = decode(bytes);
    const QString& text = decoded.text;

    IniDocument doc;
    doc.decodedCleanly_ = decoded.clean;
    // Only the first line break decides the line end used for the whole rewrite.
    const qsizetype firstBreak = text.indexOf(u'\n');
    if (firstBreak > 0 && text.at(firstBreak - 1) == u'\r')
        doc.lineEnd_ = QStringLiteral("\r\n");

    QString section;
    bool inSection = false;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        QStringView raw = QStringView(text).sliced(start, end - start);
        if (raw.endsWith(u'\r'))
            raw.chop(1);
        start = end + 1;

        Line line;
        line.raw = raw.toString();
        const QStringView trimmed = raw.trimmed();
        // A "[" line with no "]" after it is neither header nor entry and keeps the current
        // section.
        if (trimmed.startsWith(u'[')) {
            const qsizetype close = trimmed.indexOf(u']');
            if (close > 0) {
                section = trimmed.sliced(1, close - 1).trimmed().toString();
                inSection = true;
                line.isHeader = true;
            }
        } else if (inSection && !trimmed.isEmpty() && !trimmed.startsWith(u';')) {
            // The key ends at the first "=", so "a=b=c" has key "a"; a line without "=" is still
            // an entry, with an empty key that no look-up matches.
            const qsizetype eq = raw.indexOf(u'=');
            line.isEntry = true;
            if (eq >= 0)
                line.key = raw.first(eq).trimmed().toString();
        }
        // A header gets the section it opens; other lines get the last one opened, or the empty
        // name before any header.
        line.section = section;
        doc.lines_.push_back(std::move(line));
    }
    return doc;
}

// A missing path yields an empty document that counts as cleanly decoded, so a later save creates
// the file.
Result<IniDocument> IniDocument::load(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return IniDocument();
    if (info.isDir())
        return Result<IniDocument>::fail(QStringLiteral("This is a folder, not a settings file."), path);
    if (info.size() > maxFileSize)
        return Result<IniDocument>::fail(QStringLiteral("The file is too large to be a settings file."),
                                         path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<IniDocument>::fail(
            QStringLiteral("The file cannot be read: %1.").arg(file.errorString()), path);
    // The size is checked again while reading: the file may have grown since it was looked at.
    const QByteArray bytes = file.read(maxFileSize + 1);
    if (bytes.size() > maxFileSize)
        return Result<IniDocument>::fail(QStringLiteral("The file is too large to be a settings file."),
                                         path);
    if (file.error() != QFileDevice::NoError)
        return Result<IniDocument>::fail(
            QStringLiteral("The file cannot be read: %1.").arg(file.errorString()), path);
    return fromText(bytes);
}

// Each line, the last included, is followed by the line end, so the written text always ends with
// a break.
QByteArray IniDocument::toText() const {
    QString text;
    for (const Line& line : lines_) {
        text += line.raw;
        text += lineEnd_;
    }
    return text.toUtf8();
}

// These checks run before anything is written, so a refused save leaves the file as it was.
Status IniDocument::save(const QString& path) const {
    const QFileInfo info(path);
    if (!info.absoluteDir().exists())
        return Status::fail(QStringLiteral("The folder of the file does not exist."), path);
    if (info.isDir())
        return Status::fail(QStringLiteral("This is a folder, not a settings file."), path);
    // The file is replaced by renaming, which would slip past a write protection the user set.
    if (info.exists() && !info.isWritable())
        return Status::fail(QStringLiteral("The file is read-only."), path);
    return DurableFile::write(path, toText());
}

// Returns the index of the first entry of the key in file order, or -1; a blank key is never
// found. Both names are trimmed before the case-insensitive comparison.
int IniDocument::findEntry(const QString& section, const QString& key) const {
    const QString wanted = key.trimmed();
    if (wanted.isEmpty())
        return -1;
    const QString wantedSection = section.trimmed();
    for (size_t i = 0; i < lines_.size(); ++i) {
        const Line& line = lines_[i];
        if (line.isEntry && sameName(line.key, wanted) && sameName(line.section, wantedSection))
            return int(i);
    }
    return -1;
}

// Finds the first header of the section, then the line after its last non-blank line. Example:
// "[A]" at 2, "x=1" at 3, blank at 4, "[B]" at 5 gives 4, so a new entry goes between "x=1" and
// the blank line. Gives -1 when the section has no header.
int IniDocument::insertionPoint(const QString& section) const {
    const QString wanted = section.trimmed();
    int header = -1;
    for (size_t i = 0; i < lines_.size() && header < 0; ++i) {
        if (lines_[i].isHeader && sameName(lines_[i].section, wanted))
            header = int(i);
    }
    if (header < 0)
        return -1;
    // After the last non-blank line of the section, so blank lines that separate it from the next stay there.
    int point = header + 1;
    for (size_t i = size_t(header) + 1; i < lines_.size() && !lines_[i].isHeader; ++i) {
        if (!lines_[i].raw.trimmed().isEmpty())
            point = int(i) + 1;
    }
    return point;
}

QString IniDocument::value(const QString& section, const QString& key, const QString& fallback) const {
    const int i = findEntry(section, key);
    if (i < 0)
        return fallback;
    const QString& raw = lines_[size_t(i)].raw;
    // A found entry always holds "=", since only a line with one gets a non-empty key; the value
    // is what follows the first "=", trimmed.
    return raw.mid(raw.indexOf(u'=') + 1).trimmed();
}

bool IniDocument::hasKey(const QString& section, const QString& key) const {
    return findEntry(section, key) >= 0;
}

bool IniDocument::isStorableKey(const QString& key) {
    const QString name = key.trimmed();
    return !name.isEmpty() && !name.contains(u'\n') && !name.contains(u'\r') && !name.startsWith(u'[') &&
           !name.startsWith(u';');
}

bool IniDocument::setValue(const QString& section, const QString& key, const QString& value) {
    if (!isStorableSection(section) || !isStorableKey(key))
        return false;
    const QString text = oneLine(value);
    const int found = findEntry(section, key);
    if (found >= 0) {
        // Keep the key as the file spells it and the spacing around "=", so a rewrite changes only the value.
        Line& line = lines_[size_t(found)];
        // Example: raw "Width = 12" has "=" at 6, the blank after it moves valueStart to 8, and
        // setting "30" gives "Width = 30".
        const qsizetype eq = line.raw.indexOf(u'=');
        qsizetype valueStart = eq + 1;
        while (valueStart < line.raw.size() && line.raw.at(valueStart).isSpace())
            ++valueStart;
        line.raw = line.raw.left(valueStart) + text;
        return true;
    }

    Line entry;
    entry.section = section.trimmed();
    entry.key = key.trimmed();
    entry.isEntry = true;
    entry.raw = entry.key + u'=' + text;
    const int point = insertionPoint(section);
    if (point >= 0) {
        lines_.insert(lines_.begin() + point, std::move(entry));
        return true;
    }
    // A blank line separates a new section from the text before it, unless the text is empty or
    // already ends with a blank line.
    if (!lines_.empty() && !lines_.back().raw.trimmed().isEmpty())
        lines_.push_back(Line{QString(), lines_.back().section, QString(), false, false});
    Line header;
    header.section = entry.section;
    header.isHeader = true;
    header.raw = u'[' + header.section + u']';
    lines_.push_back(std::move(header));
    lines_.push_back(std::move(entry));
    return true;
}

void IniDocument::removeKey(const QString& section, const QString& key) {
    // findEntry runs again after each erase, so every duplicate entry of the key goes, not only
    // the first.
    for (int i = findEntry(section, key); i >= 0; i = findEntry(section, key))
        lines_.erase(lines_.begin() + i);
}

// Drops every header of that name together with all lines up to the next header, comments and
// blank lines included; lines before the first header belong to no section and stay.
void IniDocument::removeSection(const QString& section) {
    const QString wanted = section.trimmed();
    bool inTarget = false;
    std::vector<Line> kept;
    kept.reserve(lines_.size());
    for (Line& line : lines_) {
        if (line.isHeader)
            inTarget = sameName(line.section, wanted);
        if (!inTarget)
            kept.push_back(std::move(line));
    }
    lines_ = std::move(kept);
}

// A section that appears twice is listed once, under its first spelling.
QStringList IniDocument::sections() const {
    QStringList names;
    for (const Line& line : lines_) {
        if (line.isHeader && !names.contains(line.section, Qt::CaseInsensitive))
            names.append(line.section);
    }
    return names;
}

// A key that appears twice in the section is listed twice.
QStringList IniDocument::keys(const QString& section) const {
    const QString wanted = section.trimmed();
    QStringList names;
    for (const Line& line : lines_) {
        if (line.isEntry && sameName(line.section, wanted))
            names.append(line.key);
    }
    return names;
}

bool IniDocument::hasSection(const QString& section) const {
    const QString wanted = section.trimmed();
    for (const Line& line : lines_) {
        if (line.isHeader && sameName(line.section, wanted))
            return true;
    }
    return false;
}

} // namespace zk
