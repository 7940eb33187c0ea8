#pragma once

#include "base/Result.h"
#include "platform/Platform.h"

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace zk {

// Short texts sent from one program of the suite to another running one, addressed by a name (the
// receiving window's class name, "TZelkorNoteM"). Each message travels over its own local-socket
// connection, private to the user:
//   u32 LE tag (12345), u32 LE byte count n, n bytes of UTF-8 text whose last byte is 0;
// the receiver answers with one u32 LE 0 and closes. Limits that a sender must respect:
inline constexpr quint32 CopyDataTag = 12345;
inline constexpr quint32 CopyDataMaxBytes = 64 * 1024;

// The receiving side. Messages that break the format (wrong tag, too long, no terminating zero, a zero
// inside the text, not UTF-8) or that stop arriving half way are dropped without an answer.
class CopyDataServer : public QObject {
    Q_OBJECT

public:
    explicit CopyDataServer(const QString& name, Platform& platform = systemPlatform(),
                            QObject* parent = nullptr);
    ~CopyDataServer() override;

    // Starts listening. A socket left behind by a dead receiver is replaced; a live receiver of the same
    // name makes this fail.
    Status listen();
    bool isListening() const;

    // How long a started message may take to arrive completely.
    void setMessageTimeout(int ms) { messageTimeoutMs_ = ms; }

Q_SIGNALS:
    void received(const QString& text);

private:
    void acceptConnections();
    void readFrom(QLocalSocket* socket);

    QString path_;
    QLocalServer* server_;
    int messageTimeoutMs_ = 5000;
};

// The sending side and the look-up of receivers.
class CopyDataChannel {
public:
    // Blocks until the receiver named `name` has answered or timeoutMs has passed; returns whether it
    // answered. A text over CopyDataMaxBytes is not sent.
    static bool sendCopyData(const QString& name, const QString& text, int timeoutMs,
                             Platform& platform = systemPlatform());

    // Whether a receiver of that name is running (it answers connections).
    static bool isListening(const QString& name, Platform& platform = systemPlatform());

    // The program file of the running receiver of that name, so that a caller can tell which installation
    // it belongs to; empty when none runs or the system does not tell.
    static QString receiverProgram(const QString& name, Platform& platform = systemPlatform());

    // The socket path that stands for `name` for this user.
    static QString address(const QString& name, const Platform& platform);
};

} // namespace zk
