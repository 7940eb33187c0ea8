#include "editor/documents/DocumentExport.h"

#include "editor/documents/DocumentConverters.h"
#include "editor/rtf/RtfWriter.h"
#include "platform/DurableFile.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>

namespace zk {

QByteArray plainTextFileOf(const QTextDocument& document) {
    QString text;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QString line = block.text();
        line.remove(QChar::ObjectReplacementCharacter);
        line.replace(QChar::LineSeparator, QLatin1Char('\n'));
        line.replace(QChar::Nbsp, QLatin1Char(' '));
        text += line + QLatin1Char('\n');
    }
    return text.toUtf8();
}

Status saveDocumentAs(const QTextDocument& document, const PictureMap& pictures, const QString& path,
                      const DocumentTarget& target, const DocumentConverters& converters) {
    switch (target.kind) {
    case DocumentTarget::Kind::Text:
        return DurableFile::write(path, plainTextFileOf(document));
    case DocumentTarget::Kind::RichText:
        return RtfWriter::writeFile(path, document, pictures);
    case DocumentTarget::Kind::Converted:
        break;
    }
    const QList<DocumentConverters::Export> exports = converters.exports();
    if (target.exportIndex < 0 || target.exportIndex >= exports.size()) {
        return Status::fail(QStringLiteral("No converter on this system writes documents of that kind."),
                            path);
    }
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        return Status::fail(QStringLiteral("No temporary folder could be made for the converter."), path);
    }
    // The converter names its output after its input, so the rich text goes under the document's own name.
    const QString rtf = scratch.filePath(QFileInfo(path).completeBaseName() + QStringLiteral(".rtf"));
    if (const Status written = DurableFile::write(rtf, RtfWriter::write(document, pictures)); !written) {
        return Status::fail(written.error().message, path);
    }
    const DocumentConverters::Export& chosen = exports.at(target.exportIndex);
    QString output = path;
    if (!chosen.format.extensions.contains(QFileInfo(path).suffix().toLower())) {
        output += QLatin1Char('.') + chosen.format.extensions.first();
    }
    return converters.list().at(chosen.converter).fromRtf(rtf, output);
}

} // namespace zk
