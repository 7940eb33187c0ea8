/*
 * Runs the office suite and pandoc as outside programs that turn documents into RTF and RTF into
 * other formats, and keeps the ones found on the system in an ordered list. Each DocumentConverter
 * fixes its import and export formats by kind in its constructor. It builds an argument list for
 * its kind and hands it to run, which starts the program without a shell, waits up to the time
 * limit and turns a failure or a timeout into a Status. Office conversions and pandoc exports
 * write into a temporary folder, and placeConverted then copies the result to the caller's path
 * through DurableFile. DocumentConverters picks the first converter that reads an extension and
 * tries .doc files again with the next one. It also flattens all formats into dialog filters and
 * into export entries that carry their converter's index.
 */
#include "editor/documents/DocumentConverters.h"

#include "platform/DurableFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace zk {

namespace {

// How much of a converter's own error output a message quotes.
constexpr qsizetype kQuotedOutput = 300;

// Extensions are taken as Latin-1, which covers the plain ASCII literals passed in the
// constructor.
DocumentFormat format(const char* name, std::initializer_list<const char*> extensions) {
    DocumentFormat f;
    f.name = QString::fromUtf8(name);
    for (const char* extension : extensions) {
        f.extensions.append(QString::fromLatin1(extension));
    }
    return f;
}

// Pandoc's reader and writer names by extension.
const QHash<QString, QString>& pandocFormats() {
    // Built once, on the first call. Every extension pandoc imports has an entry here, so toRtf
    // never passes an empty --from name; "htm" maps to "html" and "tex" to "latex".
    static const QHash<QString, QString> formats = {
        {QStringLiteral("docx"), QStringLiteral("docx")},
        {QStringLiteral("odt"), QStringLiteral("odt")},
        {QStringLiteral("html"), QStringLiteral("html")},
        {QStringLiteral("htm"), QStringLiteral("html")},
        {QStringLiteral("md"), QStringLiteral("markdown")},
        {QStringLiteral("markdown"), QStringLiteral("markdown")},
        {QStringLiteral("epub"), QStringLiteral("epub")},
        {QStringLiteral("rst"), QStringLiteral("rst")},
        {QStringLiteral("tex"), QStringLiteral("latex")},
    };
    return formats;
}

// The text after the last dot, lower-cased: "Report.Final.DOCX" gives "docx", and a name without a
// dot gives an empty string.
QString extensionOf(const QString& path) {
    return QFileInfo(path).suffix().toLower();
}

// A file the converter wrote in a scratch folder, copied to where the caller wants it. Converters write
// their output in place as they go, so they never write to the caller's file: a converter that fails half
// way would leave a broken document in place of the old one.
Status placeConverted(const QString& from, const QString& to, const QString& subject) {
    QFile converted(from);
    // A zero exit with no output file still counts as a failure, reported against the subject
    // rather than the scratch path.
    if (!converted.exists()) {
        return Status::fail(QStringLiteral("The converter finished without writing a document."), subject);
    }
    if (!converted.open(QIODevice::ReadOnly)) {
        return Status::fail(
            QStringLiteral("The converted document could not be read: %1.").arg(converted.errorString()),
            from);
    }
    // Copies the converted file in 1 MiB chunks, so a large document is never held whole in
    // memory; the first read or write failure ends the copy with that Status.
    return DurableFile::write(to, [&converted](QIODevice& device) -> Status {
        constexpr qint64 kChunk = 1024 * 1024;
        while (!converted.atEnd()) {
            const QByteArray chunk = converted.read(kChunk);
            // An empty chunk counts as a failure only when the file reports an error; otherwise
            // the loop goes back to the atEnd check.
            if (chunk.isEmpty() && converted.error() != QFileDevice::NoError) {
                return Status::fail(QStringLiteral("The converted document could not be read: %1.")
                                        .arg(converted.errorString()),
                                    converted.fileName());
            }
            // A short write counts as a failure just like an outright error.
            if (device.write(chunk) != chunk.size()) {
                return Status::fail(
                    QStringLiteral("The document could not be written: %1.").arg(device.errorString()));
            }
        }
        return {};
    });
}

// Why a document cannot be converted here: the converters that would read its kind, or that none does.
QString missingConverterMessage(const QString& extension) {
    // wouldRead ignores what is installed, so the message names what to install. For "doc" only
    // the office suite is listed, because pandoc's imports have no .doc.
    const QStringList would = DocumentConverters::wouldRead(extension);
    if (would.isEmpty()) {
        return QStringLiteral("Documents of the kind .%1 cannot be taken in.").arg(extension);
    }
    return QStringLiteral("No converter on this system reads .%1 documents; %2 would.")
        .arg(extension, would.join(QStringLiteral(" or ")));
}

} // namespace

// For example, name "Word" with extensions doc and docx gives "Word (*.doc *.docx)".
QString DocumentFormat::filter() const {
    QStringList patterns;
    for (const QString& extension : extensions) {
        patterns.append(QStringLiteral("*.") + extension);
    }
    return QStringLiteral("%1 (%2)").arg(name, patterns.join(QLatin1Char(' ')));
}

