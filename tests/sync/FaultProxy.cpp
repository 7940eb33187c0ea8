/*
 * Runs an HTTP proxy on a thread of its own. For each client request it looks up an injected fault
 * by verb and path. It then answers itself, holds the connection, cuts it, or forwards the request
 * to the real server on a new connection and passes the answer back, altered when the fault says
 * so. The mutex guards faults_ and etags_, which the test thread changes through inject and heal.
 * The constructor returns only after the thread has bound its port.
 */
#include "FaultProxy.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <optional>

namespace zk::test {

namespace {

constexpr int kWaitMs = 60000;

// The head of a request or answer (up to the blank line) and its body.
struct Message {
    QByteArray head;
    QByteArray body;
};

// Splitting on '\n' and trimming drops each line's '\r'. The first line whose name matches,
// ignoring case, wins. An absent header gives an empty value, which Content-Length reads as 0.
QByteArray headerOf(const QByteArray& head, const QByteArray& name) {
    for (const QByteArray& line : head.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            return line.mid(colon + 1).trimmed();
        }
    }
    return {};
}

// `head` with header `name` set to `value` (dropped when `value` is empty).
QByteArray withHeader(const QByteArray& head, const QByteArray& name, const QByteArray& value) {
    // Blank lines and every line named `name` are dropped, the rest end in CRLF, the new header
    // goes last and a blank line closes the head. For example, a head with a Keep-Alive line and
    // an empty value comes back with only its other lines.
    QList<QByteArray> lines = head.split('\n');
    QByteArray out;
    for (const QByteArray& line : lines) {
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty()) {
            continue;
        }
        const int colon = trimmed.indexOf(':');
        if (colon > 0 && trimmed.left(colon).compare(name, Qt::CaseInsensitive) == 0) {
            continue;
        }
        out += trimmed + "\r\n";
    }
    if (!value.isEmpty()) {
        out += name + ": " + value + "\r\n";
    }
    return out + "\r\n";
}

// Reads a request's head and its Content-Length body, or only the first half of the body. Empty head: the
// client left.
Message readRequest(QTcpSocket& socket, bool halfBody = false) {
    // Takes first what the handler's peek left buffered, then waits for the blank line that ends
    // the head.
    QByteArray data = socket.readAll();
    while (!data.contains("\r\n\r\n")) {
        if (!socket.waitForReadyRead(kWaitMs)) {
            return {};
        }
        data += socket.readAll();
    }
    const qsizetype end = data.indexOf("\r\n\r\n") + 4;
    Message request{data.left(end), data.mid(end)};
    qsizetype length = headerOf(request.head, "Content-Length").toLongLong();
    if (halfBody) {
        // Content-Length 1001 reads at least 500 bytes; the loop stops once that many have
        // arrived, or after a minute of silence.
        length /= 2;
    }
    while (request.body.size() < length && socket.waitForReadyRead(kWaitMs)) {
        request.body += socket.readAll();
    }
    return request;
}

void answer(QTcpSocket& socket, const QByteArray& bytes) {
    socket.write(bytes);
    while (socket.bytesToWrite() > 0 && socket.waitForBytesWritten(kWaitMs)) {
    }
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState) {
        socket.waitForDisconnected(1000);
    }
}

// The server's whole answer to `request`, asked on a connection of its own that the server closes.
QByteArray forward(int port, const Message& request) {
    QTcpSocket upstream;
    upstream.connectToHost(QHostAddress::LocalHost, quint16(port));
    if (!upstream.waitForConnected(kWaitMs)) {
        return {};
    }
    // With Connection set to close, the server closes after this one answer, which ends the read
    // loop; the last readAll takes bytes that came with the close.
    upstream.write(withHeader(withHeader(request.head, "Keep-Alive", {}), "Connection", "close") +
                   request.body);
    QByteArray response;
    while (upstream.waitForReadyRead(kWaitMs)) {
        response += upstream.readAll();
    }
    return response + upstream.readAll();
}

} // namespace

FaultProxy::FaultProxy(int upstreamPort) : upstreamPort_(upstreamPort) {
    // Spins until serve() has set port_, so url() is right once the constructor returns.
    thread_ = std::thread([this] { serve(); });
    while (port_ == 0) {
        QThread::msleep(5);
    }
}

FaultProxy::~FaultProxy() {
    // serve() checks stop_ between 50 ms accept polls, so the join ends after the connection being
    // handled.
    stop_ = true;
    thread_.join();
}

QString FaultProxy::url(const QString& serverUrl) const {
    QUrl url(serverUrl);
    url.setPort(port_);
    return url.toString();
}

void FaultProxy::inject(const Fault& fault) {
    const QMutexLocker lock(&mutex_);
    faults_.push_back(fault);
}

