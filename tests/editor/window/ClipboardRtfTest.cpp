/*
 * Checks clipboard exchange between the editor and other X11 programs, with the xclip command-line
 * tool playing the other program. Both tests skip when xclip is not installed. The copy test
 * builds a note of plain, bold and linked text, copies it, and reads the text/rtf and UTF8_STRING
 * targets back through xclip, parsing the RTF with RtfReader. The paste test makes xclip own the
 * clipboard with a text/html file in the Windows HTML clipboard format. It then checks that both
 * the editor's paste and the Paste command insert only the fragment, with its formatting.
 * Throughout, the test's event loop must keep running, because this process answers xclip's
 * requests.
 */
#include "WindowHarness.h"
#include "editor/Anchors.h"
#include "editor/rtf/RtfReader.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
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
    // With -o, xclip prints the clipboard's content in the given target format.
    QProcess xclip;
    xclip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"),
                                          QStringLiteral("-t"), target, QStringLiteral("-o")});
    QSignalSpy finished(&xclip, &QProcess::finished);
    // finished.wait runs the event loop for up to 10 s, so this process can serve xclip's
    // selection request. A blocking waitForFinished processes no events, so the request would stay
    // unanswered. On a failed start or a timeout the result is empty, which fails the caller's
    // checks.
    if (!xclip.waitForStarted() || !finished.wait(10000)) {
        return {};
    }
    return xclip.readAllStandardOutput();
}

// `html` in the clipboard's Windows HTML format: the header's offsets count bytes of the whole text.
QByteArray windowsHtmlFormat(const QByteArray& page, const QByteArray& fragment) {
    // The fragment is spliced in directly after this marker in the page.
    const QByteArray start = "<!--StartFragment-->";
    const QByteArray header = "Version:0.9\r\nStartHTML:%1\r\nEndHTML:%2\r\nStartFragment:%3\r\n"
                              "EndFragment:%4\r\n";
    // Each of the four numbers is padded to ten characters, here with spaces and later with zeros.
    // The header's length therefore does not depend on the values, so offsets can be worked out
    // before they are known. The length is 13 + 22 + 20 + 26 + 24 = 105.
    const qsizetype headerSize =
        QString::fromLatin1(header).arg(0, 10).arg(0, 10).arg(0, 10).arg(0, 10).size();
    // The page with the fragment inserted after the start marker, so the fragment lies between the
    // start and end markers.
    const QByteArray html = page.left(page.indexOf(start) + start.size()) + fragment +
                            page.mid(page.indexOf(start) + start.size());
    // Offsets count from the start of the whole text, header included. For the paste test's page,
    // "<html><body>outside" is 19 bytes and the marker is 20, so StartFragment is 105 + 19 + 20 =
    // 144.
    const qsizetype fragmentStart = headerSize + html.indexOf(start) + start.size();
    // EndHTML adds the spliced page's size to the header size. EndFragment adds fragment.size(),
    // which counts bytes, so multibyte UTF-8 in the fragment is counted correctly.
    const QString filled = QString::fromLatin1(header)
                               .arg(headerSize, 10, 10, QLatin1Char('0'))
                               .arg(headerSize + html.size(), 10, 10, QLatin1Char('0'))
                               .arg(fragmentStart, 10, 10, QLatin1Char('0'))
                               .arg(fragmentStart + fragment.size(), 10, 10, QLatin1Char('0'));
    // The header is pure ASCII, so Latin-1 conversion keeps it as is. The HTML is appended as raw
    // bytes, leaving its UTF-8 untouched.
    return filled.toLatin1() + html;
}

} // namespace

class ClipboardRtfTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void copyOffersRichTextToOtherPrograms();
    void pasteTakesTheFragmentOfTheWindowsHtmlFormat();
};

