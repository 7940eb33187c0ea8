#include "ui/looks/LookFiles.h"

#include <QFile>
#include <QStringDecoder>

namespace zk {

namespace {

// Style sheets are a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxStyleSheetBytes = 1 << 20;

Status malformed(const QString& what, int line) {
    return Status::fail(QStringLiteral("The look file is malformed: %1 on line %2.").arg(what).arg(line));
}

} // namespace

int lookNumberOfItem(const QString& itemName) {
    // "JM2" gives 2, while "JMx" and "J" give the built-in look; any single digit passes through
    // as it is, so "JM9" gives 9.
    if (itemName.size() < 3 || !itemName.at(2).isDigit()) {
        return kBuiltInLook;
    }
    return itemName.at(2).digitValue();
}

QString lookSkinName(int look) {
    if (look < kBuiltInLook) {
        return {};
    }
    // Look 2 gives "WD1" and look 4 gives "WD3"; zero and negative looks give an empty name.
    return look == kBuiltInLook ? QStringLiteral("Beijing Ext") : QStringLiteral("WD%1").arg(look - 1);
}

QString lookStyleSheetPath(int look, const QString& wdListDir) {
    if (look < kBuiltInLook) {
        return {};
    }
    // For example, look 3 with "/p/WDList/" gives "/p/WDList/WD2.qss"; look 1 is a Qt resource
    // path.
    return look == kBuiltInLook ? QStringLiteral(":/looks/BeijingExt.qss")
                                : wdListDir + lookSkinName(look) + QStringLiteral(".qss");
}

Status checkStyleSheet(const QString& text) {
    int line = 1;
    int depth = 0;
    int openedOn = 0;
    QString pending; // text since the last brace or semicolon, comments and strings left out
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\n')) {
            ++line;
        }
        if (c == QLatin1Char('/') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('*')) {
            const int startLine = line;
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            if (end < 0) {
                return malformed(QStringLiteral("a comment is not closed"), startLine);
            }
            line += static_cast<int>(text.mid(i, end - i).count(QLatin1Char('\n')));
            i = end + 1;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = text.indexOf(c, i + 1);
            // A quote must close on the same line; its text, quotes included, joins `pending`, so
            // braces and semicolons inside it are not structure, and a ':' inside it still counts.
            if (end < 0 || text.mid(i, end - i).contains(QLatin1Char('\n'))) {
                return malformed(QStringLiteral("a quoted text is not closed"), line);
            }
            pending += text.mid(i, end - i + 1);
            i = end;
            continue;
        }
        if (c == QLatin1Char('{')) {
            // Only one level of blocks is allowed.
            if (depth > 0) {
                return malformed(QStringLiteral("a block opens inside another block"), line);
            }
            if (pending.trimmed().isEmpty()) {
                return malformed(QStringLiteral("a block has no selector"), line);
            }
            depth = 1;
            openedOn = line;
            pending.clear();
        } else if (c == QLatin1Char('}')) {
            if (depth == 0) {
                return malformed(QStringLiteral("a block closes that was never opened"), line);
            }
            // The last declaration in a block may omit its semicolon but still needs a ':'; an
            // empty block passes.
            if (!pending.trimmed().isEmpty() && !pending.contains(QLatin1Char(':'))) {
                return malformed(QStringLiteral("a declaration has no value"), line);
            }
            depth = 0;
            pending.clear();
        } else if (c == QLatin1Char(';')) {
            if (depth == 0) {
                return malformed(QStringLiteral("a declaration stands outside any block"), line);
            }
            // "color red;" fails here, and so does an empty declaration such as a doubled ";;".
            if (!pending.contains(QLatin1Char(':'))) {
                return malformed(QStringLiteral("a declaration has no value"), line);
            }
            pending.clear();
        } else {
            pending += c;
        }
    }
    if (depth > 0) {
        // The error names the line where the unclosed block opened, not the last line.
        return malformed(QStringLiteral("a block is not closed"), openedOn);
    }
    if (!pending.trimmed().isEmpty()) {
        return malformed(QStringLiteral("the text ends with a selector without a block"), line);
    }
    return {};
}

Result<QString> readLookStyleSheet(const QString& path) {
    QFile file(path);
    // Checking existence before opening separates a missing file from an unreadable one.
    if (!file.exists()) {
        return Result<QString>::fail(QStringLiteral("The look file is missing."), path);
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return Result<QString>::fail(
            QStringLiteral("The look file cannot be read: %1.").arg(file.errorString()), path);
    }
    if (file.size() > kMaxStyleSheetBytes) {
        return Result<QString>::fail(QStringLiteral("The look file is too large to be a style sheet."), path);
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The whole file is decoded in one call, so hasError covers every byte.
    const QString text = decoder(file.readAll());
    if (decoder.hasError()) {
        return Result<QString>::fail(QStringLiteral("The look file is not UTF-8 text."), path);
    }
    if (const Status checked = checkStyleSheet(text); !checked) {
        // The check's message is kept and the file path is attached to it.
        return Result<QString>::fail(checked.error().message, path);
    }
    return text;
}

} // namespace zk
