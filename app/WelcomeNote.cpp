/*
 * Builds the welcome note of a first start. welcomeText() gathers a caption and paragraphs from
 * the notices, each with a built-in Chinese fallback. addWelcomeNote() adds a note with that
 * caption and writes the paragraphs as its body.
 */
#include "app/WelcomeNote.h"

#include "app/StatusNotices.h"
#include "common/AppPaths.h"
#include "editor/NoteBody.h"
#include "editor/NoteFile.h"
#include "editor/window/EditorSettings.h"
#include "store/LibraryArchive.h"
#include "store/LibraryWorkspace.h"
#include "store/Lifecycle.h"

#include <QTextDocument>

namespace zk {

WelcomeText welcomeText(const StatusNotices& notices) {
    WelcomeText text;
    text.caption = notices.text("WelcomeCap", QStringLiteral("欢迎使用"));
    // The paragraphs keep this order, and each becomes one line of the body.
    text.paragraphs = {
        notices.text("Styc", QStringLiteral("欢迎使用 ZelkorNoteBook 笔记本")),
        notices.text("WelcomeAdd",
                     QStringLiteral("添加笔记：按 Ctrl+N 在选中的笔记旁边新建一篇，按 Ctrl+Shift+N "
                                    "在它下面新建一篇子笔记。输入标题后按回车，就可以写正文；Ctrl+S "
                                    "保存。")),
        notices.text("WelcomeFind",
                     QStringLiteral("查找笔记：打开左边的“搜索”页，输入要找的词后按回车，标题和正文"
                                    "都会被搜索。Ctrl+Q 给当前笔记加书签。")),
        notices.text("WelcomeProtect",
                     QStringLiteral("保护笔记：“设置”菜单里的“密码”给整个笔记库加上密码；“文件”"
                                    "菜单里的“导出”把笔记备份成一个加密文件。")),
        notices.text("WelcomeDiary", QStringLiteral("日记写在左边的“日记”页。这篇笔记可以随时删除。")),
    };
    return text;
}

Result<QString> addWelcomeNote(LibraryWorkspace& library, const AppPaths& paths, const WelcomeText& text) {
    // If the add fails, it returns before any body is written.
    const Result<QString> id = library.lifecycle().addNote(1, text.caption, QModelIndex(), true);
    if (!id) {
        return id;
    }
    QTextDocument document;
    // Joined by single newlines, so the five paragraphs become five plain-text lines.
    document.setPlainText(text.paragraphs.join(QLatin1Char('\n')));
    StyleSheet styles = StyleSheet::standardSheet();
    // Written as a new note starts: at the default text size and page margins.
    const EditorSettings firstStart;
    // A default-built EditorSettings stands for the settings of a first start, and both the styles
    // and the page margins take their values from it.
    applyEditorSettings(styles, firstStart);
    applyEditorMargins(document, firstStart.margins);
    PictureMap pictures;
    // The file is addressed by the new id's store file and keyed with the archive's key ring.
    const NoteFile file(paths.storeFile(id.value()), id.value(), library.archive().keyRing());
    // If saving fails, the note added above stays without its body, and the error is returned in
    // place of the id.
    if (const Status saved = saveNoteBody(file, document, styles, pictures); !saved) {
        return saved.error();
    }
    return id;
}

} // namespace zk
