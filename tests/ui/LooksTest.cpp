/*
 * Qt Test suites for the program's looks and background pictures, run one after the other from
 * main under one QApplication. LooksTest builds a LookManager over a temporary settings file, the
 * English language file and copies of the shipped style sheets. It checks looks applied at start,
 * switching, the refusal of broken sheets, the palette contrast of each look and the plain-borders
 * option. BackgroundTest wires BackgroundCommands to tree views, text documents and scripted file
 * and message dialogs through callbacks that read test fields. A test therefore picks the open
 * notebook, the side page and the Shift key by setting those fields before it calls a command.
 */
#include "common/LanguageText.h"
#include "common/SettingsFile.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/ScriptedFileDialogs.h"
#include "tests/support/TestFiles.h"
#include "ui/ScriptedDialogs.h"
#include "ui/looks/BackgroundCommands.h"
#include "ui/looks/Backgrounds.h"
#include "ui/looks/LookFiles.h"
#include "ui/looks/LookManager.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTreeView>
#include <cmath>
#include <memory>

namespace zk {

namespace {

// Two notebook ids. In the editors callback, editor A belongs to the first and editor B to the
// second.
const QString kBookA = QStringLiteral("100000000000000001");
const QString kBookB = QStringLiteral("100000000000000002");

QString WdListSource() {
    // The trailing slash is needed because callers append a sheet's file name directly.
    return test::sourceDir() + QStringLiteral("/data/Language/ZelkorSystem/WDList/");
}

// A one-colour picture, told apart from the others by its colour.
double relativeLuminance(const QColor& colour) {
    // sRGB channel to linear light. For example, 0.5 is above the threshold, so it gives ((0.5 +
    // 0.055) / 1.055)^2.4 ≈ 0.214.
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white gives 1 and black gives 0.
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
           0.0722 * linear(colour.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double lighter = std::max(relativeLuminance(a), relativeLuminance(b));
    const double darker = std::min(relativeLuminance(a), relativeLuminance(b));
    // The 0.05 offsets bound the ratio: white on black gives 1.05 / 0.05 = 21, and a colour on
    // itself gives 1.
    return (lighter + 0.05) / (darker + 0.05);
}

QString WritePicture(const QString& path, QColor colour) {
    // Qt picks the file format from the path's suffix. The path is returned so a call can be
    // stored or passed on in one expression.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path);
    return path;
}

// Light enough to be shown behind note text as they are, so a tree and its editors show the same colour.
const QColor kRed(255, 200, 200);
// kRed's relative luminance is about 0.67, the value the dark-look test must see dimmed.
const QColor kBlue(205, 205, 255);

QRgb ShownColour(const QPixmap& picture) {
    // The top-left pixel stands for the whole one-colour picture. A null pixmap reads as 0, fully
    // transparent black, which equals none of the opaque colours the tests expect.
    return picture.isNull() ? 0 : picture.toImage().pixel(0, 0);
}

} // namespace

// Each test gets a fresh temporary folder and scripted dialogs from init. cleanup resets the
// application-wide style sheet and palette, because LookManager changes them globally and the next
// test would otherwise start under the previous look.
class LooksTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<SettingsFile> settings_;
    std::unique_ptr<LanguageText> language_;
    ScriptedDialogs dialogs_;
    // A temporary copy of the style-sheet folder, so tests may delete or overwrite a sheet without
    // touching the shipped files.
    QString wdList_;

    std::unique_ptr<LookManager> makeLooks() {
        // Each call makes a new manager over the same dialogs, language text and settings, so a
        // second manager in one test stands for the next program start reading what the first one
        // stored.
        return std::make_unique<LookManager>(LookSetup{wdList_, &dialogs_, language_.get(), settings_.get()});
    }

private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        settings_ = std::make_unique<SettingsFile>(dir_->filePath(QStringLiteral("SetWindows.SEK")));
        language_ = std::make_unique<LanguageText>(test::sourceDir() +
                                                   QStringLiteral("/data/Language/ZelkorNoteBook_EN.SEK"));
        // Questions recorded in the previous test must not count in this one.
        dialogs_ = ScriptedDialogs();
        wdList_ = dir_->filePath(QStringLiteral("WDList/"));
        QDir().mkpath(wdList_);
        // The tests expect looks 2, 3 and 4 to read WD1, WD2 and WD3 from this folder.
        for (const QString& name :
             {QStringLiteral("WD1.qss"), QStringLiteral("WD2.qss"), QStringLiteral("WD3.qss")}) {
            QVERIFY(QFile::copy(WdListSource() + name, wdList_ + name));
        }
    }

