/*
 * Sends WebDAV requests synchronously on Qt Network and turns each answer into a DavReply. Each
 * verb method builds its headers and body and goes through send(). send() resolves the path
 * against the folder URL, adds the Authorization header and blocks in a local event loop until the
 * reply finishes. It then copies the status, body and the ETag, Lock-Token and DAV headers.
 * Transport failures set the status to 0 with a sentence, and describe() words either kind of
 * outcome for the user.
 */
#include "sync/WebDavClient.h"

#include <QBuffer>
#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace zk::sync {

QString DavReply::describe(const QString& what) const {
    // Status 0 means no HTTP answer, so the transport sentence replaces the meaning. For 412 the
    // result reads like "Upload: it changed on the server meanwhile (HTTP 412)."
    if (status == 0) {
        return QStringLiteral("%1: %2.").arg(what, transportError);
    }
    QString meaning;
    switch (status) {
    case 401:
        meaning = QStringLiteral("the server refused the user name or password");
        break;
    case 403:
        meaning = QStringLiteral("the server forbids it");
        break;
    case 404:
        meaning = QStringLiteral("the server has no such file or folder");
        break;
    case 409:
        meaning = QStringLiteral("the folder above it is missing on the server");
        break;
    case 412:
        meaning = QStringLiteral("it changed on the server meanwhile");
        break;
    case 423:
        meaning = QStringLiteral("another machine holds it locked");
        break;
    case 507:
        meaning = QStringLiteral("the server has no space left");
        break;
    default:
        // Unlisted codes of 500 and above share one wording; any other, such as 400, is an
        // unexpected answer.
        meaning = status >= 500 ? QStringLiteral("the server failed") : QStringLiteral("unexpected answer");
    }
    return QStringLiteral("%1: %2 (HTTP %3).").arg(what, meaning).arg(status);
}

WebDavClient::WebDavClient(QUrl folder, QString user, QString password, int stallLimitMs)
    : folder_(std::move(folder)), stallLimitMs_(stallLimitMs) {
    // QUrl::resolved drops the last segment of a base path without a trailing slash: "notes"
    // against /dav/zk gives /dav/notes, against /dav/zk/ it gives /dav/zk/notes.
    if (!folder_.path().endsWith(QLatin1Char('/'))) {
        folder_.setPath(folder_.path() + QLatin1Char('/'));
    }
    if (!user.isEmpty()) {
        // HTTP Basic credentials, built once: base64 of user:password in UTF-8.
        authorization_ = "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
    }
    // Redirects are followed except those from HTTPS to plain HTTP.
    network_.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

DavReply WebDavClient::send(const QByteArray& verb, const QString& path, const QByteArray& body,
                            const QList<QPair<QByteArray, QByteArray>>& headers) {
    QNetworkRequest request(folder_.resolved(QUrl(path)));
    // Aborts the transfer when no data moves for this long; Qt reports that as
    // OperationCanceledError, worded below.
    request.setTransferTimeout(stallLimitMs_);
    // A fresh connection per failure is cheap; a reused one that the server half-closed fails a PUT mid-way.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (!authorization_.isEmpty()) {
        request.setRawHeader("Authorization", authorization_);
    }
    for (const auto& [name, value] : headers) {
        request.setRawHeader(name, value);
    }
    // The body buffer lives on this stack frame, which stays alive until the reply finishes
    // because the loop below blocks until then.
    QBuffer upload;
    upload.setData(body);
    upload.open(QIODevice::ReadOnly);
    QNetworkReply* reply = network_.sendCustomRequest(request, verb, &upload);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that finished before the connection was made would not signal again, and exec()
    // would wait forever.
    if (!reply->isFinished()) {
        loop.exec();
    }
    DavReply answer;
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.etag = reply->rawHeader("ETag");
    answer.lockToken = reply->rawHeader("Lock-Token");
    answer.davClasses = reply->rawHeader("DAV");
    const QNetworkReply::NetworkError error = reply->error();
    // A transfer cut after the status line arrived is no answer either.
    if (error != QNetworkReply::NoError && (answer.status == 0 || error < 100)) {
        answer.status = 0;
        if (error == QNetworkReply::OperationCanceledError) {
            answer.transportError =
                QStringLiteral("the server stopped answering for %1 seconds").arg(stallLimitMs_ / 1000);
        } else if (error == QNetworkReply::RemoteHostClosedError || !answer.body.isEmpty() ||
                   reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 0) {
            answer.transportError =
                QStringLiteral("the connection was cut mid-transfer (%1)").arg(reply->errorString());
        } else {
            answer.transportError =
                QStringLiteral("no answer from the server (%1)").arg(reply->errorString());
        }
    }
    reply->deleteLater();
    return answer;
}

DavReply WebDavClient::options() {
    return send("OPTIONS", QString(), {}, {});
}

DavReply WebDavClient::get(const QString& path, const QByteArray& ifNoneMatch) {
    if (ifNoneMatch.isEmpty()) {
        return send("GET", path, {}, {});
    }
    return send("GET", path, {}, {{"If-None-Match", ifNoneMatch}});
}

DavReply WebDavClient::head(const QString& path) {
    return send("HEAD", path, {}, {});
}

DavReply WebDavClient::put(const QString& path, const QByteArray& body, const QByteArray& ifMatch,
                           bool ifNoneMatchAny, const QByteArray& lockToken) {
    QList<QPair<QByteArray, QByteArray>> headers{{"Content-Type", "application/octet-stream"}};
    if (!ifMatch.isEmpty()) {
        headers.append(qMakePair(QByteArrayLiteral("If-Match"), ifMatch));
    }
    if (ifNoneMatchAny) {
        headers.append(qMakePair(QByteArrayLiteral("If-None-Match"), QByteArrayLiteral("*")));
    }
    if (!lockToken.isEmpty()) {
        // The lock token goes into an If header as a parenthesised list, as the server returned it
        // in Lock-Token.
        headers.append(qMakePair(QByteArrayLiteral("If"), "(" + lockToken + ")"));
    }
    return send("PUT", path, body, headers);
}

DavReply WebDavClient::remove(const QString& path) {
    return send("DELETE", path, {}, {});
}

DavReply WebDavClient::makeCollection(const QString& path) {
    return send("MKCOL", path, {}, {});
}

DavReply WebDavClient::propfind(const QString& path) {
    const QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                            "<D:propfind xmlns:D=\"DAV:\"><D:prop><D:resourcetype/></D:prop></D:propfind>";
    return send("PROPFIND", path, body, {{"Content-Type", "application/xml; charset=utf-8"}, {"Depth", "0"}});
}

DavReply WebDavClient::lock(const QString& path, int seconds) {
    const QByteArray body = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                            "<D:lockinfo xmlns:D=\"DAV:\"><D:lockscope><D:exclusive/></D:lockscope>"
                            "<D:locktype><D:write/></D:locktype><D:owner>zelkor sync</D:owner></D:lockinfo>";
    return send("LOCK", path, body,
                {{"Content-Type", "application/xml; charset=utf-8"},
                 {"Timeout", "Second-" + QByteArray::number(seconds)},
                 {"Depth", "0"}});
}

DavReply WebDavClient::unlock(const QString& path, const QByteArray& token) {
    return send("UNLOCK", path, {}, {{"Lock-Token", token}});
}

} // namespace zk::sync
