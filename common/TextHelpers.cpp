#include "common/TextHelpers.h"

#include <QFileInfo>
#include <algorithm>

namespace zk {

QString SizeText(quint64 count) {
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

QString FileSizeText(const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return QStringLiteral("0B");
    return SizeText(quint64(info.size()));
}

QString CleanCaption(const QString& text, bool brackets) {
    QString caption = text;
    if (brackets) {
        caption.replace(u']', u')');
        caption.replace(u'[', u'(');
    }
    caption.remove(u'\n');
    caption.remove(u'\r');
    return caption.trimmed();
}

QString LeftChars(const QString& text, int first, int n) {
    if (n <= 0)
        return {};
    // Walk by code point so a surrogate pair is one character and never cut in half.
    qsizetype pos = 0;
    for (int skip = std::max(first, 1) - 1; skip > 0 && pos < text.size(); --skip)
        pos += (text.at(pos).isHighSurrogate() && pos + 1 < text.size() && text.at(pos + 1).isLowSurrogate())
                   ? 2
                   : 1;
    qsizetype end = pos;
    for (int take = n; take > 0 && end < text.size(); --take)
        end += (text.at(end).isHighSurrogate() && end + 1 < text.size() && text.at(end + 1).isLowSurrogate())
                   ? 2
                   : 1;
    return text.sliced(pos, end - pos);
}

} // namespace zk