void FaultProxy::heal() {
    const QMutexLocker lock(&mutex_);
    faults_.clear();
}

void FaultProxy::serve() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    port_ = server.serverPort();
    while (!stop_) {
        if (!server.waitForNewConnection(50)) {
            continue;
        }
        const std::unique_ptr<QTcpSocket> client(server.nextPendingConnection());
        handle(*client);
    }
}

std::optional<Fault> FaultProxy::faultFor(const QByteArray& verb, const QString& path) {
    const QMutexLocker lock(&mutex_);
    // Takes the first fault with hits left whose verb matches and whose path part occurs in the
    // path. It is counted here even when handle() later finds that its kind does not apply, such
    // as a cut body on a chunked answer. A copy is returned.
    for (Fault& candidate : faults_) {
        if (candidate.times > 0 && candidate.verb == verb && path.contains(candidate.pathPart)) {
            --candidate.times;
            ++played_;
            return candidate;
        }
    }
    return std::nullopt;
}

QByteArray FaultProxy::previousEtag(const QString& path, const QByteArray& etag) {
    const QMutexLocker lock(&mutex_);
    std::vector<QByteArray>& seen = etags_[path];
    // Consecutive equal ETags are kept once: if GETs see a, a, b, the first two calls give empty
    // and the third gives a.
    if (seen.empty() || seen.back() != etag) {
        seen.push_back(etag);
    }
    return seen.size() > 1 ? seen.at(seen.size() - 2) : QByteArray();
}

void FaultProxy::handle(QTcpSocket& client) {
    // The request line is enough to pick the fault; a cut upload needs the body left unread.
    QByteArray peek = client.peek(4096);
    while (!peek.contains("\r\n") && client.waitForReadyRead(kWaitMs)) {
        peek = client.peek(4096);
    }
    const QList<QByteArray> requestLine = peek.left(peek.indexOf("\r\n")).split(' ');
    if (requestLine.size() < 2) {
        return;
    }
    const QByteArray verb = requestLine.at(0);
    const QString path = QString::fromUtf8(requestLine.at(1));
    const std::optional<Fault> fault = faultFor(verb, path);
    if (fault && fault->kind == Fault::Kind::CutBody && verb == "PUT") {
        // Reads the head and half the body, then resets the connection; the server never sees this
        // upload.
        readRequest(client, true);
        client.abort();
        return;
    }
    const Message request = readRequest(client);
    if (request.head.isEmpty()) {
        return;
    }
    if (fault && fault->kind == Fault::Kind::Status) {
        answer(client, "HTTP/1.1 " + QByteArray::number(fault->status) +
                           " Injected\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        return;
    }
    if (fault && fault->kind == Fault::Kind::Stall) {
        while (!stop_ && client.state() == QAbstractSocket::ConnectedState) {
            client.waitForReadyRead(100);
            client.readAll();
        }
        return;
    }

    const QByteArray response = forward(upstreamPort_, request);
    const qsizetype end = response.indexOf("\r\n\r\n") + 4;
    // With no blank line, indexOf gives -1 and end is 3; the client's connection is reset.
    if (end < 4) {
        client.abort();
        return;
    }
    Message reply{response.left(end), response.mid(end)};
    const QByteArray etag = headerOf(reply.head, "ETag");
    // Only GET answers with an ETag are recorded, so a stale tag exists only after a GET has seen
    // the file's tag change.
    const QByteArray staleEtag = verb == "GET" && !etag.isEmpty() ? previousEtag(path, etag) : QByteArray();
    const bool chunked = headerOf(reply.head, "Transfer-Encoding").contains("chunked");
    // Chunked answers pass through the cut and short faults unchanged.
    if (fault && fault->kind == Fault::Kind::CutBody && !chunked) {
        // The head still declares the full Content-Length, so the client sees the connection end
        // short of it.
        client.write(reply.head + reply.body.left(reply.body.size() / 2));
        client.waitForBytesWritten(kWaitMs);
        client.abort();
        return;
    }
    if (fault && fault->kind == Fault::Kind::ShortBody && !chunked) {
        // Chops half the body or 100 bytes, whichever is less: 1000 bytes become 900, 50 become
        // 25. Content-Length is rewritten to match, so the framing stays valid.
        reply.body.chop(std::min<qsizetype>(reply.body.size() / 2, 100));
        reply.head = withHeader(reply.head, "Content-Length", QByteArray::number(reply.body.size()));
    }
    if (fault && fault->kind == Fault::Kind::StaleEtag && !staleEtag.isEmpty()) {
        reply.head = withHeader(reply.head, "ETag", staleEtag);
    }
    answer(client, reply.head + reply.body);
}

} // namespace zk::test
