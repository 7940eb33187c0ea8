/*
 * Tests applyLanguage, which reads a sectioned language file and rewrites the captions and hints
 * of a form's components, choosing the section by the component's class and the entry by its
 * object name. Each case builds a Form, applies the file written by SetUp, and checks which texts
 * changed; entries ending in ->C set captions and entries ending in ->H set hints. The file also
 * holds entries for components the walk must skip, so a walk that reaches too far shows up as a
 * changed text. Unusable files and a null root must leave the form as designed.
 */
#include "ui/ApplyLanguage.h"

#include "UiTestFiles.h"
#include "WidgetTestApp.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStringEncoder>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace zk {
namespace {

using namespace Qt::StringLiterals;

// Keys and values are trimmed, as BJEdit shows, and a value made only of blanks counts as no
// entry. ButtonSS appears under both [BUTTON] and [Label]; only the section matching the
// component's class applies.
const char fixtureText[] = "[AT]\n"
                           "BJEdit->C =  编辑笔记  \n"
                           "BJEdit->H=允许修改笔记\n"
                           "IBOLD->C=加粗\n"
                           "BJdel->C=删除笔记\n"
                           "Blank->C=   \n"
                           "[menu]\n"
                           "File->C=文件\n"
                           "File->H=文件菜单\n"
                           "ShowSave->C=提示保存\n"
                           "Save->H=正在导入\n"
                           "[BUTTON]\n"
                           "ButtonSS->C=搜索\n"
                           "ButtonSS->H=开始搜索\n"
                           "IFIND->C=tool buttons are never walked\n"
                           "Derived->C=derived classes are never walked\n"
                           "cb_Font->H=combo boxes are never walked\n"
                           "[CheckBox]\n"
                           "CheckBoxQZ->C=全字匹配\n"
                           "CheckBoxQZ->H=check boxes take no hint\n"
                           "[Label]\n"
                           "LFindStr->C=查找:\n"
                           "LRep->C=替换为:\n"
                           "ButtonSS->C=a button reads its own section\n"
                           "[TabSheet]\n"
                           "TabSheetBJ->C=笔记\n"
                           "TabSheetRJ->C= \n"
                           "TabSheetSQ->C=only marked pages are walked\n";

// Q_OBJECT gives this subclass its own class name, and the walk leaves it alone even though
// [BUTTON] holds an entry named Derived.
class DerivedButton : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;
};

// A small form with one component of every walked kind, each with a designed text, and components the walk
// must leave alone although entries of their names exist.
struct Form {
    // Built first so that every component below has a live parent; the window owns them all, and
    // dialogLabel is owned through dialog.
    QWidget window;
    QAction* edit = new QAction(u"编辑"_s, &window);
    QAction* bold = new QAction(u"B"_s, &window);
    QAction* del = new QAction(u"删除"_s, &window);
    QAction* blank = new QAction(u"designed"_s, &window);
    QAction* showSave = new QAction(u"designed item"_s, &window);
    // This empty action becomes a separator below; its Save->H entry still sets its status tip.
    QAction* saveSlot = new QAction(&window);
    QMenu* file = new QMenu(u"File"_s, &window);
    QPushButton* search = new QPushButton(u"Go"_s, &window);
    QToolButton* tool = new QToolButton(&window);
    DerivedButton* derived = new DerivedButton(u"designed"_s, &window);
    QComboBox* fonts = new QComboBox(&window);
    QCheckBox* whole = new QCheckBox(u"whole"_s, &window);
    QLabel* find = new QLabel(u"Find"_s, &window);
    QTabWidget* pages = new QTabWidget(&window);
    // A QDialog is a top-level window even when it has a parent, and the walk from window does not
    // enter it.
    QDialog* dialog = new QDialog(&window);
    QLabel* dialogLabel = new QLabel(u"Replace"_s, dialog);

