#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

namespace zk::sync {

// One answer of the server. `status` is 0 when no answer came (refused connection, timeout, cut transfer).
struct DavReply {
    int status = 0;
    QByteArray body;
    QByteArray etag;
    QByteArray lockToken;
    QByteArray davClasses; // the DAV header of an OPTIONS answer
    QString transportError;

    bool ok() const { return status >= 200 && status < 300; }
    // A sentence for the user naming what was asked and what came back.
    QString describe(const QString& what) const;
};

// The WebDAV verbs sync needs, on Qt Network, each waiting for its answer. Paths are relative to the folder
// the client was made with; credentials go in an Authorization header on every request, never in the address.
class WebDavClient {
public:
    // `folder` ends with "/" (one is added when missing).
    WebDavClient(QUrl folder, QString user, QString password, int stallLimitMs = 30000);

    const QUrl& folder() const { return folder_; }

    DavReply options();
    // `ifNoneMatch` non-empty: 304 and no body while the file still has that ETag.
    DavReply get(const QString& path, const QByteArray& ifNoneMatch = {});
    DavReply head(const QString& path);
    // `ifMatch` non-empty: replace only while the file has that ETag; `ifNoneMatchAny`: only create.
    DavReply put(const QString& path, const QByteArray& body, const QByteArray& ifMatch = {},
                 bool ifNoneMatchAny = false, const QByteArray& lockToken = {});
    DavReply remove(const QString& path);
    DavReply makeCollection(const QString& path);
    // The resource type of `path` alone (Depth 0): 207 while it is there.
    DavReply propfind(const QString& path);
    // An exclusive write lock of `seconds`; the token is in the reply.
    DavReply lock(const QString& path, int seconds);
    DavReply unlock(const QString& path, const QByteArray& token);

private:
    DavReply send(const QByteArray& verb, const QString& path, const QByteArray& body,
                  const QList<QPair<QByteArray, QByteArray>>& headers);

    QUrl folder_;
    QByteArray authorization_;
    int stallLimitMs_;
    QNetworkAccessManager network_;
};

} // namespace zk::sync