// Copies a note with plain, bold and linked text, then reads the clipboard through xclip as RTF
// and as plain UTF-8.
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
    // Ends at characterCount() - 1, which leaves out the document's final paragraph separator.
    select(*window, 0, editor->document()->characterCount() - 1);
    editor->copy();

    const QByteArray rtf = clipboardOfAnotherProgram(QStringLiteral("text/rtf"));
    QVERIFY2(RtfReader::looksLikeRtf(rtf), rtf.left(80).constData());
    QTextDocument read;
    QVERIFY(RtfReader::read(rtf, read).ok());
    QCOMPARE(read.toPlainText(), QStringLiteral("Plain 粗体 and a link"));
    QTextCursor at(&read);
    // A cursor's charFormat is that of the character before it. Position 7 therefore gives the
    // character at index 6, the first bold one after the six characters of "Plain ".
    at.setPosition(7);
    QCOMPARE(at.charFormat().fontWeight(), int(QFont::Bold));
    // At the end of the text, the format is that of the last character of "link", so the anchor
    // must have come through the RTF.
    at.setPosition(read.toPlainText().size());
    QCOMPARE(at.charFormat().anchorHref(), anchorTargetPrefix() + QStringLiteral("1201011"));
    // The HTML and the plain text stay beside it.
    QCOMPARE(QString::fromUtf8(clipboardOfAnotherProgram(QStringLiteral("UTF8_STRING"))),
             QStringLiteral("Plain 粗体 and a link"));
}

// Another program offers web content as text/html in the Windows HTML format, header and all, as programs
// running under Windows emulation do: both pastes take only the fragment, never the header as text.
void ClipboardRtfTest::pasteTakesTheFragmentOfTheWindowsHtmlFormat() {
    if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty()) {
        QSKIP("xclip is needed to put HTML on the clipboard as another program");
    }
    QTemporaryDir dir;
    // The clipboard file holds the header followed by the page. The fragment is given as raw UTF-8
    // bytes.
    const QString file = test::fileWith(
        dir.filePath(QStringLiteral("clip.html")),
        windowsHtmlFormat(
            "<html><body>outside<!--StartFragment--><!--EndFragment-->also outside</body></html>",
            "<b>\xE7\xB2\x97\xE4\xBD\x93</b> and <i>slanted</i>"));
    QProcess owner;
    // The spy exists before xclip starts, so the dataChanged sent when xclip takes ownership is
    // not missed.
    QSignalSpy changed(QApplication::clipboard(), &QClipboard::dataChanged);
    // -quiet keeps xclip in the foreground, serving the file's content as text/html until another
    // owner takes the clipboard.
    owner.start(QStringLiteral("xclip"),
                {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                 QStringLiteral("-t"), QStringLiteral("text/html"), QStringLiteral("-i"), file});
    QVERIFY(owner.waitForStarted());
    QVERIFY(changed.wait(10000));

    Harness h;
    NoteEditorWindow* window = h.open(QStringLiteral("100000201201010001"));
    NoteTextEdit* editor = window->editor();
    editor->paste();
    QCOMPARE(editor->toPlainText(), QStringLiteral("粗体 and slanted"));
    // Selects the first pasted character, which must be bold from the fragment's <b>.
    select(*window, 0, 1);
    QCOMPARE(editor->textCursor().charFormat().fontWeight(), int(QFont::Bold));
    editor->moveCursor(QTextCursor::End);
    // Moves to the end first so the Paste command appends a second copy. Only the plain text of
    // that second paste is checked.
    h.action(actions::IPASTE)->trigger();
    QCOMPARE(editor->toPlainText(), QStringLiteral("粗体 and slanted粗体 and slanted"));

    // Taking the clipboard back ends the other program's offer.
    QApplication::clipboard()->setText(QStringLiteral("done"));
    // xclip ends once it loses ownership. After 5 s it is killed, so no xclip process outlives the
    // test.
    if (!owner.waitForFinished(5000)) {
        owner.kill();
        owner.waitForFinished();
    }
}

QTEST_MAIN(ClipboardRtfTest)
#include "ClipboardRtfTest.moc"