// Every kind other than Office gets pandoc's tables. Only the office side imports old Word,
// WordPerfect and Works and exports .doc and PDF; only pandoc reads Markdown, EPUB,
// reStructuredText and LaTeX.
DocumentConverter::DocumentConverter(Kind kind, QString program) : kind_(kind), program_(std::move(program)) {
    if (kind_ == Kind::Office) {
        imports_ = {format("Word", {"doc", "docx", "docm", "dot", "dotx"}),
                    format("OpenDocument Text", {"odt", "ott", "fodt"}), format("WordPerfect", {"wpd"}),
                    format("Works", {"wps"})};
        exports_ = {format("Word 2007-365", {"docx"}), format("Word 97-2003", {"doc"}),
                    format("OpenDocument Text", {"odt"}), format("Web page", {"html"}),
                    format("PDF", {"pdf"})};
    } else {
        imports_ = {format("Word", {"docx"}),
                    format("OpenDocument Text", {"odt"}),
                    format("Markdown", {"md", "markdown"}),
                    format("EPUB", {"epub"}),
                    format("reStructuredText", {"rst"}),
                    format("LaTeX", {"tex"})};
        exports_ = {format("Word 2007-365", {"docx"}), format("OpenDocument Text", {"odt"}),
                    format("Web page", {"html"}), format("Markdown", {"md"}), format("EPUB", {"epub"})};
    }
}

QString DocumentConverter::name() const {
    return kind_ == Kind::Office ? QStringLiteral("LibreOffice") : QStringLiteral("pandoc");
}

QString DocumentConverter::package() const {
    return kind_ == Kind::Office ? QStringLiteral("libreoffice-writer-nogui") : QStringLiteral("pandoc");
}

// Lower-cases the argument because the stored extensions are lower case, so "DOCX" matches. Only
// imports are checked, never exports.
bool DocumentConverter::reads(const QString& extension) const {
    const QString wanted = extension.toLower();
    for (const DocumentFormat& f : imports_) {
        if (f.extensions.contains(wanted)) {
            return true;
        }
    }
    return false;
}

Status DocumentConverter::run(const QStringList& arguments, const QString& subject) const {
    QProcess process;
    process.setProgram(program_);
    process.setArguments(arguments);
    // Standard error is kept on its own channel so that it can be quoted on failure without the
    // program's other output.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // With input from the null device, a converter that waits for input sees end of file instead
    // of hanging until the time limit.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted()) {
        return Status::fail(
            QStringLiteral("The converter %1 could not be started: %2").arg(name(), process.errorString()),
            subject);
    }
    // The default limit is 120000 ms. A program that overruns is killed and then waited for, and
    // the message gives the limit in seconds, e.g. "120".
    if (!process.waitForFinished(timeLimit_)) {
        process.kill();
        process.waitForFinished();
        return Status::fail(QStringLiteral("The converter %1 ran longer than %2 seconds and was stopped.")
                                .arg(name())
                                .arg(timeLimit_ / 1000.0),
                            subject);
    }
    // A crash or a nonzero exit both fail. Standard error has its whitespace collapsed and is cut
    // to 300 characters; when it is empty, the message just ends with a full stop.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString said =
            QString::fromLocal8Bit(process.readAllStandardError()).simplified().left(kQuotedOutput);
        return Status::fail(
            QStringLiteral("The converter %1 could not convert the document%2")
                .arg(name(), said.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + said),
            subject);
    }
    return {};
}

// The office suite writes into a folder under the input's own base name, with a profile of its own so that
// it runs beside a copy the user has open.
Status DocumentConverter::office(const QString& input, const QString& output, const QString& subject) const {
    // The scratch folder and everything in it are removed when this function returns, after
    // placeConverted has copied the result out.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        return Status::fail(QStringLiteral("No temporary folder could be made for the converter."), subject);
    }
    const QString outDir = scratch.filePath(QStringLiteral("out"));
    QDir().mkpath(outDir);
    // The -env:UserInstallation option is given a file URL, not a plain path, for the profile
    // folder beside the output folder.
    const QString profile = QUrl::fromLocalFile(scratch.filePath(QStringLiteral("profile"))).toString();
    // The output's extension is passed to --convert-to as the target format, e.g. "rtf" or "docx".
    const QString target = extensionOf(output);
    const Status converted =
        run({QStringLiteral("-env:UserInstallation=") + profile, QStringLiteral("--headless"),
             QStringLiteral("--norestore"), QStringLiteral("--convert-to"), target,
             QStringLiteral("--outdir"), outDir, input},
            subject);
    if (!converted) {
        return converted;
    }
    // The suite names its result after the input: "/x/Letter.v2.doc" with target "rtf" becomes
    // out/Letter.v2.rtf, since completeBaseName drops only the last suffix.
    return placeConverted(outDir + QLatin1Char('/') + QFileInfo(input).completeBaseName() + QLatin1Char('.') +
                              target,
                          output, subject);
}

