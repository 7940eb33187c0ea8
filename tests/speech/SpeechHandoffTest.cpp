/*
 * Tests SpeechHandoff against FakePlatform, which records shell starts in shellCalls and answers
 * with shellResult. Each fixture works in a temporary folder holding run/ as the platform runtime
 * folder and Language/. installCompanion() creates the empty companion file there, and its
 * presence alone decides whether send() may start it. The cases cover building the request text,
 * each failing outcome, and a real delivery to a CopyDataServer listening on its own thread.
 */
#include "speech/handoff/SpeechHandoff.h"

#include "platform/CopyDataChannel.h"
#include "platform/FakePlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace zk {
namespace {

class SpeechHandoffTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        platform_.runtime = dir_.filePath(QStringLiteral("run"));
        QDir().mkpath(platform_.runtime);
        QDir().mkpath(dir_.filePath(QStringLiteral("Language")));
    }
    void installCompanion() {
        QFile file(dir_.filePath(QStringLiteral("Language/ZelkorSpeech.cmd")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QTemporaryDir dir_;
    FakePlatform platform_;
};

TEST_F(SpeechHandoffTest, BuildsTheRequestFromCodeAndText) {
    // The command becomes a four-digit code ahead of the text: Speak is 0001 and ShowPinyin is
    // 0002.
    EXPECT_EQ(SpeechHandoff::requestText(SpeechHandoff::Command::Speak, QStringLiteral("银行")),
              QStringLiteral("0001银行"));
    EXPECT_EQ(SpeechHandoff::requestText(SpeechHandoff::Command::ShowPinyin, QStringLiteral("x")),
              QStringLiteral("0002x"));
}

TEST_F(SpeechHandoffTest, StartsNothingWithoutTextOrCompanion) {
    SpeechHandoff handoff(platform_, dir_.path());
    // Empty text is judged before the companion: it gives NoText even with no companion file. No
    // call in this test starts anything.
    EXPECT_EQ(handoff.send(SpeechHandoff::Command::Speak, QString()), SpeechHandoff::Outcome::NoText);
    EXPECT_EQ(handoff.send(SpeechHandoff::Command::Speak, QStringLiteral("银行")),
              SpeechHandoff::Outcome::NoCompanion);
    installCompanion();
    EXPECT_EQ(handoff.send(SpeechHandoff::Command::Speak, QString()), SpeechHandoff::Outcome::NoText);
    EXPECT_TRUE(platform_.shellCalls.isEmpty());
}

TEST_F(SpeechHandoffTest, StopsWhenTheSystemCannotStartTheCompanion) {
    installCompanion();
    platform_.shellResult = ShellStartFailed;
    SpeechHandoff handoff(platform_, dir_.path());
    EXPECT_EQ(handoff.send(SpeechHandoff::Command::Speak, QStringLiteral("银行")),
              SpeechHandoff::Outcome::StartFailed);
    ASSERT_EQ(platform_.shellCalls.size(), 1);
    EXPECT_EQ(platform_.shellCalls[0].parameters, QStringLiteral("1"));
    // A single start attempt is made, and its failure is described with the companion's path in
    // the message.
    EXPECT_TRUE(handoff.describe(SpeechHandoff::Outcome::StartFailed).contains(handoff.companionPath()));
}

TEST_F(SpeechHandoffTest, GivesUpOnACompanionThatNeverAppears) {
    installCompanion();
    SpeechHandoff handoff(platform_, dir_.path());
    handoff.setLooks(12, 20);
    EXPECT_EQ(handoff.send(SpeechHandoff::Command::Speak, QStringLiteral("银行")),
              SpeechHandoff::Outcome::NoAnswer);
    // Started again now and then, not at every look.
    EXPECT_EQ(platform_.shellCalls.size(), 3);
}

TEST_F(SpeechHandoffTest, RefusesTextTooLongForOneMessage) {
    installCompanion();
    SpeechHandoff handoff(platform_, dir_.path());
    // The text alone is CopyDataMaxBytes characters. With the four-character code in front, the
    // request exceeds the limit at one byte per character or more, so it is refused before any
    // start.
    const QString huge(static_cast<qsizetype>(CopyDataMaxBytes), QLatin1Char('a'));
    EXPECT_EQ(handoff.send(SpeechHandoff::Command::Speak, huge), SpeechHandoff::Outcome::TooLong);
    EXPECT_TRUE(platform_.shellCalls.isEmpty());
}

TEST_F(SpeechHandoffTest, SendsToTheRunningCompanionWithoutStartingIt) {
    installCompanion();
    int argc = 1;
    char name[] = "speech_handoff_tests";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    // The sender blocks until the answer, so the receiver needs a thread of its own.
    QThread thread;
    thread.start();
    // The server is created on this thread and then moved, so its slots and listen() run on the
    // receiver thread.
    auto* server = new CopyDataServer(QLatin1String(SpeechHandoff::serverName), platform_);
    server->moveToThread(&thread);
    QString received;
    QSemaphore arrived;
    // DirectConnection runs the lambda on the server's thread as the signal is emitted. The
    // semaphore release publishes received to the test thread, which reads it only after
    // tryAcquire succeeds.
    QObject::connect(
        server, &CopyDataServer::received, server,
        [&received, &arrived](const QString& text) -> void {
            received = text;
            arrived.release();
        },
        Qt::DirectConnection);
    bool listening = false;
    // BlockingQueuedConnection runs listen() on the server's thread and waits for it, so listening
    // is set before it is read.
    QMetaObject::invokeMethod(
        server, [server, &listening]() -> void { listening = server->listen().ok(); },
        Qt::BlockingQueuedConnection);
    EXPECT_TRUE(listening);

    if (listening) {
        SpeechHandoff handoff(platform_, dir_.path());
        EXPECT_EQ(handoff.send(SpeechHandoff::Command::ShowPinyin, QStringLiteral("行长")),
                  SpeechHandoff::Outcome::Sent);
        EXPECT_TRUE(arrived.tryAcquire(1, 5000));
        EXPECT_EQ(received, QStringLiteral("0002行长"));
        EXPECT_TRUE(platform_.shellCalls.isEmpty());
    }

    // Deletion is queued to the server's own thread before that thread is asked to stop and is
    // joined.
    QMetaObject::invokeMethod(server, &QObject::deleteLater);
    thread.quit();
    thread.wait();
}

} // namespace
} // namespace zk
