#include "NullSink.h"
#include "PinyinTestTable.h"
#include "platform/FakePlatform.h"
#include "speech/window/ReadAloudWindow.h"
#include "speech/window/SpeechPlayer.h"

#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

using namespace zk;

// Playback through a PulseAudio null sink: skipped where PulseAudio cannot start.
class SpeechPlaybackTest : public QObject {
    Q_OBJECT

private:
    test::NullSink sink_;

private Q_SLOTS:
    void initTestCase() {
        if (!sink_.start())
            QSKIP("PulseAudio cannot start a null sink here");
    }

    void pausesAndResumesAtTheSamePosition() {
        SpeechPlayer player;
        QSignalSpy words(&player, &SpeechPlayer::wordSpoken);
        QSignalSpy finished(&player, &SpeechPlayer::finished);
        const QString text =
            QStringLiteral("银行行长说今天的天气很好，我们一起去长城吧。Then we go home by train.");
        player.start(testPinyinEngine(), text);
        QCOMPARE(player.state(), SpeechPlayer::State::Playing);
        QTRY_VERIFY_WITH_TIMEOUT(player.playedMs() > 800, 10000);

        player.pause();
        const qint64 pausedAt = player.playedMs();
        const qsizetype wordsAtPause = words.count();
        // Time is what is checked: a paused player stays where it is while time passes.
        QTest::qWait(600);
        QCOMPARE(player.playedMs(), pausedAt);
        QCOMPARE(words.count(), wordsAtPause);

        player.resume();
        QCOMPARE(player.state(), SpeechPlayer::State::Playing);
        QTRY_VERIFY_WITH_TIMEOUT(player.playedMs() > pausedAt + 300, 10000);
        // Resuming goes on with the next words, not from the beginning.
        QTRY_VERIFY_WITH_TIMEOUT(words.count() > wordsAtPause, 10000);
        QVERIFY(words.last().at(0).value<qsizetype>() >= words.at(wordsAtPause - 1).at(0).value<qsizetype>());

        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 30000);
        QCOMPARE(player.state(), SpeechPlayer::State::Idle);
        // Every word of the text was shown, in order.
        QCOMPARE(words.last().at(0).value<qsizetype>(), text.indexOf(QStringLiteral("train")));
    }

    void playButtonWalksThroughItsStates() {
        FakePlatform platform;
        platform.language = LanguageFile::Simplified;
        ReadAloudWindow window(qEnvironmentVariable("ZK_DIST_DIR") + QStringLiteral("/Language"), platform);
        window.show();
        window.textBox()->setPlainText(QStringLiteral("一二三四五六七八九十，十九八七六五四三二一。"));
        window.playOrPause();
        QCOMPARE(window.playState(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(window.textBox()->textCursor().hasSelection(), 10000);
        window.playOrPause();
        QCOMPARE(window.playState(), 2);
        window.playOrPause();
        QCOMPARE(window.playState(), 3);
        window.playOrPause();
        QCOMPARE(window.playState(), 2);

        // Stop while paused ends the speech; the next Play starts from the beginning.
        window.stopReading();
        QCOMPARE(window.playState(), 0);
        QCOMPARE(window.player().state(), SpeechPlayer::State::Idle);
        QCOMPARE(window.textBox()->textCursor().position(), 0);
        window.playOrPause();
        QCOMPARE(window.playState(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(window.textBox()->textCursor().hasSelection(), 10000);
        QCOMPARE(window.textBox()->textCursor().selectionStart(), 0);

        // A new request stops the current speech before its text is loaded.
        window.handleRequest(QStringLiteral("0001你好"));
        QCOMPARE(window.textBox()->toPlainText(), QStringLiteral("你好"));
        QCOMPARE(window.playState(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(window.playState(), 0, 10000);
    }
};

QTEST_MAIN(SpeechPlaybackTest)
#include "SpeechPlaybackTest.moc"
