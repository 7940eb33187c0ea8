/*
 * Imports each kind of document a user may bring, all made from one source page, through
 * loadDocument and checks that the body keeps its text, formats, heading, link, picture and page
 * break. sourcePage builds the page, and expectSourcePage compares each import with kExpectedText
 * and the expected styles. The Expected flags turn off checks for what a given format or reader
 * cannot carry. Tests that need soffice or pandoc are skipped when the tool is missing. Further
 * tests cover metafile pictures, pandoc lists and tables, clipboard fragments, pictures beside a
 * page, and files that are refused.
 */
#include "EditorFixture.h"
#include "editor/documents/DocumentConverters.h"
#include "editor/documents/DocumentImport.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

// Documents written at test time by the real tools (the office suite, pandoc, and web pages in legacy
// character sets), taken into notes: what a user brings must arrive whole.
namespace zk {
namespace {

// A 40 by 30 PNG of one flat colour. The same bytes are embedded in the page and written beside
// it, so an import can be compared with them byte for byte.
QByteArray pictureBytes() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(0, 128, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The page's Chinese in traditional characters, for a Big5 page.
QString traditional(QString text) {
    // Each character of the first string is replaced by the character at the same index in the
    // second, so both strings must stay the same length.
    const QString simplified = QStringLiteral("标题项进体划线红链页");
    const QString traditionalForms = QStringLiteral("標題項進體劃線紅鏈頁");
    for (qsizetype i = 0; i < simplified.size(); ++i) {
        // replace changes every occurrence of the character, not just the first.
        text.replace(simplified.at(i), traditionalForms.at(i));
    }
    return text;
}

// The page every tool starts from: a heading, formatted Chinese and Latin runs, a link, a picture and a page
// break. `charset` is what the page declares.
QString sourcePage(const QString& charset) {
    // %1 takes the charset the meta tag declares. %2 takes the picture as base64 inside a data
    // URL, so the page needs no file beside it.
    return QStringLiteral(
               "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=%1\"></head>"
               "<body><h1>标题 Title</h1><p>普通 <b>项目进度 bold</b> <i>斜体 italic</i> "
               "<u>下划线 under</u> <span style=\"color:#ff0000\">红色 red</span> "
               "<a href=\"https://example.org/\">链接 link</a></p>"
               "<p><img src=\"data:image/png;base64,%2\" width=\"40\" height=\"30\"></p>"
               "<p style=\"page-break-before: always\">第二页 second page</p></body></html>")
        .arg(charset, QString::fromLatin1(pictureBytes().toBase64()));
}

// The non-empty paragraphs paragraphsOf must return for the source page, in order. The picture
// paragraph reads as the placeholder, and all formatting is flattened away.
const QStringList kExpectedText = {
    QStringLiteral("标题 Title"),
    QStringLiteral("普通 项目进度 bold 斜体 italic 下划线 under 红色 red 链接 link"),
    QStringLiteral("[picture]"), QStringLiteral("第二页 second page")};

// The paragraphs that hold something, as the reader sees them.
QStringList paragraphsOf(const Body& body) {
    QStringList lines;
    for (const BodyParagraph& paragraph : body.paragraphs) {
        QString line;
        for (const BodyItem& item : paragraph.items) {
            // Text runs add their text, pictures add a placeholder, and any other kind of item
            // adds nothing.
            line += item.kind == BodyItem::Kind::Text      ? item.text
                    : item.kind == BodyItem::Kind::Picture ? QStringLiteral("[picture]")
                                                           : QString();
        }
        // Paragraphs that end up empty are dropped, so empty paragraphs a converter adds between
        // blocks do not change the comparison.
        if (!line.isEmpty()) {
            lines.append(line);
        }
    }
    return lines;
}

// Returns the first text run whose text contains the fragment. When none does, it records a
// non-fatal failure and returns null, so callers must check the result.
const BodyItem* runHolding(const Body& body, const QString& text) {
    for (const BodyParagraph& paragraph : body.paragraphs) {
        for (const BodyItem& item : paragraph.items) {
            if (item.kind == BodyItem::Kind::Text && item.text.contains(text)) {
                return &item;
            }
        }
    }
    ADD_FAILURE() << "no run holds " << text.toStdString();
    return nullptr;
}

TextStyle styleOf(const Body& body, const QString& text) {
    const BodyItem* run = runHolding(body, text);
    // A missing run yields a default TextStyle, so style checks fail instead of crashing.
    // Otherwise the style is looked up by the run's index into body.styles.text.
    return run ? body.styles.text.value(run->style) : TextStyle{};
}

// Unlike runHolding, this adds no failure when nothing matches. Callers that use the result
// directly rely on the fragment being present.
const BodyParagraph* paragraphHolding(const Body& body, const QString& text) {
    for (const BodyParagraph& paragraph : body.paragraphs) {
        for (const BodyItem& item : paragraph.items) {
            if (item.kind == BodyItem::Kind::Text && item.text.contains(text)) {
                return &paragraph;
            }
        }
    }
    return nullptr;
}

// The defaults describe a reader that keeps everything. A test turns off what its format or reader
// cannot carry; for example, markdown has no colour and no page break.
struct Expected {
    bool traditional = false; // the page's Chinese in traditional characters
    bool underline = true;
    bool color = true;
    bool pageBreak = true;
};

// Checks the imported source page: text exact, formats on Chinese and Latin runs alike, the heading, the
// link, one picture and the page break.
void expectSourcePage(const ImportedDocument& imported, const char* name, Expected expected = {}) {
    SCOPED_TRACE(name);
    const Body& body = imported.body;
    // Chinese fragments are turned into traditional characters when the page was. Latin text
    // passes unchanged, because traditional only swaps listed characters.
    const auto shown = [&expected](const char* text) {
        const QString t = QString::fromUtf8(text);
        return expected.traditional ? zk::traditional(t) : t;
    };
    QStringList text = kExpectedText;
    for (QString& line : text) {
        line = shown(line.toUtf8().constData());
    }
    EXPECT_EQ(paragraphsOf(body), text);
    for (const char* bold : {"项目进度", "bold"}) {
        EXPECT_TRUE(styleOf(body, shown(bold)).bold) << bold;
    }
    for (const char* italic : {"斜体", "italic"}) {
        EXPECT_TRUE(styleOf(body, shown(italic)).italic) << italic;
    }
    // The plain lead-in must not pick up the bold of the run that follows it.
    EXPECT_FALSE(styleOf(body, shown("普通")).bold);
    if (expected.underline) {
        for (const char* underline : {"下划线", "under"}) {
            EXPECT_TRUE(styleOf(body, shown(underline)).underline) << underline;
        }
    }
    if (expected.color) {
        for (const char* red : {"红色", "red"}) {
            EXPECT_EQ(styleOf(body, shown(red)).color, QColor(255, 0, 0)) << red;
        }
    }
    const TextStyle heading = styleOf(body, shown("标题"));
    EXPECT_TRUE(heading.bold);
    // The page gives the heading no explicit size, so a larger point size than the body text shows
    // the h1 was kept as a heading.
    EXPECT_GT(heading.pointSize, styleOf(body, shown("普通")).pointSize);
    const BodyItem* link = runHolding(body, shown("链接"));
    ASSERT_NE(link, nullptr);
    // The link target is kept in the run's tag, not in its text.
    EXPECT_EQ(link->tag, QStringLiteral("https://example.org/"));
    EXPECT_EQ(imported.pictures.size(), 1);
    // The break must sit on the paragraph holding the second page's text, not on the picture
    // paragraph before it.
    if (expected.pageBreak) {
        const BodyParagraph* second = paragraphHolding(body, QStringLiteral("second page"));
        ASSERT_NE(second, nullptr);
        EXPECT_TRUE(second->pageBreakBefore);
    }
}

// Runs a tool to its end; false (with what it said) when it failed.
::testing::AssertionResult ran(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A tool still running after 180 seconds counts as failed. Merged channels bring its error
    // output into the failure message.
    if (!process.waitForFinished(180000) || process.exitCode() != 0) {
        return ::testing::AssertionFailure()
               << program.toStdString() << " failed: " << process.readAll().toStdString();
    }
    return ::testing::AssertionSuccess();
}

TEST(RealDocuments, OfficeDocumentsArriveWhole) {
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty()) {
        GTEST_SKIP()
            << "LibreOffice (package libreoffice-writer-nogui) is not installed; make test installs it";
    }
    QTemporaryDir dir;
    // The source is a GBK page, as Simplified Chinese pages of the older web are.
    QStringEncoder gbk("GB18030");
    const QString page =
        test::fileWith(dir.filePath(QStringLiteral("page.html")), gbk(sourcePage(QStringLiteral("gbk"))));
    // A profile folder inside the temporary directory, passed as a file URL, keeps the office
    // suite's settings for this run apart from the user's own.
    const QString profile = QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString();
    const DocumentConverters converters = DocumentConverters::onSystem();
    // The infilter makes the suite open the page as a Writer text document. Each format is then
    // written beside the page and read back by the converters found on the system.
    for (const QString& format : {QStringLiteral("docx"), QStringLiteral("odt"), QStringLiteral("doc")}) {
        ASSERT_TRUE(
            ran(office, {QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
                         QStringLiteral("--infilter=HTML (StarWriter)"), QStringLiteral("--convert-to"),
                         format, QStringLiteral("--outdir"), dir.path(), page}));
        const QString document = dir.filePath(QStringLiteral("page.") + format);
        const Result<ImportedDocument> imported = loadDocument(document, converters);
        ASSERT_TRUE(imported.ok()) << imported.error().text().toStdString();
        expectSourcePage(imported.value(), format.toUtf8().constData());
    }
}

TEST(RealDocuments, PandocDocumentsArriveWhole) {
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    if (pandoc.isEmpty()) {
        GTEST_SKIP() << "pandoc (package pandoc) is not installed; make test installs it";
    }
    QTemporaryDir dir;
    // The picture must exist beside the markdown, because --resource-path tells pandoc where to
    // find it when it embeds it in the document.
    test::fileWith(dir.filePath(QStringLiteral("picture.png")), pictureBytes());
    const QString markdown = test::fileWith(
        dir.filePath(QStringLiteral("page.md")),
        QStringLiteral(
            "# 标题 Title\n\n普通 **项目进度 bold** *斜体 italic* [下划线 under]{.underline} 红色 red "
            "[链接 link](https://example.org/)\n\n![](picture.png)\n\n第二页 second page\n")
            .toUtf8());
    // Only the office suite reads .docx and .odt when both are installed; pandoc reads them without it.
    const DocumentConverters converters({DocumentConverter(DocumentConverter::Kind::Pandoc, pandoc)});
    for (const QString& format : {QStringLiteral("docx"), QStringLiteral("odt")}) {
        const QString document = dir.filePath(QStringLiteral("page.") + format);
        ASSERT_TRUE(ran(pandoc, {QStringLiteral("--resource-path"), dir.path(), QStringLiteral("-o"),
                                 document, markdown}));
        // Each document is read twice: by pandoc alone, and by whatever converters the system
        // offers.
        for (const DocumentConverters& reader : {converters, DocumentConverters::onSystem()}) {
            const Result<ImportedDocument> imported = loadDocument(document, reader);
            ASSERT_TRUE(imported.ok()) << imported.error().text().toStdString();
            // Markdown has no colours and no page breaks; pandoc's own OpenDocument reader drops underlines.
            const bool pandocReadsOdt = format == QStringLiteral("odt") && reader.list().size() == 1;
            expectSourcePage(imported.value(),
                             (format + QLatin1Char(' ') + reader.list().first().name()).toUtf8().constData(),
                             {false, !pandocReadsOdt, false, false});
        }
    }
}

TEST(RealDocuments, MetafilePicturesAreDrawnByTheOfficeSuite) {
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty()) {
        GTEST_SKIP()
            << "LibreOffice Draw (package libreoffice-draw-nogui) is not installed; make test installs it";
    }
    QTemporaryDir dir;
    // The RTF embeds a Windows metafile as hex, declared 200 by 100. No converters are passed to
    // loadDocument, and the import must still bring the metafile in as a drawn picture without
    // problems.
    const QString rtf = test::fileWith(dir.filePath(QStringLiteral("metafile.rtf")),
                                       "{\\rtf1 before{\\pict\\wmetafile8\\picw200\\pich100 " +
                                           test::redRectangleWmf().toHex() + "}after}");
    const Result<ImportedDocument> imported = loadDocument(rtf, DocumentConverters());
    ASSERT_TRUE(imported.ok()) << imported.error().text().toStdString();
    EXPECT_TRUE(imported->problems.isEmpty()) << imported->problems.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(paragraphsOf(imported->body), QStringList{QStringLiteral("before[picture]after")});
    ASSERT_EQ(imported->pictures.size(), 1);
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(imported->pictures.first()));
    // The centre pixel must be red, and the width-to-height ratio near 2, as the declared 200 by
    // 100 implies.
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2), QColor(255, 0, 0));
    EXPECT_NEAR(double(picture.width()) / picture.height(), 2.0, 0.1);
}