    Form() {
        const std::pair<QObject*, const char*> names[] = {
            {edit, "BJEdit"},       {bold, "IBOLD"},       {del, "BJdel"},     {blank, "Blank"},
            {showSave, "ShowSave"}, {saveSlot, "Save"},    {file, "File"},     {search, "ButtonSS"},
            {tool, "IFIND"},        {derived, "Derived"},  {fonts, "cb_Font"}, {whole, "CheckBoxQZ"},
            {find, "LFindStr"},     {dialogLabel, "LRep"},
        };
        for (const auto& [object, name] : names)
            object->setObjectName(QLatin1String(name));
        del->setStatusTip(u"designed hint"_s);
        // Marking an action with menuItemProperty makes it read its entry from [menu] instead of
        // [AT], and it gets no hint fall-back.
        showSave->setProperty(menuItemProperty, true);
        saveSlot->setSeparator(true);
        saveSlot->setProperty(menuItemProperty, true);
        tool->setText(u"tool"_s);
        fonts->setToolTip(u"font"_s);
        whole->setToolTip(u"designed tip"_s);
        for (const char* name : {"TabSheetBJ", "TabSheetRJ", "TabSheetSQ"}) {
            auto* page = new QWidget(pages);
            page->setObjectName(QLatin1String(name));
            // Only pages marked true are walked; TabSheetSQ is marked false.
            page->setProperty(tabSheetProperty, qstrcmp(name, "TabSheetSQ") != 0);
            // Each tab starts with the last two letters of its page's name: BJ, RJ or SQ.
            pages->addTab(page, QLatin1String(name).toString().right(2));
        }
    }

    // Collects every text the walk could set, so two forms, or a form and an untouched reference,
    // compare in one step.
    QStringList texts() const {
        return {edit->text(),
                edit->statusTip(),
                bold->text(),
                bold->statusTip(),
                del->text(),
                del->statusTip(),
                blank->text(),
                blank->statusTip(),
                showSave->text(),
                showSave->statusTip(),
                saveSlot->statusTip(),
                file->title(),
                file->menuAction()->statusTip(),
                search->text(),
                search->toolTip(),
                tool->text(),
                derived->text(),
                fonts->toolTip(),
                whole->text(),
                whole->toolTip(),
                find->text(),
                pages->tabText(0),
                pages->tabText(1),
                pages->tabText(2),
                dialogLabel->text()};
    }
};

class ApplyLanguageTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The language file sits in a temporary directory that is removed along with the fixture.
        languagePath_ = dir_.filePath(u"ZelkorNoteBook_GB.SEK"_s);
        ASSERT_TRUE(test::writeBytes(languagePath_, fixtureText));
    }

    // Declared first so the application exists before dir_ and before any Form, because widgets
    // need a QApplication.
    QApplication& app_ = test::widgetApp();
    QTemporaryDir dir_;
    QString languagePath_;
};

TEST_F(ApplyLanguageTest, SetsCaptionsAndHintsByClassAndName) {
    Form form;
    applyLanguage(&form.window, languagePath_);

    EXPECT_EQ(form.edit->text(), u"编辑笔记"_s);
    EXPECT_EQ(form.edit->statusTip(), u"允许修改笔记"_s);
    // An action's hint sets both its status tip and its tool tip.
    EXPECT_EQ(form.edit->toolTip(), u"允许修改笔记"_s);
    EXPECT_EQ(form.file->title(), u"文件"_s);
    EXPECT_EQ(form.file->menuAction()->statusTip(), u"文件菜单"_s);
    EXPECT_EQ(form.showSave->text(), u"提示保存"_s);
    EXPECT_EQ(form.saveSlot->statusTip(), u"正在导入"_s);
    EXPECT_EQ(form.search->text(), u"搜索"_s);
    EXPECT_EQ(form.search->toolTip(), u"开始搜索"_s);
    EXPECT_EQ(form.whole->text(), u"全字匹配"_s);
    EXPECT_EQ(form.find->text(), u"查找:"_s);
    EXPECT_EQ(form.pages->tabText(0), u"笔记"_s);
}

