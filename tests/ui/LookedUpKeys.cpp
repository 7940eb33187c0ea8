/*
 * Scans the program's source text for language-file look-ups whose section and key are written as
 * literals, so that tests can check each looked-up entry exists. lookedUpKeys walks the listed
 * source folders and hands each .cpp and .h file to scanFile. scanFile finds calls of `text(` and
 * of the fixed helper names, and argumentsAt splits a call's top-level arguments by bracket depth.
 * literal and firstLiteral accept only an argument that is a string literal on its own. A
 * `section` variable set to a literal in a file stands in for `text(section, ...)` in that same
 * file.
 */
#include "LookedUpKeys.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <optional>

namespace zk::test {

namespace {

using namespace Qt::StringLiterals;

// The helpers that read one section, by the name they are called with. The addresses of the "Web" section
// are not among them: a release fills them in, and the files ship them empty.
struct Helper {
    // The exact call spelling matched in the source, which may include `->` or `.` as in
    // "notices->text".
    QString name;
    // The section that every call of this helper reads. The key comes from the helper's first
    // literal argument.
    QString section;
};

const std::vector<Helper>& helpers() {
    // The list is built once on first use. Both "notices->text" and "notices.text" appear because
    // a name matches only as it is spelt.
    static const std::vector<Helper> list = {
        {u"messageText"_s, u"Mess"_s},   {u"failureText"_s, u"Mess"_s},  {u"message"_s, u"Mess"_s},
        {u"report"_s, u"Mess"_s},        {u"tellFailure"_s, u"Mess"_s},  {u"withTarget"_s, u"Mess"_s},
        {u"notices->text"_s, u"Mess"_s}, {u"notices.text"_s, u"Mess"_s}, {u"notices->show"_s, u"Mess"_s},
        {u"caption"_s, u"CAP"_s},        {u"updaterText"_s, u"UP"_s},    {u"failureHeadline"_s, u"UP"_s},
        {u"refuse"_s, u"UP"_s},
    };
    return list;
}

// The top-level arguments of the call whose opening parenthesis is at `open`.
QStringList argumentsAt(const QString& source, qsizetype open) {
    QStringList arguments;
    // The loop starts on the opening bracket itself, so depth reaches 1 there, and only commas at
    // depth 1 split arguments. For example, at the "(" of `f(a, g(b, c), "x,y")` the result is
    // `a`, `g(b, c)` and `"x,y"`.
    int depth = 0;
    qsizetype start = open + 1;
    for (qsizetype i = open; i < source.size(); ++i) {
        const QChar c = source.at(i);
        if (c == u'"') {
            // Text in double quotes is skipped, and a backslash skips the character after it, so
            // an escaped quote does not end the string and brackets or commas inside strings are
            // not counted.
            for (++i; i < source.size() && source.at(i) != u'"'; ++i) {
                if (source.at(i) == u'\\')
                    ++i;
            }
        } else if (c == u'(' || c == u'[' || c == u'{') {
            ++depth;
        } else if (c == u')' || c == u']' || c == u'}') {
            if (--depth == 0) {
                arguments.append(source.mid(start, i - start).trimmed());
                return arguments;
            }
        } else if (c == u',' && depth == 1) {
            arguments.append(source.mid(start, i - start).trimmed());
            start = i + 1;
        }
    }
    // A call that is still open at the end of the source gives no arguments at all.
    return {};
}

// The text of an argument that is a string literal alone, in any of the spellings the sources use.
std::optional<QString> literal(const QString& argument) {
    // Accepts `"Mess"`, `u"Mess"_s`, `QStringLiteral("Mess")` and `QLatin1String("Mess")`. Any
    // argument with a backslash or an inner quote, a variable, or a concatenation gives nullopt,
    // so keys built at run time are never reported.
    static const QRegularExpression pattern(
        uR"re(^(?:QStringLiteral|QLatin1String|QLatin1StringView)?\(?\s*u?"([^"\\]*)"(?:_s)?\s*\)?$)re"_s);
    const QRegularExpressionMatch match = pattern.match(argument);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

// Some helpers take other arguments before the key, as in `report(status, "NbDeleteErr",
// fallback)`, so the key is the first literal rather than the first argument.
std::optional<QString> firstLiteral(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        if (std::optional<QString> text = literal(argument))
            return text;
    }
    return std::nullopt;
}

void scanFile(const QString& source, const QSet<QString>& sections, std::vector<LanguageKey>& keys) {
    // Only the first `section =`, `section(` or `section{` that is given a literal counts. In a
    // file that sets two sections, every `text(section, ...)` call is credited to the first one.
    static const QRegularExpression sectionVariable(
        uR"re(\bsection\s*(?:=|\(|\{)\s*((?:QStringLiteral|QLatin1String)?\(?\s*u?"\w+"(?:_s)?\s*\)?))re"_s);
    std::optional<QString> fileSection;
    if (const QRegularExpressionMatch match = sectionVariable.match(source); match.hasMatch())
        fileSection = literal(match.captured(1));

    // `\b` also matches member calls such as `language->text(`. The check against `sections` below
    // drops matches whose first literal is not a known section name.
    static const QRegularExpression textCall(uR"re(\btext\()re"_s);
    for (const QRegularExpressionMatch& match : textCall.globalMatch(source)) {
        // capturedEnd() points just past the "(", so one less is the opening bracket that
        // argumentsAt needs.
        const QStringList arguments = argumentsAt(source, match.capturedEnd() - 1);
        if (arguments.size() < 2)
            continue;
        std::optional<QString> section = literal(arguments.at(0));
        if (!section && arguments.at(0) == u"section"_s)
            section = fileSection;
        const std::optional<QString> key = literal(arguments.at(1));
        // The key is recorded only when the section resolved to a literal, the key is a literal
        // and the section exists in the language file.
        if (section && key && sections.contains(*section))
            keys.push_back({*section, *key});
    }
    for (const Helper& helper : helpers()) {
        // The lookbehind rejects a name that continues a longer identifier or follows `.` or `>`,
        // so `caption(` does not match `obj.caption(` or `p->caption(`. The helper name is escaped
        // because `.` and `>` inside it would otherwise act as regex syntax.
        const QRegularExpression call(u"(?<![\\w.>])"_s + QRegularExpression::escape(helper.name) + u"\\("_s);
        for (const QRegularExpressionMatch& match : call.globalMatch(source)) {
            if (const std::optional<QString> key = firstLiteral(argumentsAt(source, match.capturedEnd() - 1)))
                keys.push_back({helper.section, *key});
        }
    }
}

} // namespace

std::vector<LanguageKey> lookedUpKeys(const QString& sourceDir, const QSet<QString>& sections) {
    std::vector<LanguageKey> keys;
    // Only these folders are scanned, each with its subfolders. A folder that does not exist
    // yields no files, and a file that cannot be opened is skipped.
    for (const char* folder : {"app", "capture", "common", "editor", "panels", "speech", "ui", "updater"}) {
        QDirIterator files(sourceDir + u'/' + QLatin1String(folder), {u"*.cpp"_s, u"*.h"_s}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly))
                scanFile(QString::fromUtf8(file.readAll()), sections, keys);
        }
    }
    // Keys come back in scan order, with duplicates kept.
    return keys;
}

} // namespace zk::test