// pandoc writes bullets as a bullet and a tab, and ends every cell with a paragraph mark: the bullets are
// list items, and the table keeps its rows and cells, one paragraph each.
TEST(RealDocuments, PandocListsAndTableRowsKeepTheirShape) {
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    if (pandoc.isEmpty()) {
        GTEST_SKIP() << "pandoc (package pandoc) is not installed; make test installs it";
    }
    QTemporaryDir dir;
    const QString markdown =
        test::fileWith(dir.filePath(QStringLiteral("shapes.md")),
                       QStringLiteral("- 第一项\n- second **粗体**\n\n"
                                      "| 名称 | 值 |\n|---|---|\n| 台北 | 2 |\n| Beijing | 3 |\n\n"
                                      "after\n")
                           .toUtf8());
    // Only pandoc is offered, so the markdown goes through pandoc's output and its bullet and tab
    // and cell paragraph marks.
    const Result<ImportedDocument> imported = loadDocument(
        markdown, DocumentConverters({DocumentConverter(DocumentConverter::Kind::Pandoc, pandoc)}));
    ASSERT_TRUE(imported.ok()) << imported.error().text().toStdString();
    // Each table cell becomes its own paragraph, read row by row: the header cells, then 台北 and 2,
    // then Beijing and 3.
    EXPECT_EQ(paragraphsOf(imported->body),
              (QStringList{QStringLiteral("第一项"), QStringLiteral("second 粗体"), QStringLiteral("名称"),
                           QStringLiteral("值"), QStringLiteral("台北"), QStringLiteral("2"),
                           QStringLiteral("Beijing"), QStringLiteral("3"), QStringLiteral("after")}));
    // A list index of 0 or more marks a list item, and a table cell's paragraph has a negative
    // one.
    EXPECT_GE(paragraphHolding(imported->body, QStringLiteral("第一项"))->list, 0);
    EXPECT_GE(paragraphHolding(imported->body, QStringLiteral("second"))->list, 0);
    EXPECT_LT(paragraphHolding(imported->body, QStringLiteral("台北"))->list, 0);
    // The first field is 0 for both cells. The second follows the row, with the header row as 0,
    // and the third follows the column.
    EXPECT_EQ(paragraphHolding(imported->body, QStringLiteral("台北"))->cell, (TableCellPlace{0, 1, 0}));
    EXPECT_EQ(paragraphHolding(imported->body, QStringLiteral("3"))->cell, (TableCellPlace{0, 2, 1}));
    // The paragraph after the table has an empty cell place.
    EXPECT_FALSE(paragraphHolding(imported->body, QStringLiteral("after"))->cell);
    EXPECT_TRUE(styleOf(imported->body, QStringLiteral("粗体")).bold);
}

