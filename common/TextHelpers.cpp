#include "common/TextHelpers.h"

#include <QFileInfo>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace zk {

QString sizeText(quint64 count) {
    constexpr quint64 kilo = 1024;
    constexpr quint64 mega = 1024 * 1024;
    // The platform reported a failed size query with this value; it must not show as 4 GB.
    constexpr quint64 sizeError = 0xFFFFFFFFu;
    if (count == sizeError)
        return QStringLiteral("0B");
    if (count < kilo)
        return QString::number(count) + u'B';
    if (count < mega)
        return QString::number(double(count) / kilo, 'f', 2) + QStringLiteral("KB");
    return QString::number(double(count) / mega, 'f', 2) + QStringLiteral("MB");
}

QString fileSizeText(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return QStringLiteral("0B");
    return sizeText(quint64(info.size()));
}

QString cleanCaption(const QString& text, bool brackets) {
    QString caption = text;
    if (brackets) {
        caption.replace(u']', u')');
        caption.replace(u'[', u'(');
    }
    caption.remove(u'\n');
    caption.remove(u'\r');
    return caption.trimmed();
}

QString leftChars(const QString& text, int first, int n) {
    if (n <= 0)
        return {};
    // Steps by what the reader sees as one character: a surrogate pair, a letter with its combining marks or
    // a joined emoji is never cut in half.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const auto nextBoundary = [&](qsizetype from) -> qsizetype {
        finder.setPosition(from);
        const qsizetype next = finder.toNextBoundary();
        return next < 0 ? text.size() : next;
    };
    qsizetype start = 0;
    for (int skip = std::max(first, 1) - 1; skip > 0 && start < text.size(); --skip)
        start = nextBoundary(start);
    qsizetype end = start;
    for (int take = n; take > 0 && end < text.size(); --take)
        end = nextBoundary(end);
    return text.sliced(start, end - start);
}

} // namespace zk
