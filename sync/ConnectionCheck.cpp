#include "sync/ConnectionCheck.h"

#include "sync/WebDavClient.h"

namespace zk::sync {

ConnectionCheck checkConnection(const QUrl& folder, const QString& user, const QString& password,
                                int stallLimitMs) {
    WebDavClient client(folder, user, password, stallLimitMs);
    const DavReply reply = client.propfind(QString());
    ConnectionCheck check;
    check.status = reply.status;
    check.detail = reply.describe(QStringLiteral("Reading the sync folder"));
    switch (reply.status) {
    case 0:
        check.verdict = ConnectionVerdict::NoAnswer;
        break;
    case 207:
        check.verdict = ConnectionVerdict::Reached;
        break;
    case 401:
        check.verdict = ConnectionVerdict::WrongCredentials;
        break;
    case 403:
        check.verdict = ConnectionVerdict::Forbidden;
        break;
    case 404:
        // The first sync makes the folder when it may: what counts is whether the one above is there.
        check.verdict = client.propfind(QStringLiteral("..")).status == 207
                            ? ConnectionVerdict::ReachedParent
                            : ConnectionVerdict::MissingFolder;
        break;
    case 409:
        check.verdict = ConnectionVerdict::MissingFolder;
        break;
    case 405:
    case 501:
        check.verdict = ConnectionVerdict::NotWebDav;
        break;
    default:
        // A plain web page answers 200 to any verb; only a multi-status is a WebDAV folder.
        check.verdict = reply.ok() ? ConnectionVerdict::NotWebDav : ConnectionVerdict::ServerFault;
        break;
    }
    return check;
}

} // namespace zk::sync
