#include "updater/DescriptionPage.h"

#include "updater/Downloader.h"

#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

namespace zk {

namespace {

// A description is a page of text; anything larger is not one, and the update must not wait for it long.
constexpr qint64 maxPageBytes = qint64(2) * 1024 * 1024;
constexpr int pageTimeoutMs = 15000;

} // namespace

Result<QString> fetchDescriptionPage(const QUrl& address) {
    const QTemporaryDir folder;
    if (!folder.isValid())
        return Result<QString>::fail(QStringLiteral("No temporary folder for the description page."),
                                     address.toString());
    const QString path = folder.filePath(QStringLiteral("page.html"));
    Downloader downloader;
    downloader.setMaxBytes(maxPageBytes);
    downloader.setTimeout(pageTimeoutMs);
    if (Status fetched = downloader.download(address, path); !fetched)
        return fetched.error();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Result<QString>::fail(file.errorString(), address.toString());
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return QString(decoder.decode(bytes));
}

} // namespace zk