    void cleanup() {
        // Runs after every test, including a failed one.
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QApplication::style()->standardPalette());
    }

    // Text on each look's windows, fields and tool tips reads at WCAG AA (4.5:1); the dark look is dark all
    // through, so that calendars and dialogs no sheet rule reaches are dark as well.
    void everyLookReadsAtAaContrast_data() {
        // Looks 1 to 4 with whether each must come out dark.
        QTest::addColumn<int>("look");
        QTest::addColumn<bool>("dark");
        QTest::newRow("ice") << 1 << false;
        QTest::newRow("wood") << 2 << false;
        QTest::newRow("black") << 3 << true;
        QTest::newRow("plain") << 4 << false;
    }

    void everyLookReadsAtAaContrast() {
        QFETCH(int, look);
        QFETCH(bool, dark);
        auto looks = makeLooks();
        // Each shipped look is expected to apply at start with an empty message.
        QCOMPARE(looks->applyAtStart(look, false), QString());
        QCOMPARE(looks->isDark(), dark);
        const QPalette palette = QGuiApplication::palette();
        // A dark look is one whose window colour has a lightness below 0.3.
        QCOMPARE(palette.color(QPalette::Window).lightnessF() < 0.3, dark);
        // Each pair is a text role and the role it is drawn on, so tool tips are checked as well
        // as windows, fields and buttons.
        const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
            {QPalette::WindowText, QPalette::Window},
            {QPalette::Text, QPalette::Base},
            {QPalette::ButtonText, QPalette::Button},
            {QPalette::ToolTipText, QPalette::ToolTipBase},
        };
        for (const auto& [text, ground] : pairs) {
            const double ratio = contrast(palette.color(text), palette.color(ground));
            // 4.5:1 is the AA threshold. On failure the message names the two roles and the ratio
            // found.
            QVERIFY2(ratio >= 4.5,
                     qPrintable(QStringLiteral("role %1 on %2: %3:1").arg(text).arg(ground).arg(ratio)));
        }
    }

    // A picture drawn without repeating in mind (a gradient) joins its neighbour tiles at every edge.
    void backgroundPicturesTileWithoutASeam() {
        // The colour changes along both axes, so the left and right edges differ, as do the top
        // and bottom. Copies of the picture laid side by side would show a step. x * 6 and y * 8
        // stay below 256 for this size.
        QImage gradient(40, 30, QImage::Format_RGB32);
        for (int y = 0; y < gradient.height(); ++y)
            for (int x = 0; x < gradient.width(); ++x)
                gradient.setPixel(x, y, qRgb(x * 6, y * 8, 100));
        const QString path = dir_->filePath(QStringLiteral("gradient.png"));
        QVERIFY(gradient.save(path));
        const Result<QImage> tile = loadBackgroundPicture(path);
        QVERIFY(tile);
        const QImage& shown = tile.value();
        // The tile comes back doubled in each direction. Its first and last rows must match, as
        // must its first and last columns, so that neighbouring tiles meet without a step.
        QCOMPARE(shown.size(), QSize(80, 60));
        for (int x = 0; x < shown.width(); ++x)
            QCOMPARE(shown.pixel(x, 0), shown.pixel(x, shown.height() - 1));
        for (int y = 0; y < shown.height(); ++y)
            QCOMPARE(shown.pixel(0, y), shown.pixel(shown.width() - 1, y));
    }

    void lookNumberIsTheThirdCharacterOfTheItem_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("look");
        // "JM3" gives 3. An item without a digit in third place, or one too short to have a third
        // character, gives look 1.
        QTest::newRow("JM0") << QStringLiteral("JM0") << 0;
        QTest::newRow("JM3") << QStringLiteral("JM3") << 3;
        QTest::newRow("no digit") << QStringLiteral("JMx") << 1;
        QTest::newRow("too short") << QStringLiteral("JM") << 1;
    }

    void lookNumberIsTheThirdCharacterOfTheItem() {
        QFETCH(QString, item);
        QFETCH(int, look);
        QCOMPARE(lookNumberOfItem(item), look);
    }

    void shippedLooksAreWellFormedAndDistinct() {
        QStringList sheets;
        // Every look from kBuiltInLook to kLastLook must read and check cleanly, and no two may
        // share the same sheet text.
        for (int look = kBuiltInLook; look <= kLastLook; ++look) {
            const Result<QString> sheet = readLookStyleSheet(lookStyleSheetPath(look, WdListSource()));
            // The error text is read only when reading failed, and it becomes the failure message.
            QVERIFY2(sheet, qPrintable(sheet ? QString() : sheet.error().text()));
            QVERIFY(!sheets.contains(sheet.value()));
            sheets.append(sheet.value());
        }
    }

    void malformedStyleSheetsAreRefusedNamingTheLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem");
        QTest::newRow("unclosed comment") << QStringLiteral("A { color: red; }\n/* left open")
                                          << QStringLiteral("comment is not closed on line 2");
        QTest::newRow("unclosed block")
            << QStringLiteral("A {\n color: red;\n") << QStringLiteral("block is not closed on line 1");
        QTest::newRow("stray close") << QStringLiteral("A { color: red; }\n}")
                                     << QStringLiteral("never opened on line 2");
        QTest::newRow("nested") << QStringLiteral("A { B { color: red; } }")
                                << QStringLiteral("inside another block");
        QTest::newRow("no value") << QStringLiteral("A { color red; }")
                                  << QStringLiteral("no value on line 1");
        QTest::newRow("no selector") << QStringLiteral("{ color: red; }") << QStringLiteral("no selector");
        QTest::newRow("open string") << QStringLiteral("A { font-family: \"Sans; }")
                                     << QStringLiteral("quoted text");
        QTest::newRow("selector at the end")
            << QStringLiteral("A { color: red; }\nB") << QStringLiteral("without a block");
    }

    void malformedStyleSheetsAreRefusedNamingTheLine() {
        QFETCH(QString, text);
        QFETCH(QString, problem);
        // A failed check carries its message in error().message, which must name the problem.
        const Status checked = checkStyleSheet(text);
        QVERIFY(!checked);
        QVERIFY2(checked.error().message.contains(problem), qPrintable(checked.error().message));
    }

    void startedPlainChoosingALookOnlyStoresItAndAsksForARestart() {
        auto looks = makeLooks();
        // Look 0 is the plain start. From it, choosing a look only stores the choice and asks for
        // a restart, and the style sheet stays empty.
        QCOMPARE(looks->applyAtStart(0, false), QString());
        looks->chooseLook(QStringLiteral("JM2"));
        QCOMPARE(dialogs_.questions().size(), 1);
        QCOMPARE(dialogs_.questions().first().text,
                 language_->text(QStringLiteral("Mess"), QStringLiteral("ReRun")));
        QCOMPARE(qApp->styleSheet(), QString());
        // The choice is stored as the look's digit under JM/ID.
        QCOMPARE(settings_->read(QStringLiteral("JM"), QStringLiteral("ID")).value(), QStringLiteral("2"));

        auto nextStart = makeLooks();
        // The second manager stands for the next start, which now applies the stored look 2 from
        // WD1.
        QCOMPARE(nextStart->applyAtStart(2, false), QString());
        QCOMPARE(qApp->styleSheet(), readLookStyleSheet(wdList_ + QStringLiteral("WD1.qss")).value());
    }

    void startedWithALookTheLooksSwitchAtOnce() {
        auto looks = makeLooks();
        QCOMPARE(looks->applyAtStart(2, false), QString());
        // Once started with a look, choices take effect at once: JM0 clears the sheet, JM3 loads
        // WD2, and no question is asked.
        looks->chooseLook(QStringLiteral("JM0"));
        QCOMPARE(qApp->styleSheet(), QString());
        QCOMPARE(looks->currentLook(), 0);
        looks->chooseLook(QStringLiteral("JM3"));
        QCOMPARE(qApp->styleSheet(), readLookStyleSheet(wdList_ + QStringLiteral("WD2.qss")).value());
        QVERIFY(dialogs_.questions().isEmpty());
    }

    void aMissingOrMalformedLookFileShowsTheBuiltInLookAndSaysWhy_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("malformed") << QByteArray("QMenu { color: red;\n");
    }

    void aMissingOrMalformedLookFileShowsTheBuiltInLookAndSaysWhy() {
        QFETCH(QByteArray, content);
        const QString file = wdList_ + QStringLiteral("WD3.qss");
        // The file is removed first so the "missing" row leaves none. The "malformed" row then
        // writes a sheet whose block is never closed.
        QFile::remove(file);
        if (!content.isEmpty()) {
            QVERIFY(test::writeBytes(file, content));
        }
        auto looks = makeLooks();
        looks->applyAtStart(1, false);
        // Look 4 cannot be read. The one message must name the failing file, and look 1, applied
        // at start, stays current with its sheet.
        looks->chooseLook(QStringLiteral("JM4"));
        QCOMPARE(dialogs_.questions().size(), 1);
        QVERIFY2(dialogs_.questions().first().text.contains(file),
                 qPrintable(dialogs_.questions().first().text));
        QCOMPARE(looks->currentLook(), 1);
        QCOMPARE(qApp->styleSheet(), readLookStyleSheet(lookStyleSheetPath(1, wdList_)).value());
    }

    void plainBordersAreStoredAndDrawnOverTheLook() {
        auto looks = makeLooks();
        looks->applyAtStart(1, false);
        const QString decorated = qApp->styleSheet();
        // Turning plain borders on stores "1" under JM/AcerC and appends rules after the look's
        // own sheet.
        looks->setPlainBorders(true);
        QCOMPARE(settings_->read(QStringLiteral("JM"), QStringLiteral("AcerC")).value(), QStringLiteral("1"));
        QVERIFY(qApp->styleSheet().startsWith(decorated));
        QVERIFY(qApp->styleSheet().size() > decorated.size());
        looks->setPlainBorders(false);
        // Turning them off brings back exactly the look's sheet.
        QCOMPARE(qApp->styleSheet(), decorated);
        // AcerC is removed from the JM keys rather than stored as off.
        QVERIFY(settings_->load().value().keys(QStringLiteral("JM")).indexOf(QStringLiteral("AcerC")) < 0);
    }
};

