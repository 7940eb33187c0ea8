/*
 * Tests CopyDataChannel over a local socket. A CopyDataServer listens under a receiver name at an
 * address taken from the platform, and sendCopyData sends one text and waits for the answer. A
 * message is an 8-byte header, tag then length as little-endian 32-bit numbers, followed by a
 * zero-terminated UTF-8 body. The tests cover the size limit, malformed framing, a stalled sender
 * and a second server under the same name.
 */
#include "platform/CopyDataChannel.h"

#include "TestApp.h"
#include "platform/FakePlatform.h"

#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtEndian>
#include <future>
#include <gtest/gtest.h>

namespace zk {
namespace {

const QString receiver = QStringLiteral("TZelkorNoteM");

// Builds a raw message. The length is written as given rather than taken from the body, so a test
// can make them disagree.
QByteArray message(quint32 tag, quint32 length, const QByteArray& body) {
    QByteArray bytes(8, '\0');
    qToLittleEndian(tag, bytes.data());
    qToLittleEndian(length, bytes.data() + 4);
    return bytes + body;
}

class CopyDataChannelTest : public testing::Test {
protected:
    void SetUp() override {
        test::testApp();
        // Collects each text the server emits, in arrival order.
        QObject::connect(&server, &CopyDataServer::received, &server,
                         [this](const QString& text) { received << text; });
        ASSERT_TRUE(server.listen().ok());
    }

    // Sends from another thread, as another program would, while this thread runs the receiver.
    bool send(const QString& text) {
        // sendCopyData blocks, with 5000 as its timeout, so it runs on another thread while
        // runUntil spins this thread's event loop, where the server lives.
        std::future<bool> sent = std::async(std::launch::async, [&]() -> bool {
            return CopyDataChannel::sendCopyData(receiver, text, 5000, platform);
        });
        test::runUntil(
            [&]() -> bool { return sent.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
        return sent.get();
    }

    // Writes raw bytes and reports whether the receiver hung up without answering.
    bool refusedWithoutAnswer(const QByteArray& bytes) {
        QLocalSocket socket;
        socket.connectToServer(CopyDataChannel::address(receiver, platform));
        if (!socket.waitForConnected(5000))
            return false;
        socket.write(bytes);
        socket.flush();
        // runUntil reports whether the socket closed. A refusal means the server hung up and
        // nothing came back.
        const bool hungUp =
            test::runUntil([&]() -> bool { return socket.state() == QLocalSocket::UnconnectedState; });
        return hungUp && socket.readAll().isEmpty();
    }

    QTemporaryDir runtime;
    // Declared before server, which takes it; runtime holds the folder the platform was built
    // over.
    FakePlatform platform = test::privatePlatform(runtime.path());
    CopyDataServer server{receiver, platform};
    QStringList received;
};

TEST_F(CopyDataChannelTest, ATextArrivesWholeAndIsAnswered) {
    EXPECT_TRUE(CopyDataChannel::isListening(receiver, platform));
    const QString path = QStringLiteral("/home/用户/笔记 \U0001F600/a b.txt");
    EXPECT_TRUE(send(path));
    EXPECT_TRUE(send(QStringLiteral("CLOSE")));
    ASSERT_TRUE(test::runUntil([&]() -> bool { return received.size() == 2; }));
    EXPECT_EQ(received, (QStringList{path, QStringLiteral("CLOSE")}));
}

TEST_F(CopyDataChannelTest, TheSizeLimitCountsTheTerminatingZero) {
    // The limit counts the terminating zero, so CopyDataMaxBytes - 1 characters is the longest
    // text that fits and one more is refused. A text holding a zero is refused too.
    const QString longest(qsizetype(CopyDataMaxBytes) - 1, u'x');
    EXPECT_TRUE(send(longest));
    EXPECT_FALSE(send(longest + u'x'));
    EXPECT_FALSE(send(QStringLiteral("a") + QChar(0) + QStringLiteral("b")));
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first().size(), longest.size());
}

TEST_F(CopyDataChannelTest, MessagesThatBreakTheFormatAreRefused) {
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    // Each case breaks one rule. In order: a length above the limit, a body without the final
    // zero, invalid UTF-8, a zero before the end, an empty body, and a tag other than CopyDataTag.
    const Case cases[] = {
        {"too long", message(CopyDataTag, CopyDataMaxBytes + 1, QByteArray(16, 'x'))},
        {"not terminated", message(CopyDataTag, 3, QByteArray("abc"))},
        {"not UTF-8", message(CopyDataTag, 3, QByteArray("\xFF\xFE\0", 3))},
        {"zero inside", message(CopyDataTag, 4, QByteArray("a\0b\0", 4))},
        {"empty", message(CopyDataTag, 0, QByteArray())},
        {"wrong tag", message(74, 2, QByteArray("a\0", 2))},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(refusedWithoutAnswer(c.bytes)) << c.what;
    EXPECT_TRUE(received.isEmpty());
    // After every refusal the server still accepts a proper message.
    EXPECT_TRUE(send(QStringLiteral("still listening")));
}

TEST_F(CopyDataChannelTest, ASenderThatStopsHalfWayIsCutOff) {
    // The header promises 10 bytes but only 3 follow. With a 200 ms message timeout, the server
    // drops the connection instead of waiting.
    server.setMessageTimeout(200);
    EXPECT_TRUE(refusedWithoutAnswer(message(CopyDataTag, 10, QByteArray("abc"))));
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(CopyDataChannelTest, OnlyOneReceiverListensUnderAName) {
    // A second server under the same name fails with the address in its error, and the first keeps
    // receiving.
    CopyDataServer second(receiver, platform);
    const Status status = second.listen();
    ASSERT_FALSE(status.ok());
    EXPECT_EQ(status.error().path, CopyDataChannel::address(receiver, platform));
    EXPECT_TRUE(send(QStringLiteral("to the first")));
    EXPECT_EQ(received, QStringList{QStringLiteral("to the first")});
}

TEST_F(CopyDataChannelTest, NobodyListeningMeansNotSent) {
    // With no server under the name, isListening is false and the send reports failure.
    EXPECT_FALSE(CopyDataChannel::isListening(QStringLiteral("TNobody"), platform));
    EXPECT_FALSE(
        CopyDataChannel::sendCopyData(QStringLiteral("TNobody"), QStringLiteral("x"), 1000, platform));
}

} // namespace
} // namespace zk
