/*
 * Carries out the window's import and save-as commands. Each builds file-dialog filters, asks
 * setup_.files for paths, and hands them to zk::importDocuments or saveDocumentAs with converters
 * fetched from setup_ when the command runs. Anything that went wrong is reported through
 * setup_.dialogs in one message. takeIn is the shared walk for picked and handed-over paths. It
 * installs its own progress callback, supplies the window's encoding chooser when the caller gave
 * none, and holds a wait cursor over every file.
 */
#include "editor/documents/window/DocumentCommands.h"

#include "common/Dialogs.h"
#include "common/FileDialogs.h"
#include "common/MessageText.h"
#include "editor/documents/DocumentConverters.h"
#include "editor/documents/DocumentExport.h"
#include "editor/documents/window/ImportProblemsText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>

namespace zk {

namespace {

// The filters every save offers before the converters' formats.
const DocumentFormat kTextFormat{QStringLiteral("TXT"), {QStringLiteral("txt")}};
const DocumentFormat kRichTextFormat{QStringLiteral("RTF"), {QStringLiteral("rtf")}};
const DocumentFormat kWebPageFormat{QStringLiteral("HTML"), {QStringLiteral("html"), QStringLiteral("htm")}};

} // namespace

QList<ImportedFile> DocumentCommands::importDocuments(const QString& title, const QString& bundleName,
                                                      ImportSteps steps) {
    const DocumentConverters converters = setup_.converters();
    QStringList filters = {
        DocumentFormat{QStringLiteral("TXT/RTF/MBL"),
                       {QStringLiteral("txt"), QStringLiteral("rtf"), QStringLiteral("mbl")}}
            .filter(),
        DocumentFormat{QStringLiteral("HTML"),
                       {QStringLiteral("html"), QStringLiteral("htm"), QStringLiteral("xhtml")}}
            .filter(),
        DocumentFormat{bundleName, {QStringLiteral("bbg")}}.filter()};
    // Converter formats come after the three built-in filters, so the first filter offered is the
    // TXT/RTF/MBL one.
    filters += converters.importFilters();
    const QStringList paths = setup_.files->openFiles(title, filters);
    // A cancelled dialog gives no paths, so nothing is walked, no cursor or progress is touched
    // and no message is shown.
    if (paths.isEmpty()) {
        return {};
    }
    return takeIn(paths, std::move(steps));
}

QList<ImportedFile> DocumentCommands::takeIn(const QStringList& paths, ImportSteps steps) {
    const QString prefix = setup_.statusPrefix ? setup_.statusPrefix() : QString();
    // This replaces any progress callback the caller put in steps. The walk counts from 0 and the
    // gauge from 1, so the first of three files shows as 1 of 3 after the status words fetched
    // once before the walk.
    steps.progress = [this, prefix](int index, int count, const QString& name) {
        if (setup_.progress) {
            setup_.progress(index + 1, count, prefix + QLatin1Char(' ') + name);
        }
        // The window repaints the gauge between files; the walk runs on the window's thread.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    if (!steps.chooseEncoding) {
        steps.chooseEncoding = setup_.chooseEncoding;
    }
    // askTextEncoding lifts this cursor while it asks and sets it again afterwards.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QList<ImportedFile> files = zk::importDocuments(paths, steps, setup_.converters());
    QApplication::restoreOverrideCursor();
    // (0, 0, empty) tells the window to clear the gauge and the status text.
    if (setup_.progress) {
        setup_.progress(0, 0, QString());
    }
    if (const QString problems = importProblemsText(setup_.language, files); !problems.isEmpty()) {
        setup_.dialogs->showInfo(problems);
    }
    return files;
}

bool DocumentCommands::saveNoteAsDocument(const QString& title, const QString& noteTitle,
                                          const QTextDocument& document, const PictureMap& pictures) {
    const DocumentConverters converters = setup_.converters();
    // Positions here are the dialog's filter indices: 0 text, 1 rich text, 2 web page, then one
    // for each converter export in exports() order. The target chosen below relies on that order.
    QList<DocumentFormat> formats = {kTextFormat, kRichTextFormat, kWebPageFormat};
    for (const DocumentConverters::Export& e : converters.exports()) {
        formats.append(e.format);
    }
    QStringList filters;
    for (const DocumentFormat& format : formats) {
        filters.append(format.filter());
    }
    const FileDialogs::SaveChoice choice = setup_.files->saveFile(title, noteTitle, filters);
    if (choice.path.isEmpty()) {
        return false;
    }
    // A filter the dialog could not match comes back as -1 and is clamped to 0, the text format.
    const int filter = std::clamp(choice.filter, 0, static_cast<int>(formats.size()) - 1);
    QString path = choice.path;
    // Only a name without a suffix gets one. "Note" saved with filter 2 becomes "Note.html", while
    // "Note.txt" keeps its suffix whatever filter was picked.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QLatin1Char('.') + formats.at(filter).extensions.first();
    }
    DocumentTarget target;
    if (filter == 1) {
        target.kind = DocumentTarget::Kind::RichText;
    } else if (filter == 2) {
        target.kind = DocumentTarget::Kind::WebPage;
    } else if (filter >= 3) {
        target.kind = DocumentTarget::Kind::Converted;
        target.exportIndex = filter - 3;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const Status saved = saveDocumentAs(document, pictures, path, target, converters);
    QApplication::restoreOverrideCursor();
    if (!saved) {
        setup_.dialogs->showInfo(failureText(setup_.language, "DocSaveErr",
                                             QStringLiteral("笔记没有另存为文档。"), saved.error()));
    }
    return saved.ok();
}

} // namespace zk
