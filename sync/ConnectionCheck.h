#pragma once

#include <QString>
#include <QUrl>

namespace zk::sync {

// What asking the server for the sync folder found, sorted by what the user has to do about it.
enum class ConnectionVerdict {
    Reached,          // the folder is there and the credentials open it
    ReachedParent,    // the folder is not there yet, but the one above it is: the first sync makes it
    WrongCredentials, // 401
    Forbidden,        // 403: the user may not read that folder
    MissingFolder,    // 404 or 409: neither the folder nor the one above it is there
    NoAnswer,         // refused, timed out, cut, or not a server that speaks HTTP
    NotWebDav,        // an answer, but not a WebDAV folder (405, 501, or a plain page)
    ServerFault,      // any other answer; `status` says which
};

struct ConnectionCheck {
    ConnectionVerdict verdict = ConnectionVerdict::NoAnswer;
    int status = 0;
    QString detail; // the server's or the network's own words, for the curious
};

// One PROPFIND of `folder` itself with the credentials; nothing is written. `stallLimitMs` bounds a server
// that accepts the connection and then says nothing.
ConnectionCheck checkConnection(const QUrl& folder, const QString& user, const QString& password,
                                int stallLimitMs = 15000);

} // namespace zk::sync
