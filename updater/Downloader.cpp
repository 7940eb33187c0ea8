/*
 * Runs one GET through its own network manager and blocks in a local event loop until the reply
 * finishes, writing chunks into a DurableFile as they arrive. The redirect and readyRead handlers
 * capture locals by reference; the loop keeps download's frame alive until the reply ends. stop
 * keeps the first failure and aborts the reply. Afterwards the HTTP status, the transfer error and
 * the last write are checked in that order, and only a run with no failure commits the file.
 */
#include "updater/Downloader.h"

#include "platform/DurableFile.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace zk {

Downloader::Downloader(QObject* parent) : QObject(parent), network_(new QNetworkAccessManager(this)) {}

Downloader::~Downloader() = default;

Status Downloader::checkAddress(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty())
        return Status::fail(QStringLiteral("The address is not a valid web address."), url.toString());
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return {};
    if (scheme == QLatin1String("http") && url.host() == QLatin1String("127.0.0.1"))
        return {};
    return Status::fail(QStringLiteral("Updates are only fetched over HTTPS."), url.toString());
}

Status Downloader::download(const QUrl& url, const QString& targetPath) {
    if (Status allowed = checkAddress(url); !allowed)
        return allowed;
    DurableFile target(targetPath);
    if (Status opened = target.open(); !opened)
        return opened;
    QFileDevice& file = target.device();

    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("WebCopy"));
    // With this policy Qt follows a redirect only after redirectAllowed is emitted, so every hop
    // passes checkAddress like the first address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setTransferTimeout(timeoutMs_);
    QNetworkReply* reply = network_->get(request);

    QString failure;
    const auto stop = [&](const QString& why) {
        if (failure.isEmpty())
            failure = why;
        reply->abort();
    };
    connect(reply, &QNetworkReply::redirected, this, [&](const QUrl& next) {
        if (Status allowed = checkAddress(next); !allowed)
            stop(QStringLiteral("The server sent the download to an address that is not allowed (%1).")
                     .arg(next.toString()));
        else
            Q_EMIT reply->redirectAllowed();
    });
    connect(reply, &QNetworkReply::readyRead, this, [&] {
        const QByteArray chunk = reply->readAll();
        // Checked before writing: with a limit of 2,097,152 bytes, 2,000,000 already written and a
        // chunk of 200,000, the chunk is refused unwritten.
        if (file.size() + chunk.size() > maxBytes_)
            stop(QStringLiteral("The download is larger than any update."));
        else if (file.write(chunk) != chunk.size())
            stop(QStringLiteral("The download could not be written: %1.").arg(file.errorString()));
    });
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this](qint64 received, qint64 total) { Q_EMIT progress(total, received); });
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that is already finished has emitted finished, so quit would never be called and
    // exec would never return.
    if (!reply->isFinished())
        loop.exec();

    // The status is 0 when no HTTP answer came, for example when the connection failed; the
    // reply's error then decides.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A status the server sent says more than the transfer error Qt derives from it.
    if (failure.isEmpty() && status != 0 && (status < 200 || status > 299))
        failure = QStringLiteral("The server answered with status %1.").arg(status);
    if (failure.isEmpty() && reply->error() != QNetworkReply::NoError)
        failure = QStringLiteral("The download failed: %1.").arg(reply->errorString());
    if (failure.isEmpty()) {
        // Collects bytes that arrived after the last readyRead.
        const QByteArray rest = reply->readAll();
        if (file.write(rest) != rest.size())
            failure = QStringLiteral("The download could not be written: %1.").arg(file.errorString());
    }
    // Freed once control reaches an event loop again, not at once.
    reply->deleteLater();
    if (!failure.isEmpty())
        return Status::fail(failure, url.toString());
    // Every failure returns above without commit, so the target path is left untouched.
    return target.commit();
}

} // namespace zk