Status DocumentConverter::toRtf(const QString& input, const QString& output) const {
    const QString extension = extensionOf(input);
    // This check comes first so that an unreadable kind fails before any program is started.
    if (!reads(extension)) {
        return Status::fail(
            QStringLiteral("The converter %1 does not read .%2 documents.").arg(name(), extension), input);
    }
    if (kind_ == Kind::Office) {
        return office(input, output, input);
    }
    // Unlike the office path, pandoc writes the RTF straight to output.
    return run({QStringLiteral("--from"), pandocFormats().value(extension), QStringLiteral("--to"),
                QStringLiteral("rtf"), QStringLiteral("--standalone"), QStringLiteral("--output"), output,
                input},
               input);
}

Status DocumentConverter::fromRtf(const QString& rtf, const QString& output) const {
    const QString extension = extensionOf(output);
    // The office path does not check the extension here; the office suite itself decides whether
    // it can write the target.
    if (kind_ == Kind::Office) {
        return office(rtf, output, output);
    }
    // The check goes against pandoc's name table, so "pdf" is refused before pandoc runs.
    if (!pandocFormats().contains(extension)) {
        return Status::fail(
            QStringLiteral("The converter %1 does not write .%2 documents.").arg(name(), extension), output);
    }
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        return Status::fail(QStringLiteral("No temporary folder could be made for the converter."), output);
    }
    // The file carries the target extension so that placeConverted copies it from a predictable
    // name.
    const QString converted = scratch.filePath(QStringLiteral("converted.") + extension);
    const Status ran = run({QStringLiteral("--from"), QStringLiteral("rtf"), QStringLiteral("--to"),
                            pandocFormats().value(extension), QStringLiteral("--standalone"),
                            QStringLiteral("--output"), converted, rtf},
                           output);
    if (!ran) {
        return ran;
    }
    return placeConverted(converted, output, output);
}

DocumentConverters DocumentConverters::onSystem() {
    QList<DocumentConverter> found;
    // Only the first name found is used, so the office suite is never listed twice. Adding it
    // before pandoc puts it first in the order of tries.
    for (const QString& name : {QStringLiteral("soffice"), QStringLiteral("libreoffice")}) {
        const QString program = QStandardPaths::findExecutable(name);
        if (!program.isEmpty()) {
            found.append(DocumentConverter(DocumentConverter::Kind::Office, program));
            break;
        }
    }
    if (const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc")); !pandoc.isEmpty()) {
        found.append(DocumentConverter(DocumentConverter::Kind::Pandoc, pandoc));
    }
    return DocumentConverters(found);
}

QStringList DocumentConverters::wouldRead(const QString& extension) {
    QStringList would;
    for (const DocumentConverter::Kind kind :
         {DocumentConverter::Kind::Office, DocumentConverter::Kind::Pandoc}) {
        // Throwaway converters with no program, built only for their format tables and names.
        const DocumentConverter converter(kind, QString());
        if (converter.reads(extension)) {
            would.append(QStringLiteral("%1 (package %2)").arg(converter.name(), converter.package()));
        }
    }
    return would;
}

// The first match wins. From onSystem that is the office suite for docx and odt, even when pandoc
// also reads them.
qsizetype DocumentConverters::importerFor(const QString& extension) const {
    for (qsizetype i = 0; i < list_.size(); ++i) {
        if (list_.at(i).reads(extension)) {
            return i;
        }
    }
    return -1;
}

Status DocumentConverters::toRtf(const QString& input, const QString& output) const {
    const QString extension = extensionOf(input);
    const qsizetype first = importerFor(extension);
    if (first < 0) {
        return Status::fail(missingConverterMessage(extension), input);
    }
    const Status converted = list_.at(first).toRtf(input, output);
    // Old Word files are the one kind where a second converter is worth its time.
    if (converted || extension != QStringLiteral("doc") || first + 1 >= list_.size()) {
        return converted;
    }
    const Status again = list_.at(first + 1).toRtf(input, output);
    if (again) {
        return again;
    }
    // Both messages, first try then second, joined by a blank and reported against the input.
    return Status::fail(converted.error().message + QLatin1Char(' ') + again.error().message, input);
}

// Duplicates are dropped by their whole filter string, so the office suite's "OpenDocument Text
// (*.odt *.ott *.fodt)" and pandoc's "OpenDocument Text (*.odt)" both appear.
QStringList DocumentConverters::importFilters() const {
    QStringList filters;
    for (const DocumentConverter& converter : list_) {
        for (const DocumentFormat& f : converter.imports()) {
            if (!filters.contains(f.filter())) {
                filters.append(f.filter());
            }
        }
    }
    return filters;
}

// Nothing is merged: "Word 2007-365" appears once per converter. A DocumentTarget::exportIndex
// points into this list and holds only while the converter list is unchanged.
QList<DocumentConverters::Export> DocumentConverters::exports() const {
    QList<Export> all;
    for (qsizetype i = 0; i < list_.size(); ++i) {
        for (const DocumentFormat& f : list_.at(i).exports()) {
            all.append({i, f});
        }
    }
    return all;
}

} // namespace zk
