#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <atomic>
#include <map>
#include <optional>
#include <thread>
#include <vector>

class QTcpSocket;

namespace zk::test {

// One fault the proxy plays on requests that match it, instead of or on top of the real server's answer.
struct Fault {
    enum class Kind {
        Status,    // answer `status` without asking the server
        Stall,     // take the request and never answer
        CutBody,   // send the answer's head and half its body, then close the connection
        ShortBody, // send the answer with its body (and Content-Length) cut short: a wrong size, well framed
        StaleEtag, // send the answer with the ETag the file had before
    };
    QByteArray verb;  // "GET", "PUT", ...
    QString pathPart; // a part of the request's path, e.g. "blobs/" or "zelkor-sync.manifest"
    Kind kind = Kind::Status;
    int status = 0;
    int times = 1; // how many matching requests it hits
};

// A small HTTP proxy on 127.0.0.1 in front of a real server, answering one connection at a time in a thread
// of its own (the program under test runs as another process, so the test's thread may block meanwhile).
// Each request goes to the server on a fresh connection; each answer closes the connection.
class FaultProxy {
public:
    explicit FaultProxy(int upstreamPort);
    ~FaultProxy();

    // `serverUrl` with the proxy's port instead of the server's.
    QString url(const QString& serverUrl) const;
    void inject(const Fault& fault);
    // Drops the faults not played yet.
    void heal();
    // How many requests a fault was played on.
    int played() const { return played_; }

private:
    void serve();
    void handle(QTcpSocket& client);
    // The fault for a request, counted as played.
    std::optional<Fault> faultFor(const QByteArray& verb, const QString& path);
    // Records `etag` as the latest of `path` and gives the one before it, if any.
    QByteArray previousEtag(const QString& path, const QByteArray& etag);

    int upstreamPort_;
    std::atomic<int> port_{0};
    std::atomic<bool> stop_{false};
    std::atomic<int> played_{0};
    QMutex mutex_;
    std::vector<Fault> faults_;
    std::map<QString, std::vector<QByteArray>> etags_; // by path, oldest first
    std::thread thread_;
};

} // namespace zk::test
