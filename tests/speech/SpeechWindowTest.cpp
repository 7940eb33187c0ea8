/*
 * Drives ReadAloudWindow through its public slots and a few named child widgets: request messages,
 * dropped files, the pinyin box, the tool panel, the logo button and saving speech as WAV. All
 * slots share one FakePlatform member, so a slot that changes its shell result or counts its shell
 * calls resets them itself. Files for the drop and save checks go into the shared temporary folder
 * dir_.
 */
#include "platform/FakePlatform.h"
#include "speech/window/ReadAloudWindow.h"
#include "speech/window/SpeechPlayer.h"

#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

using namespace zk;

// The window over the built program folder's language files and pinyin table; the fake platform answers
// "Simplified Chinese" for the system language.
class SpeechWindowTest : public QObject {
    Q_OBJECT

public:
    // Set before any window is built, because every slot constructs its window from this platform.
    SpeechWindowTest() { platform_.language = LanguageFile::Simplified; }

private:
    QString languageDir() const { return qEnvironmentVariable("ZK_DIST_DIR") + QStringLiteral("/Language"); }
    // Returns the full path under dir_, which the drop checks then look for in the window's
    // notice.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir_.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    QTemporaryDir dir_;
    FakePlatform platform_;

private Q_SLOTS:
    void showsCaptionAndTextsOfItsLanguageFile() {
        ReadAloudWindow window(languageDir(), platform_);
        QCOMPARE(window.windowTitle(), QStringLiteral("ZelkorSpeech 朗读助手v1.01"));
        QCOMPARE(window.findChild<QPushButton*>(QStringLiteral("ButtonPaly"))->text(),
                 QStringLiteral("朗读"));
        QCOMPARE(window.size(), QSize(409, 282));
        QVERIFY(window.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    }

    void pinyinRequestSelectsTheTextAndOpensThePinyinBox() {
        ReadAloudWindow window(languageDir(), platform_);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Code 2 loads the text, selects all of it and fills the pinyin box with one word(reading)
        // per line, each ending in a plain newline.
        window.handleRequest(QStringLiteral("0002银行行长"));
        QCOMPARE(window.textBox()->toPlainText(), QStringLiteral("银行行长"));
        QCOMPARE(window.textBox()->textCursor().selectedText(), QStringLiteral("银行行长"));
        QVERIFY(window.pinyinBox()->isVisible());
        QCOMPARE(window.pinyinBox()->toPlainText(), QStringLiteral("银行(yín háng)\n行长(háng zhǎng)\n"));
        const QWidget* panel = window.findChild<QWidget*>(QStringLiteral("PanelMainTxt"));
        // The box takes half the text panel's height. After the resize QTRY waits, because the
        // layout settles later.
        QCOMPARE(window.pinyinBox()->height(), panel->height() / 2);

        window.resize(600, 500);
        QTRY_COMPARE(window.pinyinBox()->height(), panel->height() / 2);

        window.togglePinyin();
        QVERIFY(!window.pinyinBox()->isVisible());
        QVERIFY(window.pinyinBox()->toPlainText().isEmpty());
    }

    void codeZeroEndsOtherCodesOnlyLoad() {
        ReadAloudWindow window(languageDir(), platform_);
        QSignalSpy ended(&window, &ReadAloudWindow::endRequested);
        window.handleRequest(QStringLiteral("0007只放进去"));
        QCOMPARE(window.textBox()->toPlainText(), QStringLiteral("只放进去"));
        QCOMPARE(window.playState(), 0);
        QVERIFY(!window.pinyinBox()->isVisible());
        // An empty message does not end the window, while xyz! parses to code 0 and emits
        // endRequested once. Text of only spaces under code 1 neither plays nor leaves a notice.
        window.handleRequest(QString());
        QCOMPARE(ended.count(), 0);
        window.handleRequest(QStringLiteral("0001   "));
        QCOMPARE(window.playState(), 0);
        QVERIFY(window.notice().isEmpty());
        window.handleRequest(QStringLiteral("xyz!"));
        QCOMPARE(ended.count(), 1);
    }

    void loadsTheLastSuitableDroppedFile() {
        ReadAloudWindow window(languageDir(), platform_);
        const QString rtf = write(QStringLiteral("a.RTF"), QByteArrayLiteral("{\\rtf1\\ansi Hello rich}"));
        const QString txt = write(QStringLiteral("b.txt"), QStringLiteral("你好").toUtf8());
        const QString doc = write(QStringLiteral("c.doc"), QByteArrayLiteral("not taken"));
        // Of txt, rtf and doc, the doc is skipped, so the rtf, last of the rest, wins. The
        // upper-case .RTF still counts, and only its plain text is shown.
        window.loadDroppedFiles({txt, rtf, doc});
        QCOMPARE(window.textBox()->toPlainText(), QStringLiteral("Hello rich"));
        // A drop with no suitable file leaves the text as it is; listing rtf before txt then loads
        // the txt.
        window.loadDroppedFiles({doc});
        QCOMPARE(window.textBox()->toPlainText(), QStringLiteral("Hello rich"));
        window.loadDroppedFiles({rtf, txt});
        QCOMPARE(window.textBox()->toPlainText(), QStringLiteral("你好"));
    }

    void refusesBinaryAndHugeFilesNamingThem() {
        ReadAloudWindow window(languageDir(), platform_);
        window.textBox()->setPlainText(QStringLiteral("kept"));
        const QString binary =
            write(QStringLiteral("picture.txt"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11));
        window.loadDroppedFiles({binary});
        QCOMPARE(window.textBox()->toPlainText(), QStringLiteral("kept"));
        QVERIFY(window.notice().contains(binary));

        // 9 MiB, 9,437,184 bytes, is refused like the binary file: the text stays and the notice
        // names the path.
        const QString huge = write(QStringLiteral("huge.txt"), QByteArray(9 * 1024 * 1024, 'a'));
        window.loadDroppedFiles({huge});
        QCOMPARE(window.textBox()->toPlainText(), QStringLiteral("kept"));
        QVERIFY(window.notice().contains(huge));
    }

    // The logo opens the home page the release set in the language file, and says so when it opens nothing.
    void logoOpensTheHomePageOfTheLanguageFile() {
        {
            ReadAloudWindow window(languageDir(), platform_);
            // platform_ is shared with other slots, so its recorded calls are cleared first.
            platform_.shellCalls.clear();
            window.findChild<QToolButton*>(QStringLiteral("SpeedButtonTM"))->click();
            QVERIFY(platform_.shellCalls.isEmpty());
            QCOMPARE(window.notice(), QStringLiteral("没有为这个页面设置地址。"));
        }
        QTemporaryDir own;
        QVERIFY(own.isValid());
        QFile file(own.filePath(QStringLiteral("ZelkorNoteBook_GB.SEK")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A language file of its own, with a home address and the no-app message, read from a
        // separate folder.
        file.write("[Web]\nHome=https://maker.test/\n[Mess]\nOpenNoApp=No browser\n");
        file.close();
        ReadAloudWindow window(own.path(), platform_);
        platform_.shellResult = ShellNoAssociation;
        window.findChild<QToolButton*>(QStringLiteral("SpeedButtonTM"))->click();
        // Reset at once so slots run later see the normal result. The notice joins the message and
        // the address with a colon and a blank line.
        platform_.shellResult = ShellOk;
        QCOMPARE(platform_.shellCalls.size(), 1);
        QCOMPARE(platform_.shellCalls.at(0).file, QStringLiteral("https://maker.test/"));
        QCOMPARE(window.notice(), QStringLiteral("No browser:\n\nhttps://maker.test/"));
    }

    void toolStripTogglesTheToolPanel() {
        ReadAloudWindow window(languageDir(), platform_);
        window.show();
        QWidget* tools = window.findChild<QWidget*>(QStringLiteral("PanelTool"));
        QCOMPARE(tools->width(), 95);
        window.toggleToolPanel();
        QVERIFY(!tools->isVisible());
        window.toggleToolPanel();
        QVERIFY(tools->isVisible());
        QCOMPARE(tools->width(), 95);
    }

    void savesTheTextAsWav() {
        ReadAloudWindow window(languageDir(), platform_);
        window.textBox()->setPlainText(QStringLiteral("银行 bank"));
        const QString path = dir_.filePath(QStringLiteral("speech.wav"));
        QVERIFY(window.saveAsAudio(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray wav = file.readAll();
        QVERIFY(wav.startsWith("RIFF"));
        QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
        // With the usual 44-byte header, the 32-bit little-endian value at offset 40 is the data
        // chunk's size, so it must equal everything after the header.
        QCOMPARE(qFromLittleEndian<quint32>(wav.constData() + 40), static_cast<quint32>(wav.size() - 44));
        QVERIFY(wav.size() > 44 + 22050); // more than half a second of speech
    }
};

QTEST_MAIN(SpeechWindowTest)
#include "SpeechWindowTest.moc"
