/*
 * Turns the outcome of an import into the one message a window shows and the lines the log gets.
 * For each file with an error, refusal picks a sentence by its failure kind, falling back to the
 * cannot-read sentence. Files that came in with only warnings get a count of what was lost
 * instead.
 */
#include "editor/documents/window/ImportProblemsText.h"

#include "common/MessageText.h"
#include "editor/documents/DocumentConverters.h"

#include <QFileInfo>
#include <QStringList>

namespace zk {

namespace {

QString refusal(const LanguageText* language, const ImportedFile& file) {
    switch (file.failure) {
    case ImportFailure::Missing:
        return messageText(language, "ImpMissing", QStringLiteral("这个文件不存在："));
    case ImportFailure::NoConverter: {
        const QString extension = QFileInfo(file.path).suffix().toLower();
        // wouldRead names the converters that would read this extension. None means the kind is
        // refused outright, while two names are joined as "A / B" into the install hint.
        const QStringList would = DocumentConverters::wouldRead(extension);
        if (would.isEmpty()) {
            return messageText(language, "ImpKindRefused", QStringLiteral("不能导入 .%1 类型的文档："))
                .arg(extension);
        }
        return messageText(language, "ImpNoConverter",
                           QStringLiteral("系统中没有能读取 .%1 文档的转换程序；安装 %2 后就能导入："))
            .arg(extension, would.join(QStringLiteral(" / ")));
    }
    case ImportFailure::NoCaption:
        return messageText(language, "ImpNoCaption",
                           QStringLiteral("文件名不能用作笔记的标题，文档没有导入："));
    case ImportFailure::Bundle:
        return messageText(language, "ImpBundleErr", QStringLiteral("备份文件没有导入："));
    case ImportFailure::NotSaved:
        return messageText(language, "ImpNotSaved", QStringLiteral("文档的笔记没有保存："));
    // A file with an error but no failure kind is described as unreadable.
    case ImportFailure::None:
    case ImportFailure::NotRead:
        break;
    }
    return messageText(language, "ImpNotRead", QStringLiteral("文档无法读取或转换，没有导入："));
}

} // namespace

QString importProblemsText(const LanguageText* language, const QList<ImportedFile>& files) {
    QStringList lines;
    for (const ImportedFile& file : files) {
        // An error outweighs warnings, so a file with both is listed only as refused.
        if (file.error) {
            qWarning("%s", qPrintable(file.error->text()));
            lines << refusal(language, file) << file.path;
        } else if (!file.warnings.isEmpty()) {
            for (const QString& warning : file.warnings) {
                qWarning("%s", qPrintable((Error{warning, file.path}).text()));
            }
            lines << messageText(language, "ImpPartly",
                                 QStringLiteral("文档已导入，但有 %1 处内容（多为图片）没能带过来："))
                         .arg(file.warnings.size())
                  << file.path;
        }
    }
    // When no file has an error or warnings, lines stays empty and so does the joined text.
    return lines.join(QLatin1Char('\n'));
}

} // namespace zk