TEST_F(ApplyLanguageTest, AnActionWithoutHintEntryTakesItsCaptionUnlessItHasADesignedHint) {
    Form form;
    applyLanguage(&form.window, languagePath_);

    // IBOLD has no ->H entry, so its caption also serves as its hint.
    EXPECT_EQ(form.bold->statusTip(), u"加粗"_s);
    EXPECT_EQ(form.bold->toolTip(), u"加粗"_s);
    EXPECT_EQ(form.del->text(), u"删除笔记"_s);
    // BJdel's designed status tip blocks the fall-back, while its caption is still replaced.
    EXPECT_EQ(form.del->statusTip(), u"designed hint"_s);
    // Plain menu items have no such fall-back.
    EXPECT_EQ(form.showSave->statusTip(), QString());
}

TEST_F(ApplyLanguageTest, LeavesBlankEntriesOtherClassesAndChildDialogsAsDesigned) {
    Form form;
    applyLanguage(&form.window, languagePath_);

    EXPECT_EQ(form.blank->text(), u"designed"_s);
    // Blank->C holds only blanks, so neither the text nor the fall-back hint is set.
    EXPECT_EQ(form.blank->statusTip(), QString());
    EXPECT_EQ(form.pages->tabText(1), u"RJ"_s);
    EXPECT_EQ(form.pages->tabText(2), u"SQ"_s);
    // These components keep their texts even though entries exist for their names.
    EXPECT_EQ(form.tool->text(), u"tool"_s);
    EXPECT_EQ(form.derived->text(), u"designed"_s);
    EXPECT_EQ(form.fonts->toolTip(), u"font"_s);
    EXPECT_EQ(form.whole->toolTip(), u"designed tip"_s);
    EXPECT_EQ(form.dialogLabel->text(), u"Replace"_s);

    // The dialog is a form of its own and is walked when it is created.
    applyLanguage(form.dialog, languagePath_);
    // With the dialog as its own root, the walk now finds LRep under [Label].
    EXPECT_EQ(form.dialogLabel->text(), u"替换为:"_s);
}

TEST_F(ApplyLanguageTest, ComponentsOfTheSameNameInTwoFormsShareOneEntry) {
    Form first;
    Form second;
    applyLanguage(&first.window, languagePath_);
    applyLanguage(&second.window, languagePath_);
    // Applying the same file to both forms gives identical texts, so one entry serves every
    // component of that name.
    EXPECT_EQ(first.texts(), second.texts());
    EXPECT_EQ(second.search->text(), u"搜索"_s);
}

TEST_F(ApplyLanguageTest, ReadsALegacyFileInTheChineseCodePage) {
    // The same text, re-encoded as GB18030 and written as raw bytes, must give the same results.
    QStringEncoder gb18030("GB18030");
    ASSERT_TRUE(gb18030.isValid());
    const QString path = dir_.filePath(u"legacy.SEK"_s);
    ASSERT_TRUE(test::writeBytes(path, gb18030.encode(QString::fromUtf8(fixtureText))));

    Form form;
    applyLanguage(&form.window, path);
    EXPECT_EQ(form.edit->text(), u"编辑笔记"_s);
    EXPECT_EQ(form.pages->tabText(0), u"笔记"_s);
}

TEST_F(ApplyLanguageTest, UnusableFilesLeaveEveryDesignedText) {
    const QString garbage = dir_.filePath(u"garbage.SEK"_s);
    // The explicit length of 16 keeps the embedded NUL bytes, which would otherwise end the
    // literal at the first one.
    ASSERT_TRUE(test::writeBytes(garbage, QByteArray("\x00\xFF[AT\x00\nBJEdit->C\x00=\xFE\xFF\n\x81", 16)));
    ASSERT_TRUE(QDir(dir_.path()).mkdir(u"folder.SEK"_s));
    const Form reference;
    const QStringList designed = reference.texts();

    for (const QString& path :
         {QString(), dir_.filePath(u"missing.SEK"_s), dir_.filePath(u"folder.SEK"_s), garbage}) {
        Form form;
        applyLanguage(&form.window, path);
        EXPECT_EQ(form.texts(), designed) << path.toStdString();
    }
    // A null root must simply return; there is nothing to check beyond the call completing.
    applyLanguage(nullptr, languagePath_);
}

} // namespace
} // namespace zk

#include "ApplyLanguageTest.moc"