// The note tree, the diary tree and two editors (one per notebook) with the background commands over a
// settings file of their own. Pictures are one colour each, so what a tree or editor shows is read back by
// its colour.
class BackgroundTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    // A settings file of this suite's own in the temporary folder, where the picture paths are
    // stored.
    std::unique_ptr<SettingsFile> settings_;
    ScriptedDialogs dialogs_;
    std::unique_ptr<QTreeView> notes_;
    std::unique_ptr<QTreeView> diary_;
    std::unique_ptr<QTreeView> bookmarks_;
    std::unique_ptr<QTextDocument> editorA_;
    std::unique_ptr<QTextDocument> editorB_;
    std::unique_ptr<BackgroundCommands> commands_;
    // Read through the notebookId callback, so a test switches notebooks by setting this field and
    // applying again.
    QString openNotebook_ = kBookA;
    SidePage page_ = SidePage::Notes;
    // Read through the keyboardModifiers callback. Shift makes a chosen picture the default rather
    // than the open notebook's own.
    Qt::KeyboardModifiers modifiers_;
    test::ScriptedFileDialogs files_;
    // fallback_ is the white Background/bj.jpg in the background folder, the picture shown when
    // nothing else is chosen.
    QString fallback_, red_, blue_;

    QRgb treeColour(const QTreeView& view) const {
        // The tree's background is read through BackgroundCommands::treeBackground.
        return ShownColour(BackgroundCommands::treeBackground(view));
    }
    QRgb editorColour(const QTextDocument& document) const {
        // An editor's background is the texture of its document's root frame.
        return ShownColour(document.rootFrame()->frameFormat().background().texture());
    }

