#include "editor/documents/ImportDocuments.h"

#include "editor/BodyFormat.h"
#include "editor/NoteFile.h"
#include "editor/documents/DocumentImport.h"

#include <QFileInfo>

namespace zk {

QList<ImportedFile> ImportDocuments(const QStringList& paths, const ImportSteps& steps,
                                    const DocumentConverters& converters) {
    QList<ImportedFile> results;
    const int count = static_cast<int>(paths.size());
    for (int i = 0; i < count; ++i) {
        const QString& path = paths.at(i);
        const QFileInfo info(path);
        if (steps.progress) {
            steps.progress(i, count, info.completeBaseName());
        }
        ImportedFile file{path, {}, std::nullopt};
        if (info.suffix().toLower() == QStringLiteral("bbg")) {
            const Status bundle =
                steps.importBundle ? steps.importBundle(path)
                                   : Status::fail(QStringLiteral("Bundles cannot be taken in here."), path);
            if (!bundle) {
                file.error = bundle.error();
            }
            results.append(file);
            continue;
        }
        const Result<ImportedDocument> document = LoadDocument(path, converters);
        if (!document) {
            file.error = document.error();
            results.append(file);
            continue;
        }
        const Result<QString> added = steps.addNote(info.completeBaseName());
        if (!added) {
            file.error = Error{added.error().message, path};
            results.append(file);
            continue;
        }
        file.noteId = added.value();
        const Status saved =
            steps.noteFile(file.noteId).write(BodyFormat::write(document->body), document->pictures);
        if (!saved) {
            file.error = saved.error();
        }
        results.append(file);
    }
    return results;
}

QString ImportProblems(const QList<ImportedFile>& files) {
    QStringList lines;
    for (const ImportedFile& file : files) {
        if (file.error) {
            lines.append(file.error->text());
        }
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace zk
