#pragma once

#include "base/Result.h"

#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

namespace zk {

// Copies one address into a file. The caller waits while events keep being processed, so the window stays
// alive. Only HTTPS is used, except plain HTTP to 127.0.0.1 (a test server on the same machine); a redirect
// to any other address is refused the same way.
class Downloader : public QObject {
    Q_OBJECT

public:
    explicit Downloader(QObject* parent = nullptr);
    ~Downloader() override;

    // Larger downloads are stopped and count as failed.
    void setMaxBytes(qint64 bytes) { maxBytes_ = bytes; }
    void setTimeout(int ms) { timeoutMs_ = ms; }

    // Whether `url` may be fetched; fails with a message naming the address otherwise.
    static Status checkAddress(const QUrl& url);

    // Writes the body into `targetPath` (replaced in one step) when the server answered with success; on
    // any failure no file is written and the error names the address.
    Status download(const QUrl& url, const QString& targetPath);

Q_SIGNALS:
    // Total size (-1 when unknown) and bytes received so far.
    void progress(qint64 total, qint64 received);

private:
    QNetworkAccessManager* network_;
    qint64 maxBytes_ = qint64(512) * 1024 * 1024;
    int timeoutMs_ = 30000;
};

} // namespace zk
