/*
 * Sends short zero-terminated UTF-8 texts between processes over a per-user local socket whose
 * path address() builds. sendCopyData writes tag, length and bytes under one deadline and succeeds
 * only on a zero answer. CopyDataServer receives only after listen(); readFrom parses each
 * connection as bytes arrive, and a timer aborts connections still open after messageTimeoutMs_.
 * Valid messages are answered before received is emitted; malformed ones are aborted unanswered.
 */
#include "platform/CopyDataChannel.h"

#include "platform/InstanceLock.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStringDecoder>
#include <QTimer>
#include <QtEndian>
#include <optional>

namespace zk {

namespace {

// Tag plus length, two little-endian u32 values.
constexpr qint64 headerSize = 8;
constexpr int probeTimeoutMs = 1000;
constexpr int answerTimeoutMs = 1000;

QByteArray littleEndian(quint32 value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Connects and drops at once; success only means some process accepts connections on that path.
bool answers(const QString& path, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(path);
    const bool connected = socket.waitForConnected(timeoutMs);
    socket.abort();
    return connected;
}

// The text of a complete message, or nothing when the message breaks the format.
std::optional<QString> decodeText(const QByteArray& bytes) {
    // Empty input or a missing final zero breaks the format.
    if (bytes.isEmpty() || bytes.back() != '\0')
        return std::nullopt;
    const QByteArray text = bytes.chopped(1);
    // A zero inside would let a receiver written in C see a different, shorter text than this one.
    if (text.contains('\0'))
        return std::nullopt;
    // Stateless decoding makes each message stand alone; an invalid UTF-8 sequence sets hasError,
    // so the whole text is refused instead of being patched with replacement characters.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(text);
    if (decoder.hasError())
        return std::nullopt;
    return decoded;
}

} // namespace

// The user id keeps two users' receivers of one name apart, and safeFileName keeps the name to a
// single path component.
QString CopyDataChannel::address(const QString& name, const Platform& platform) {
    return platform.runtimeFolder() + QLatin1Char('/') +
           safeFileName(name + QLatin1Char('-') + platform.userId());
}

bool CopyDataChannel::isListening(const QString& name, Platform& platform) {
    return answers(address(name, platform), probeTimeoutMs);
}

QString CopyDataChannel::receiverProgram(const QString& name, Platform& platform) {
    QLocalSocket socket;
    socket.connectToServer(address(name, platform));
    if (!socket.waitForConnected(probeTimeoutMs))
        return {};
    // The descriptor is asked about before abort(), which closes the socket.
    const QString program = platform.peerProgram(socket.socketDescriptor());
    socket.abort();
    return program;
}

bool CopyDataChannel::sendCopyData(const QString& name, const QString& text, int timeoutMs,
                                   Platform& platform) {
    QByteArray payload = text.toUtf8();
    payload.append('\0');
    // Example: a 65535-byte UTF-8 text plus its zero is 65536 bytes and passes, while one byte
    // more fails; a zero inside the text makes indexOf find it before the last byte.
    if (payload.size() > qsizetype(CopyDataMaxBytes) || payload.indexOf('\0') != payload.size() - 1)
        return false;

    // One deadline covers connecting, writing and waiting for the answer, so timeoutMs bounds the
    // three waits together.
    const QDeadlineTimer deadline(timeoutMs);
    QLocalSocket socket;
    socket.connectToServer(address(name, platform));
    if (!socket.waitForConnected(int(deadline.remainingTime())))
        return false;
    socket.write(littleEndian(CopyDataTag) + littleEndian(quint32(payload.size())) + payload);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(int(deadline.remainingTime())))
            return false;
    }
    while (socket.bytesAvailable() < 4) {
        if (!socket.waitForReadyRead(int(deadline.remainingTime())))
            return false;
    }
    return qFromLittleEndian<quint32>(socket.read(4).constData()) == 0;
}

CopyDataServer::CopyDataServer(const QString& name, Platform& platform, QObject* parent)
    : QObject(parent), path_(CopyDataChannel::address(name, platform)), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &CopyDataServer::acceptConnections);
}

CopyDataServer::~CopyDataServer() = default;

Status CopyDataServer::listen() {
    if (server_->isListening())
        return {};
    QDir().mkpath(QFileInfo(path_).absolutePath());
    // A probe that connects means a live receiver; only an unanswered path is treated as a
    // leftover file and removed.
    if (answers(path_, probeTimeoutMs))
        return Status::fail(QStringLiteral("Another running program already receives messages here."), path_);
    // A receiver that was killed leaves its socket file behind, and listen() refuses to replace it.
    QLocalServer::removeServer(path_);
    if (!server_->listen(path_))
        return Status::fail(server_->errorString(), path_);
    return {};
}

bool CopyDataServer::isListening() const {
    return server_->isListening();
}

void CopyDataServer::acceptConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket]() { readFrom(socket); });
        // A sender that stops half way must not hold the connection for ever.
        QTimer::singleShot(messageTimeoutMs_, socket, [socket]() {
            socket->abort();
            socket->deleteLater();
        });
        // Bytes that arrived before readyRead was connected would otherwise wait for a signal that
        // may not come.
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void CopyDataServer::readFrom(QLocalSocket* socket) {
    if (socket->state() != QLocalSocket::ConnectedState || socket->bytesAvailable() < headerSize)
        return;
    // The header is only peeked, so an incomplete message stays buffered until a later readyRead
    // brings the rest.
    const QByteArray header = socket->peek(headerSize);
    const quint32 tag = qFromLittleEndian<quint32>(header.constData());
    const quint32 length = qFromLittleEndian<quint32>(header.constData() + 4);
    const auto refuse = [socket]() {
        socket->abort();
        socket->deleteLater();
    };
    // Checked before the body arrives, so an oversized length is refused without buffering its
    // bytes.
    if (tag != CopyDataTag || length == 0 || length > CopyDataMaxBytes)
        return refuse();
    if (socket->bytesAvailable() < headerSize + length)
        return;
    socket->skip(headerSize);
    const std::optional<QString> text = decodeText(socket->read(length));
    if (!text)
        return refuse();
    // Answer before handing the text on, and push the answer out now rather than from the event loop: a
    // receiver that quits on this text ("close") would otherwise end with the answer unsent.
    socket->write(littleEndian(0));
    socket->waitForBytesWritten(answerTimeoutMs);
    socket->disconnectFromServer();
    Q_EMIT received(*text);
}

} // namespace zk
