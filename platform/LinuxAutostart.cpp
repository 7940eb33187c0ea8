/*
 * Keeps the XDG autostart entry that starts the program with the argument "1" at log-in.
 * setStartWithSystem builds the Exec value in two layers: quoteArgument applies the launcher's
 * command-line rules, then escapeValue applies the desktop-entry string rules, and the whole entry
 * is written. startsWithSystem peels the same layers in reverse: mainGroup unescapes each value of
 * the [Desktop Entry] group, splitExec unquotes the arguments, and the result is compared with
 * {program, "1"}. Both functions find the file through autostartEntryPath.
 */
#include "platform/DurableFile.h"
#include "platform/LinuxPlatform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

namespace zk {

namespace {

// The single argument the entry passes; writing and checking both use it, so the check matches
// only an entry of the form this code writes.
const QString startArgument = QStringLiteral("1");

QString configHome() {
    // The base directory rules ignore a relative XDG_CONFIG_HOME.
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return configured;
    return QDir::homePath() + QStringLiteral("/.config");
}

// One argument of an Exec line: quoted when it holds anything the launcher would read specially, with
// '%' doubled so it is not taken for a field code.
QString quoteArgument(const QString& argument) {
    const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // For example, /opt/My Notes/zk holds a space and becomes "/opt/My Notes/zk"; an empty
    // argument is quoted too, so it still counts as one argument.
    const bool needsQuotes =
        argument.isEmpty() ||
        std::any_of(argument.begin(), argument.end(), [&](QChar c) -> bool { return reserved.contains(c); });
    QString text;
    for (const QChar c : argument) {
        // '%' is doubled whether quoted or not: a%b becomes a%%b, which splitExec turns back into
        // a%b.
        if (c == QLatin1Char('%'))
            text += QStringLiteral("%%");
        else if (needsQuotes && QStringLiteral("\"`$\\").contains(c))
            text += QLatin1Char('\\') + c;
        else
            text += c;
    }
    return needsQuotes ? QLatin1Char('"') + text + QLatin1Char('"') : text;
}

// The escapes every string value of a desktop entry goes through, on top of the Exec quoting.
QString escapeValue(const QString& value) {
    QString text;
    for (const QChar c : value) {
        if (c == QLatin1Char('\\'))
            text += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            text += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            text += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            text += QStringLiteral("\\r");
        else
            text += c;
    }
    return text;
}

QString unescapeValue(const QString& value) {
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept; an unknown escape yields
        // the escaped character itself.
        if (value[i] != QLatin1Char('\\') || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const QChar next = value[++i];
        if (next == QLatin1Char('s'))
            text += QLatin1Char(' ');
        else if (next == QLatin1Char('n'))
            text += QLatin1Char('\n');
        else if (next == QLatin1Char('t'))
            text += QLatin1Char('\t');
        else if (next == QLatin1Char('r'))
            text += QLatin1Char('\r');
        else
            text += next;
    }
    return text;
}

// Reverses quoteArgument: spaces and tabs outside quotes end an argument, a backslash escapes the
// next character only inside quotes, and "" counts as an empty argument because it sets
// inArgument. For program /a$b, quoteArgument gives "/a\$b", the file holds "/a\\$b" 1,
// unescapeValue halves the backslash, and here it is dropped, giving /a$b and 1.
QStringList splitExec(const QString& line) {
    QStringList arguments;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == QLatin1Char('%') && i + 1 < line.size() && line[i + 1] == QLatin1Char('%')) {
            current += c;
            inArgument = true;
            ++i;
        } else if (quoted && c == QLatin1Char('\\') && i + 1 < line.size()) {
            current += line[++i];
        } else if (c == QLatin1Char('"')) {
            quoted = !quoted;
            inArgument = true;
        } else if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (inArgument)
                arguments << current;
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments << current;
    return arguments;
}

// The values of the main group of a desktop entry; other groups (actions) may repeat the keys.
QHash<QString, QString> mainGroup(const QString& path) {
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    bool inMain = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Each group header switches inMain, so keys of later action groups are ignored; a key
        // repeated within the main group keeps its last value.
        if (line.startsWith(QLatin1Char('['))) {
            inMain = line == QStringLiteral("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // equals > 0 skips lines with no '=' or an empty key; '#' lines are comments.
        if (inMain && equals > 0 && !line.startsWith(QLatin1Char('#')))
            values.insert(line.left(equals).trimmed(), unescapeValue(line.mid(equals + 1).trimmed()));
    }
    return values;
}

} // namespace

QString LinuxPlatform::autostartEntryPath() {
    return configHome() + QStringLiteral("/autostart/ZelkorNotebook12J.desktop");
}

bool LinuxPlatform::startsWithSystem(const QString& program) const {
    // A missing or unreadable entry gives an empty map, so Exec is empty, splitExec returns an
    // empty list and the answer is false.
    const QHash<QString, QString> entry = mainGroup(autostartEntryPath());
    // Desktops hide an entry instead of deleting it when the user turns it off in their own settings.
    if (entry.value(QStringLiteral("Hidden")) == QStringLiteral("true") ||
        entry.value(QStringLiteral("X-GNOME-Autostart-enabled")) == QStringLiteral("false"))
        return false;
    return splitExec(entry.value(QStringLiteral("Exec"))) == QStringList{program, startArgument};
}

Status LinuxPlatform::setStartWithSystem(const QString& program, bool on) {
    const QString path = autostartEntryPath();
    if (!on) {
        // An entry that is already gone counts as removed.
        if (QFile::exists(path) && !QFile::remove(path))
            return Status::fail(QStringLiteral("The log-in start entry could not be removed."), path);
        return {};
    }
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return Status::fail(QStringLiteral("The folder of the log-in start entry could not be created."),
                            path);
    const QString exec = quoteArgument(program) + QLatin1Char(' ') + startArgument;
    // The written entry has no Hidden key, so turning the option on again replaces an entry the
    // desktop had hidden.
    const QString text = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=ZelkorNoteBook\n"
                                        "Exec=%1\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(escapeValue(exec));
    return DurableFile::write(path, text.toUtf8());
}

} // namespace zk