private Q_SLOTS:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        settings_ = std::make_unique<SettingsFile>(dir_->filePath(QStringLiteral("SetWindows.SEK")));
        dialogs_ = ScriptedDialogs();
        files_ = test::ScriptedFileDialogs();
        const QString backgroundDir = dir_->filePath(QStringLiteral("Background/"));
        QDir().mkpath(backgroundDir);
        fallback_ = WritePicture(backgroundDir + QStringLiteral("bj.jpg"), Qt::white);
        red_ = WritePicture(dir_->filePath(QStringLiteral("red.png")), kRed);
        blue_ = WritePicture(dir_->filePath(QStringLiteral("blue.png")), kBlue);
        notes_ = std::make_unique<QTreeView>();
        diary_ = std::make_unique<QTreeView>();
        bookmarks_ = std::make_unique<QTreeView>();
        editorA_ = std::make_unique<QTextDocument>();
        editorB_ = std::make_unique<QTextDocument>();
        openNotebook_ = kBookA;
        page_ = SidePage::Notes;
        modifiers_ = Qt::NoModifier;

        BackgroundSetup setup;
        // The callbacks capture this and read the fields each time they are called.
        setup.activePage = [this]() -> SidePage {
            return page_;
        };
        setup.notebookId = [this]() -> QString {
            return openNotebook_;
        };
        setup.keyboardModifiers = [this]() -> Qt::KeyboardModifiers {
            return modifiers_;
        };
        setup.choosePicture = [this](const QString& title, const QString&) -> QString {
            // The first scripted file, or an empty string when none was scripted, since
            // QList::value returns a default on an empty list.
            return files_.openFiles(title, {}).value(0);
        };
        setup.editors = [this]() -> QList<EditorBackgroundTarget> {
            return {{kBookA, false, editorA_.get()}, {kBookB, false, editorB_.get()}};
        };
        setup.backgroundDir = backgroundDir;
        setup.notesView = notes_.get();
        setup.diaryView = diary_.get();
        setup.settings = settings_.get();
        setup.dialogs = &dialogs_;
        commands_ = std::make_unique<BackgroundCommands>(setup);
        // The bookmarks tree shows whatever the notes tree shows, as the first test checks.
        commands_->addCopyingView(bookmarks_.get());
        // Nothing is chosen yet, so the default white picture shows.
        commands_->applyNotebookBackground(false);
        QCOMPARE(treeColour(*notes_), QColor(Qt::white).rgb());
    }

    void cleanup() {
        // Fails any test that asked a question with no scripted answer. Messages shown with
        // showInfo are not counted.
        QCOMPARE(dialogs_.unansweredCount(), 0);
        commands_.reset();
    }

    // Without Shift the picture belongs to the open notebook only: its tree, the copying bookmarks
    // view and editor A turn red, while editor B stays white. Switching to the second notebook
    // shows white again.
    void aPictureWithoutShiftIsOnlyTheOpenNotebooks() {
        files_.chooseToOpen({red_});
        commands_->chooseBackground();
        QCOMPARE(treeColour(*notes_), kRed.rgb());
        QCOMPARE(treeColour(*bookmarks_), kRed.rgb());
        QCOMPARE(editorColour(*editorA_), kRed.rgb());
        QCOMPARE(editorColour(*editorB_), QColor(Qt::white).rgb());
        openNotebook_ = kBookB;
        commands_->applyNotebookBackground(true);
        QCOMPARE(treeColour(*notes_), QColor(Qt::white).rgb());
        QVERIFY(dialogs_.questions().isEmpty());
    }

    // With Shift the default changes to blue. Editor B and the second notebook, which have no
    // picture of their own, show blue, while the first notebook keeps its own red.
    void aPictureWithShiftChangesTheDefaultButNotANotebooksOwn() {
        files_.chooseToOpen({red_});
        commands_->chooseBackground();
        modifiers_ = Qt::ShiftModifier;
        files_.chooseToOpen({blue_});
        commands_->chooseBackground();
        QCOMPARE(treeColour(*notes_), kRed.rgb());
        QCOMPARE(editorColour(*editorA_), kRed.rgb());
        QCOMPARE(editorColour(*editorB_), kBlue.rgb());
        openNotebook_ = kBookB;
        commands_->applyNotebookBackground(true);
        QCOMPARE(treeColour(*notes_), kBlue.rgb());
    }

    // The first restore removes the notebook's own red and shows the blue default. The second
    // restore removes the default, which brings back white and leaves JM/BJ empty.
    void returningToThePreviousBackgroundRemovesTheOwnPictureFirstThenTheDefault() {
        modifiers_ = Qt::ShiftModifier;
        files_.chooseToOpen({blue_});
        commands_->chooseBackground();
        modifiers_ = Qt::NoModifier;
        files_.chooseToOpen({red_});
        commands_->chooseBackground();
        commands_->restoreDefaultBackground();
        QCOMPARE(treeColour(*notes_), kBlue.rgb());
        commands_->restoreDefaultBackground();
        QCOMPARE(treeColour(*notes_), QColor(Qt::white).rgb());
        QCOMPARE(settings_->read(QStringLiteral("JM"), QStringLiteral("BJ")).value(), QString());
    }

    // On the diary page the chosen picture goes to the diary tree only, and its path is stored
    // under JM/BJrj.
    void theDiaryHasItsOwnPicture() {
        page_ = SidePage::Diary;
        files_.chooseToOpen({red_});
        commands_->chooseBackground();
        QCOMPARE(treeColour(*diary_), kRed.rgb());
        QCOMPARE(treeColour(*notes_), QColor(Qt::white).rgb());
        QCOMPARE(settings_->read(QStringLiteral("JM"), QStringLiteral("BJrj")).value(), red_);
        commands_->restoreDefaultBackground();
        QCOMPARE(treeColour(*diary_), QColor(Qt::white).rgb());
    }

    void aPictureThatIsMissingOrNoPictureShowsTheDefaultAndSaysWhy_data() {
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << false;
        QTest::newRow("not a picture") << true;
    }

    void aPictureThatIsMissingOrNoPictureShowsTheDefaultAndSaysWhy() {
        QFETCH(bool, exists);
        files_.chooseToOpen({red_});
        commands_->chooseBackground();
        // In the "missing" row the file is never written. In the other row the file holds text
        // that is not a picture.
        const QString bad = dir_->filePath(QStringLiteral("notes.jpg"));
        if (exists) {
            QVERIFY(test::writeBytes(bad, "just some text, no picture"));
        }
        files_.chooseToOpen({bad});
        commands_->chooseBackground();
        // After the failed choice the tree shows white rather than the earlier red, and exactly
        // one message names the bad file.
        QCOMPARE(treeColour(*notes_), QColor(Qt::white).rgb());
        QCOMPARE(dialogs_.questions().size(), 1);
        QVERIFY2(dialogs_.questions().first().text.contains(bad),
                 qPrintable(dialogs_.questions().first().text));
    }

    // Black note text on a dark picture: the editors lighten the picture behind the text, keeping its hue,
    // while the tree (whose text colour follows its picture) shows the picture as it is.
    void aDarkPictureIsLightenedBehindNoteTextOnly() {
        const QColor navy(16, 24, 48);
        files_.chooseToOpen({WritePicture(dir_->filePath(QStringLiteral("navy.png")), navy)});
        commands_->chooseBackground();
        // The tree shows the navy picture unchanged.
        QCOMPARE(treeColour(*notes_), navy.rgb());
        const QColor behindText = QColor::fromRgb(editorColour(*editorA_));
        QImage shown(1, 1, QImage::Format_RGB32);
        shown.fill(behindText);
        // The editor's picture must be lightened to at least kLeastLuminanceBehindText and by less
        // than 0.02 beyond it. Blue staying above red shows the navy hue was kept.
        QVERIFY2(meanLuminance(shown) >= kLeastLuminanceBehindText, qPrintable(behindText.name()));
        QVERIFY2(meanLuminance(shown) < kLeastLuminanceBehindText + 0.02, qPrintable(behindText.name()));
        QVERIFY(behindText.blue() > behindText.red());
        QCOMPARE(editorColour(*editorB_), QColor(Qt::white).rgb());
    }

    // Under a dark look the picture behind note text is dimmed as the tree's is, not lightened: the editors
    // draw the note's text light on it.
    void aDarkLookDimsThePictureBehindNoteTextToo() {
        const QPalette before = QGuiApplication::palette();
        // A dark palette stands in for a dark look while the picture is chosen.
        QApplication::setPalette(QPalette(QColor(0x1e, 0x22, 0x27)));
        files_.chooseToOpen({red_});
        commands_->chooseBackground();
        const QRgb behindText = editorColour(*editorA_);
        const QRgb tree = treeColour(*notes_);
        // The palette is restored before the comparisons, because a failing QCOMPARE returns at
        // once and would leave the dark palette for the following tests.
        QApplication::setPalette(before);
        QCOMPARE(behindText, tree);
        // kRed is about 0.67 in relative luminance, so staying under 0.1 requires real dimming.
        QVERIFY2(relativeLuminance(QColor::fromRgb(behindText)) < 0.1, qPrintable(QColor(behindText).name()));
    }

    // Every picture that comes with the program, behind a paragraph of black text. With ZK_SHOT_DIR set, each
    // is left there as a picture of an editor.
    void everyShippedPictureReadsBehindBlackText_data() {
        QTest::addColumn<QString>("file");
        // One row for bj.jpg, then one for each PNG in WallList, in name order.
        const QString data = test::sourceDir() + QStringLiteral("/data/Language/");
        QTest::newRow("bj.jpg") << data + QStringLiteral("Background/bj.jpg");
        for (const QString& name : QDir(data + QStringLiteral("ZelkorSystem/WallList"))
                                       .entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name)) {
            QTest::newRow(qPrintable(name)) << data + QStringLiteral("ZelkorSystem/WallList/") + name;
        }
    }

    void everyShippedPictureReadsBehindBlackText() {
        QFETCH(QString, file);
        QTextEdit editor;
        editor.setDocument(editorA_.get());
        editor.setHtml(QStringLiteral(
            "<p style=\"color:#000000\">笔记的文字在背景上要清楚易读。Black note text must read "
            "well on every background picture, dark or light, at any size.</p>"));
        // The picture is applied directly to the notebook scope, without going through the file
        // dialog.
        commands_->applyBackground(false, BackgroundScope::Notebook, file);
        const QImage picture = BackgroundCommands::treeBackground(*notes_).toImage();
        const QImage behindText = editorA_->rootFrame()->frameFormat().background().texture().toImage();
        QVERIFY(!behindText.isNull());
        QVERIFY(meanLuminance(behindText) >= kLeastLuminanceBehindText);
        // A picture that is already light enough must appear behind the text unchanged. It is
        // converted to the editor picture's format first so that only the pixels are compared.
        if (meanLuminance(picture) >= kLeastLuminanceBehindText) {
            QCOMPARE(behindText, picture.convertToFormat(behindText.format()));
        }
        QVERIFY(dialogs_.questions().isEmpty());
        // Screenshots are written only when ZK_SHOT_DIR is set, each at 420 by 140 and named after
        // its picture.
        const QString folder = qEnvironmentVariable("ZK_SHOT_DIR");
        if (!folder.isEmpty()) {
            editor.resize(420, 140);
            QDir().mkpath(folder);
            QVERIFY(editor.grab().save(folder + QStringLiteral("/behind-text-") + QFileInfo(file).baseName() +
                                       QStringLiteral(".png")));
        }
        editor.setDocument(nullptr);
    }

    void withoutEvenTheDefaultPictureTheBackgroundStays() {
        files_.chooseToOpen({red_});
        commands_->chooseBackground();
        // Both the default picture and the chosen one are deleted before the background is applied
        // again.
        QFile::remove(fallback_);
        QFile::remove(red_);
        commands_->applyNotebookBackground(false);
        // The red picture already shown stays in place, and one message is shown.
        QCOMPARE(treeColour(*notes_), kRed.rgb());
        QCOMPARE(dialogs_.questions().size(), 1);
    }
};

} // namespace zk

int main(int argc, char** argv) {
    // Both suites share one QApplication, and each test object is destroyed in its own scope
    // before the next suite runs.
    QApplication app(argc, argv);
    int status = 0;
    {
        zk::LooksTest looks;
        // qExec returns nonzero when any test fails. OR-ing the two results makes the exit status
        // nonzero if either suite failed.
        status |= QTest::qExec(&looks, argc, argv);
    }
    {
        zk::BackgroundTest backgrounds;
        status |= QTest::qExec(&backgrounds, argc, argv);
    }
    return status;
}

#include "LooksTest.moc"
