#include "LookedUpKeys.h"
#include "UiTestFiles.h"
#include "app/ActionTable.h"
#include "common/IniDocument.h"
#include "ui/LanguageKeys.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <gtest/gtest.h>

namespace zk {
namespace {

using namespace Qt::StringLiterals;

const QStringList shippedFiles = {u"ZelkorNoteBook_GB.SEK"_s, u"ZelkorNoteBook_BG5.SEK"_s,
                                  u"ZelkorNoteBook_EN.SEK"_s};

IniDocument loadShipped(const QString& fileName) {
    const Result<IniDocument> doc = IniDocument::load(test::shippedLanguageFile(fileName));
    EXPECT_TRUE(doc.ok()) << fileName.toStdString();
    return doc ? doc.value() : IniDocument();
}

QString readSource(const QString& relativePath) {
    QFile file(test::sourceDir() + u'/' + relativePath);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relativePath.toStdString();
    return QString::fromUtf8(file.readAll());
}

// The designed entries of a window-building source: `{"Name", "caption", ...}` with a caption, that is the
// menus and tab pages that show a text of their own (pop-up menus have none).
QStringList captionedNames(const QString& source) {
    QStringList names;
    static const QRegularExpression entry(uR"re(\{"(\w+)",\s*"[^"]+")re"_s);
    for (const QRegularExpressionMatch& match : entry.globalMatch(source))
        names.append(match.captured(1));
    return names;
}

QStringList missingCaptions(const IniDocument& doc, const QString& section, const QStringList& names,
                            const QString& suffix) {
    QStringList missing;
    for (const QString& name : names) {
        if (doc.value(section, name + suffix).isEmpty())
            missing.append(section + u'/' + name + suffix);
    }
    return missing;
}

class ShippedLanguageFile : public testing::TestWithParam<QString> {};

TEST_P(ShippedLanguageFile, IsUtf8WithoutByteOrderMark) {
    QFile file(test::shippedLanguageFile(GetParam()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // A file that is not valid UTF-8 would be read in the legacy code page and show garbled texts.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    EXPECT_FALSE(utf8.hasError());
}

// What the sources look up with a literal key, collected once for the three files.
const std::vector<LanguageKey>& sourceKeys() {
    static const std::vector<LanguageKey> keys = [] {
        const QStringList sections = loadShipped(shippedFiles.first()).sections();
        return test::lookedUpKeys(test::sourceDir(), QSet<QString>(sections.begin(), sections.end()));
    }();
    return keys;
}

TEST_P(ShippedLanguageFile, HoldsEveryTextTheProgramAsksFor) {
    const IniDocument doc = loadShipped(GetParam());
    QStringList missing;
    for (const std::vector<LanguageKey>* keys : {&requiredLanguageKeys(), &sourceKeys()}) {
        for (const LanguageKey& key : *keys) {
            if (doc.value(key.section, key.key).isEmpty())
                missing.append(key.section + u'/' + key.key);
        }
    }
    missing.removeDuplicates();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u", "_s).toStdString();
}

// The collection reads every spelling of a look-up the sources use; a spelling it missed would let a key
// without texts pass unseen.
TEST(LanguageKeys, AreCollectedFromEveryFormOfLookUp) {
    QSet<QString> found;
    for (const LanguageKey& key : sourceKeys())
        found.insert(key.section + u'/' + key.key);
    const QStringList expected = {
        u"Mess/ShowDel"_s,     // text(QStringLiteral("Mess"), QStringLiteral("ShowDel"))
        u"CAP/Ok"_s,           // text(u"CAP"_s, u"Ok"_s)
        u"Mess/CPname"_s,      // text("Mess", "CPname", fallback)
        u"Label/LLinS->C"_s,   // a component entry read by a dialog of its own
        u"ZelkorSpeech/TZ"_s,  // text(section, ...) with the file's section variable
        u"Mess/SQNoNote"_s,    // messageText(language, "SQNoNote", fallback)
        u"Mess/NoteSaveErr"_s, // failureText(language, "NoteSaveErr", fallback, error)
        u"Mess/NoteSaved"_s,   // notices->text("NoteSaved", fallback)
        u"Mess/ReadOnlyOn"_s,  // notices->show("ReadOnlyOn", fallback)
        u"Mess/ExportEmpty"_s, // message("ExportEmpty", fallback)
        u"Mess/OpenNoApp"_s,   // message(language, QStringLiteral("OpenNoApp"), fallback)
        u"Mess/NbDeleteErr"_s, // report(status, "NbDeleteErr", fallback)
        u"Mess/PicSaveErr"_s,  // tellFailure("PicSaveErr", fallback, error)
        u"Mess/LinkNoApp"_s,   // withTarget("LinkNoApp", fallback, target)
        u"CAP/SelFont"_s,      // caption("SelFont")
        u"UP/UpDon"_s,         // updaterText(QStringLiteral("UpDon"))
        u"UP/UpErrPackage"_s,  // refuse("UpErrPackage", fallback, error)
    };
    QStringList unseen;
    for (const QString& key : expected) {
        if (!found.contains(key))
            unseen.append(key);
    }
    EXPECT_TRUE(unseen.isEmpty()) << unseen.join(u", "_s).toStdString();
}

TEST_P(ShippedLanguageFile, CaptionsAndHintsEveryCommandOfTheMainWindow) {
    const IniDocument doc = loadShipped(GetParam());
    QStringList actions;
    for (const DesignedAction& designed : actionTable())
        actions.append(designed.name.objectName());
    QStringList items;
    for (const DesignedAction& designed : menuItemTable())
        items.append(designed.name.objectName());

    QStringList missing = missingCaptions(doc, u"AT"_s, actions, u"->C"_s);
    missing += missingCaptions(doc, u"AT"_s, actions, u"->H"_s);
    missing += missingCaptions(doc, u"Menu"_s, items, u"->C"_s);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u", "_s).toStdString();
}

TEST_P(ShippedLanguageFile, CaptionsEveryMenuAndTabOfTheMainWindow) {
    const IniDocument doc = loadShipped(GetParam());
    const QStringList menus = captionedNames(readSource(u"app/MenuLayout.cpp"_s));
    const QStringList pages = captionedNames(readSource(u"app/SidePanel.cpp"_s));
    ASSERT_GE(menus.size(), 9);
    ASSERT_GE(pages.size(), 7);

    QStringList missing = missingCaptions(doc, u"Menu"_s, menus, u"->C"_s);
    missing += missingCaptions(doc, u"TabSheet"_s, pages, u"->C"_s);
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u", "_s).toStdString();
}

TEST_P(ShippedLanguageFile, HoldsTheSameEntriesAsTheSimplifiedFileAndEachOnlyOnce) {
    const IniDocument reference = loadShipped(shippedFiles.first());
    const IniDocument doc = loadShipped(GetParam());
    EXPECT_EQ(doc.sections(), reference.sections());
    for (const QString& section : reference.sections()) {
        const QStringList keys = doc.keys(section);
        // A second entry of a key is never read: the first one wins.
        EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size()) << section.toStdString();
        EXPECT_EQ(keys, reference.keys(section)) << section.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ShippedLanguageFile,
                         testing::ValuesIn(shippedFiles.begin(), shippedFiles.end()),
                         [](const testing::TestParamInfo<QString>& info) {
                             return info.param.section(u'_', 1).section(u'.', 0, 0).toStdString();
                         });

TEST(LanguageKeys, ListEveryCommandOfTheMainWindow) {
    QSet<QString> listed;
    for (const LanguageKey& key : requiredLanguageKeys())
        listed.insert(key.section.toLower() + u'/' + key.key.toLower());
    QStringList missing;
    for (const DesignedAction& designed : actionTable()) {
        const QString key = u"at/"_s + designed.name.objectName().toLower() + u"->c"_s;
        if (!listed.contains(key))
            missing.append(key);
    }
    for (const DesignedAction& designed : menuItemTable()) {
        const QString key = u"menu/"_s + designed.name.objectName().toLower() + u"->c"_s;
        if (!listed.contains(key))
            missing.append(key);
    }
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u", "_s).toStdString();
}

} // namespace
} // namespace zk
