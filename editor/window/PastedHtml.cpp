#include "editor/window/PastedHtml.h"

#include "editor/documents/HtmlDocument.h"

#include <QMimeData>
#include <QStringList>

namespace zk {

std::optional<QString> pastedHtml(const QMimeData& source) {
    // The Windows format's names as the X clipboard and Qt's own Windows mapping spell them.
    static const QStringList kHtmlFormats{
        QStringLiteral("text/html"), QStringLiteral("application/x-qt-windows-mime;value=\"HTML Format\""),
        QStringLiteral("HTML Format")};
    for (const QString& format : kHtmlFormats) {
        if (!source.hasFormat(format)) {
            continue;
        }
        const QByteArray bytes = source.data(format);
        // The Windows format is always UTF-8.
        if (const std::optional<QByteArray> fragment = clipboardHtmlFragment(bytes)) {
            return QString::fromUtf8(*fragment);
        }
        if (format == kHtmlFormats.first()) {
            return source.html();
        }
    }
    return std::nullopt;
}

} // namespace zk