TEST(RealDocuments, LegacyWebPagesAndClipboardFragmentsArriveWhole) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        const char* encoding;
        QString charset;
    };
    // The page naming an unknown charset is encoded as GB18030, so the importer must still recover
    // the text from the bytes themselves.
    for (const Case& c : {Case{"GBK page", "GB18030", QStringLiteral("gbk")},
                          Case{"GB2312 page", "GB18030", QStringLiteral("GB2312")},
                          Case{"Big5 page", "Big5", QStringLiteral("big5")},
                          Case{"UTF-8 page", "UTF-8", QStringLiteral("utf-8")},
                          Case{"page naming no known charset", "GB18030", QStringLiteral("x-unheard-of")}}) {
        QStringEncoder encoder(c.encoding);
        // The Big5 page is written in traditional characters, and the check expects them.
        const bool big5 = QByteArray(c.encoding) == "Big5";
        const QString source = big5 ? traditional(sourcePage(c.charset)) : sourcePage(c.charset);
        const QString path =
            test::fileWith(dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".htm")), encoder(source));
        const Result<ImportedDocument> imported = loadDocument(path, DocumentConverters());
        ASSERT_TRUE(imported.ok()) << c.name << ": " << imported.error().text().toStdString();
        expectSourcePage(imported.value(), c.name, {big5});
        // Each page must import with no problems recorded, not merely load.
        EXPECT_TRUE(imported->problems.isEmpty()) << c.name;
    }

    // The clipboard's HTML format: the offsets count bytes of the UTF-8 text, the fragment is the page body.
    const QByteArray page = sourcePage(QStringLiteral("utf-8")).toUtf8();
    // The fragment runs from the opening h1 to just before the closing body tag, so the head and
    // its charset declaration are left out.
    const QByteArray fragment =
        page.mid(page.indexOf("<h1>"), page.indexOf("</body>") - page.indexOf("<h1>"));
    // The offsets are written as ten digits padded with zeros, so the header has the same length
    // whatever the numbers are. headerLength is measured with space-padded zeros in their place,
    // which gives 105, so StartHTML is 105 and StartFragment is 105 plus 34, the size of before,
    // which is 139.
    const QByteArray header =
        "Version:0.9\r\nStartHTML:%1\r\nEndHTML:%2\r\nStartFragment:%3\r\nEndFragment:%4\r\n";
    const QByteArray before = "<html><body>\r\n<!--StartFragment-->";
    const QByteArray after = "<!--EndFragment-->\r\n</body></html>";
    const qsizetype headerLength =
        QString::fromLatin1(header).arg(0, 10).arg(0, 10).arg(0, 10).arg(0, 10).size();
    const QByteArray clip =
        QString::fromLatin1(header)
            .arg(headerLength, 10, 10, QLatin1Char('0'))
            .arg(headerLength + before.size() + fragment.size() + after.size(), 10, 10, QLatin1Char('0'))
            .arg(headerLength + before.size(), 10, 10, QLatin1Char('0'))
            .arg(headerLength + before.size() + fragment.size(), 10, 10, QLatin1Char('0'))
            .toLatin1() +
        before + fragment + after;
    // Saved from the clipboard under a name that says nothing of its kind.
    const QString saved = test::fileWith(dir.filePath(QStringLiteral("clipboard.dat")), clip);
    // The .dat name gives no hint of the kind, so the importer has to recognise the clipboard
    // format from the content alone.
    const Result<ImportedDocument> imported = loadDocument(saved, DocumentConverters());
    ASSERT_TRUE(imported.ok()) << imported.error().text().toStdString();
    expectSourcePage(imported.value(), "clipboard fragment");

    // Pictures in files beside the page come in; the network and devices are not read.
    test::fileWith(dir.filePath(QStringLiteral("beside.png")), pictureBytes());
    // Of the three pictures, only the relative file beside the page is read. The loopback URL and
    // the device path are each skipped with a problem and leave no placeholder in the text.
    const QString linked = test::fileWith(
        dir.filePath(QStringLiteral("linked.html")),
        "<p>a<img src=\"beside.png\">b<img src=\"http://127.0.0.1:9/x.png\">c<img src=\"/dev/zero\"></p>");
    const Result<ImportedDocument> pictures = loadDocument(linked, DocumentConverters());
    ASSERT_TRUE(pictures.ok());
    EXPECT_EQ(paragraphsOf(pictures->body), QStringList{QStringLiteral("a[picture]bc")});
    ASSERT_EQ(pictures->pictures.size(), 1);
    EXPECT_EQ(pictures->pictures.first(), pictureBytes());
    EXPECT_EQ(pictures->problems.size(), 2);

    // An unknown extension is refused with a message naming the kind.
    const Result<ImportedDocument> unknown = loadDocument(
        test::fileWith(dir.filePath(QStringLiteral("data.bin")), "\x01\x02"), DocumentConverters());
    ASSERT_FALSE(unknown.ok());
    EXPECT_EQ(unknown.error().message, QStringLiteral("Documents of the kind .bin cannot be taken in."));
    // An old Word file with no converters is refused with a message naming the office package and
    // not pandoc, since pandoc does not read .doc files.
    const Result<ImportedDocument> oldWord = loadDocument(
        test::fileWith(dir.filePath(QStringLiteral("old.doc")), "\xD0\xCF"), DocumentConverters());
    ASSERT_FALSE(oldWord.ok());
    EXPECT_TRUE(oldWord.error().message.contains(QStringLiteral("libreoffice-writer-nogui")));
    EXPECT_FALSE(oldWord.error().message.contains(QStringLiteral("pandoc")));
}

} // namespace
} // namespace zk
