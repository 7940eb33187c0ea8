#include "WindowHarness.h"
#include "editor/Anchors.h"
#include "editor/rtf/RtfReader.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace zk;
using zk::test::Harness;
using zk::test::select;

namespace {

// What another program gets when it asks the X clipboard for `target`. The test's own event loop keeps
// running meanwhile, since it is the test that answers the request.
QByteArray clipboardOfAnotherProgram(const QString& target) {
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                          QStringLiteral("-t"), target, QStringLiteral("-o")});
    QSignalSpy finished(&xclip, &QProcess::finished);
    if (!xclip.waitForStarted() || !finished.wait(10000)) {
        return {};
    }
    return xclip.readAllStandardOutput();
}

} // namespace

class ClipboardRtfTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void copyOffersRichTextToOtherPrograms();
};

void ClipboardRtfTest::copyOffersRichTextToOtherPrograms() {
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) {
        QSKIP("xclip is needed to read the clipboard as another program");
    }
    Harness h;
    NoteEditorWindow* window = h.open(QStringLiteral("100000201201010001"));
    NoteTextEdit* editor = window->editor();
    QTextCursor cursor(editor->document());
    cursor.insertText(QStringLiteral("Plain "));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    cursor.insertText(QStringLiteral("粗体"), bold);
    cursor.insertText(QStringLiteral(" and a "), QTextCharFormat());
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(anchorTargetPrefix() + QStringLiteral("1201011"));
    cursor.insertText(QStringLiteral("link"), link);
    select(*window, 0, editor->document()->characterCount() - 1);
    editor->copy();

    const QByteArray rtf = clipboardOfAnotherProgram(QStringLiteral("text/rtf"));
    QVERIFY2(RtfReader::looksLikeRtf(rtf), rtf.left(80).constData());
    QTextDocument read;
    QVERIFY(RtfReader::read(rtf, read).ok());
    QCOMPARE(read.toPlainText(), QStringLiteral("Plain 粗体 and a link"));
    QTextCursor at(&read);
    at.setPosition(7);
    QCOMPARE(at.charFormat().fontWeight(), int(QFont::Bold));
    at.setPosition(read.toPlainText().size());
    QCOMPARE(at.charFormat().anchorHref(), anchorTargetPrefix() + QStringLiteral("1201011"));
    // The HTML and the plain text stay beside it.
    QCOMPARE(QString::fromUtf8(clipboardOfAnotherProgram(QStringLiteral("UTF8_STRING"))),
             QStringLiteral("Plain 粗体 and a link"));
}

QTEST_MAIN(ClipboardRtfTest)
#include "ClipboardRtfTest.moc"
