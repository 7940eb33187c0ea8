/*
 * Maps typed preferences to keys of an INI-style settings file through two tables, each row
 * pairing an enum value with its section, key and member pointer. fromDocument walks the tables to
 * fill an AppSettings from a loaded document and handles the backgrounds, the default font and the
 * update-check time by hand. readAll loads the file and works out the default background folder.
 * Getters and writers find a row by enum value, so reading and writing one preference use the same
 * key.
 */
#include "common/AppSettings.h"

#include "common/IniDocument.h"

#include <QDir>
#include <QFileInfo>
#include <cstdlib>
#include <optional>

namespace zk {

namespace {

// How a boolean key stores "off": most keep the key with "0"; some delete it so the file only lists what is
// on.
enum class OffStyle { Zero, Delete };

// off tells writeFlag how to store off, and field is the member that fromDocument fills and flag()
// reads.
struct FlagKey {
    AppSettings::Flag flag;
    const char16_t* section;
    const char16_t* key;
    OffStyle off;
    bool AppSettings::*field;
};

struct NumberKey {
    AppSettings::Number number;
    const char16_t* section;
    const char16_t* key;
    int AppSettings::*field;
};

// OnTop is absent here: it is stored like a flag but reads as an integer where only 1 counts.
constexpr FlagKey flagKeys[] = {
    {AppSettings::Flag::NotesEditable, u"SYS", u"EditM", OffStyle::Zero, &AppSettings::notesEditable},
    {AppSettings::Flag::SmallLibraryShown, u"SYS", u"TM", OffStyle::Zero, &AppSettings::smallLibraryShown},
    {AppSettings::Flag::MultipleWindows, u"SYS", u"WindowM", OffStyle::Zero, &AppSettings::multipleWindows},
    {AppSettings::Flag::PlainFrame, u"JM", u"AcerC", OffStyle::Delete, &AppSettings::plainFrame},
    {AppSettings::Flag::LibraryEnlarged, u"JM", u"GKMax", OffStyle::Zero, &AppSettings::libraryEnlarged},
    {AppSettings::Flag::LibraryShown, u"JM", u"GKshow", OffStyle::Zero, &AppSettings::libraryShown},
    {AppSettings::Flag::AskBeforeSaving, u"SET", u"ShowSave", OffStyle::Delete,
     &AppSettings::askBeforeSaving},
    {AppSettings::Flag::StayOnTop, u"SET", u"OnTop", OffStyle::Delete, &AppSettings::stayOnTop},
    {AppSettings::Flag::SearchBodies, u"SET", u"SSTxt", OffStyle::Zero, &AppSettings::searchBodies},
    {AppSettings::Flag::DiaryShown, u"SET", u"RJshow", OffStyle::Zero, &AppSettings::diaryShown},
    {AppSettings::Flag::WelcomeGiven, u"SYS", u"Hello", OffStyle::Zero, &AppSettings::welcomeGiven},
};

// Each Number has a row here, as each Flag has one in flagKeys. keyOf reaches Q_UNREACHABLE for a
// value without a row, so a new enum value needs its row.
constexpr NumberKey numberKeys[] = {
    {AppSettings::Number::LookId, u"JM", u"ID", &AppSettings::lookId},
    {AppSettings::Number::EditorMarginLeft, u"SET", u"TxtMML", &AppSettings::editorMarginLeft},
    {AppSettings::Number::EditorMarginRight, u"SET", u"TxtMMR", &AppSettings::editorMarginRight},
    {AppSettings::Number::EditorMarginTop, u"SET", u"TxtMMT", &AppSettings::editorMarginTop},
    {AppSettings::Number::EditorMarginBottom, u"SET", u"TxtMMB", &AppSettings::editorMarginBottom},
    {AppSettings::Number::LineSpacing, u"SET", u"LineSpac", &AppSettings::lineSpacing},
    {AppSettings::Number::PrintMarginLeft, u"SET", u"PvMML", &AppSettings::printMarginLeft},
    {AppSettings::Number::PrintMarginRight, u"SET", u"PvMMR", &AppSettings::printMarginRight},
    {AppSettings::Number::PrintMarginTop, u"SET", u"PvMMT", &AppSettings::printMarginTop},
    {AppSettings::Number::PrintMarginBottom, u"SET", u"PvMMB", &AppSettings::printMarginBottom},
    {AppSettings::Number::PrintBackground, u"SET", u"PvTouM", &AppSettings::printBackground},
    {AppSettings::Number::DefaultFontSize, u"SET", u"MoRnFonSize", &AppSettings::defaultFontSize},
};

QString name(const char16_t* text) {
    return QString::fromUtf16(text);
}

const FlagKey& keyOf(AppSettings::Flag flag) {
    for (const FlagKey& k : flagKeys) {
        if (k.flag == flag)
            return k;
    }
    Q_UNREACHABLE();
}

const NumberKey& keyOf(AppSettings::Number number) {
    for (const NumberKey& k : numberKeys) {
        if (k.number == number)
            return k;
    }
    Q_UNREACHABLE();
}

// Any text that toInt rejects yields nullopt, so the caller keeps its default. A stored "2" gives
// 2, which a flag then reads as on.
std::optional<int> storedInt(const IniDocument& doc, const char16_t* section, const char16_t* key) {
    bool ok = false;
    const int value = doc.value(name(section), name(key)).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// With an empty id this is plain "BJ", the key that fromDocument and notebookBackground read as
// the default note background; that is how writeNoteBackground covers both cases.
QString noteBackgroundKey(const QString& notebookId) {
    return QStringLiteral("BJ") + notebookId;
}

const QString verdFormat = QStringLiteral("yyyy-M-d HH:mm:ss");

} // namespace

AppSettings AppSettings::fromDocument(const IniDocument& doc, const QString& backgroundDir) {
    AppSettings s;
    for (const FlagKey& k : flagKeys) {
        // StayOnTop is read below, because its row here would count any nonzero value as on.
        if (k.flag == Flag::StayOnTop)
            continue;
        if (const std::optional<int> v = storedInt(doc, k.section, k.key))
            s.*k.field = *v != 0;
    }
    // Comparing the optional with 1 is false for nullopt and for any other number, so "2" leaves
    // stayOnTop off.
    s.stayOnTop = storedInt(doc, u"SET", u"OnTop") == 1;
    for (const NumberKey& k : numberKeys) {
        if (const std::optional<int> v = storedInt(doc, k.section, k.key))
            s.*k.field = *v;
    }
    // Without JM/BJrj the tree background is backgroundDir + "bj.jpg", which needs backgroundDir
    // to end with "/".
    s.treeBackground =
        doc.value(QStringLiteral("JM"), QStringLiteral("BJrj"), backgroundDir + QStringLiteral("bj.jpg"));
    s.noteBackground = doc.value(QStringLiteral("JM"), QStringLiteral("BJ"));
    // A missing key keeps the default through the fallback argument; a value that is present but
    // empty is reset to a fresh AppSettings' font on the next line.
    s.defaultFont = doc.value(QStringLiteral("SET"), QStringLiteral("MoRnFon"), s.defaultFont);
    if (s.defaultFont.isEmpty())
        s.defaultFont = AppSettings().defaultFont;
    s.imageEditor = doc.value(QStringLiteral("SET"), QStringLiteral("ImgEdit"));

    // A missing or unreadable VERD leaves lastUpdateCheckStored false, which makes updateCheckDue
    // true, while lastUpdateCheck still gets the reading time.
    s.lastUpdateCheck = parseDateTime(doc.value(QStringLiteral("SET"), QStringLiteral("VERD")));
    s.lastUpdateCheckStored = s.lastUpdateCheck.isValid();
    if (!s.lastUpdateCheckStored)
        s.lastUpdateCheck = QDateTime::currentDateTime();
    return s;
}

AppSettings AppSettings::readAll(const SettingsFile& file, const QString& backgroundDir) {
    // For example, a settings path ending in Language/ZelkorSystem/SetWindows.SEK has an
    // absolutePath ending in ZelkorSystem. cleanPath of that plus "/../Background" ends in
    // Language/Background, and then "/" is added.
    QString dir = backgroundDir;
    if (dir.isEmpty()) {
        // The settings file lies in Language/ZelkorSystem/, the pictures in Language/Background/.
        dir = QDir::cleanPath(QFileInfo(file.settingsPath()).absolutePath() +
                              QStringLiteral("/../Background")) +
              u'/';
    }
    // A failed load gives an empty document, so every preference keeps its default instead of the
    // read failing.
    const Result<IniDocument> doc = file.load();
    return fromDocument(doc ? doc.value() : IniDocument(), dir);
}

bool AppSettings::flag(Flag f) const {
    return this->*keyOf(f).field;
}

int AppSettings::number(Number n) const {
    return this->*keyOf(n).field;
}

bool AppSettings::updateCheckDue(const QDateTime& now) const {
    if (!lastUpdateCheckStored)
        return true;
    // 604800 seconds. A check 3 days ahead of now is 259200 seconds apart and not due, while one 8
    // days back is due.
    constexpr qint64 week = 7 * 24 * 60 * 60;
    const qint64 apart = std::abs(lastUpdateCheck.secsTo(now));
    return apart == 0 || apart >= week;
}

// On writes "1". Off removes the key for Delete rows (PlainFrame, AskBeforeSaving, StayOnTop) and
// writes "0" for the rest, matching how fromDocument reads each.
Status AppSettings::writeFlag(const SettingsFile& file, Flag f, bool on) {
    const FlagKey& k = keyOf(f);
    if (on)
        return file.write(name(k.section), name(k.key), QStringLiteral("1"));
    if (k.off == OffStyle::Delete)
        return file.remove(name(k.section), name(k.key));
    return file.write(name(k.section), name(k.key), QStringLiteral("0"));
}

Status AppSettings::writeNumber(const SettingsFile& file, Number n, int value) {
    const NumberKey& k = keyOf(n);
    return file.write(name(k.section), name(k.key), QString::number(value));
}

Status AppSettings::writeDefaultFont(const SettingsFile& file, const QString& family) {
    return file.write(QStringLiteral("SET"), QStringLiteral("MoRnFon"), family);
}

Status AppSettings::writeTreeBackground(const SettingsFile& file, const QString& picture) {
    return file.write(QStringLiteral("JM"), QStringLiteral("BJrj"), picture);
}

Status AppSettings::writeNoteBackground(const SettingsFile& file, const QString& notebookId,
                                        const QString& picture) {
    return file.write(QStringLiteral("JM"), noteBackgroundKey(notebookId), picture);
}

Status AppSettings::removeNoteBackground(const SettingsFile& file, const QString& notebookId) {
    return file.remove(QStringLiteral("JM"), noteBackgroundKey(notebookId));
}

QString AppSettings::notebookBackground(const SettingsFile& file, const QString& notebookId) {
    const Result<IniDocument> doc = file.load();
    // A file that cannot be loaded gives no picture at all, not the default.
    if (!doc)
        return {};
    const QString own =
        notebookId.isEmpty() ? QString() : doc->value(QStringLiteral("JM"), noteBackgroundKey(notebookId));
    // An empty own entry, or an empty id, falls back to JM/BJ; with BJ plus the id unset, the
    // default note background is returned.
    return own.isEmpty() ? doc->value(QStringLiteral("JM"), QStringLiteral("BJ")) : own;
}

Status AppSettings::writeNotebookOrder(const SettingsFile& file, int mode) {
    if (mode == 2 || mode == 3)
        return file.write(QStringLiteral("SET"), QStringLiteral("Gpx"), QString::number(mode));
    return file.remove(QStringLiteral("SET"), QStringLiteral("Gpx"));
}

Status AppSettings::writeLastUpdateCheck(const SettingsFile& file, const QDateTime& when) {
    return file.write(QStringLiteral("SET"), QStringLiteral("VERD"), formatDateTime(when));
}

QString AppSettings::formatDateTime(const QDateTime& when) {
    return when.toString(verdFormat);
}

// The text is trimmed and '/' becomes '-', then the format with seconds is tried before the one
// without. For example, " 2012/3/5 14:05 " becomes "2012-3-5 14:05", fails the first format and
// parses with the second.
QDateTime AppSettings::parseDateTime(const QString& text) {
    QString normal = text.trimmed();
    normal.replace(u'/', u'-');
    for (const QString& format : {QStringLiteral("yyyy-M-d H:m:s"), QStringLiteral("yyyy-M-d H:m")}) {
        const QDateTime parsed = QDateTime::fromString(normal, format);
        if (parsed.isValid())
            return parsed;
    }
    return {};
}

} // namespace zk
