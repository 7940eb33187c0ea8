#pragma once

#include "base/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zk {

// A document format a converter reads or writes: a name for the file dialog and its extensions (lower case,
// no dot).
struct DocumentFormat {
    QString name;
    QStringList extensions;

    // "Name (*.a *.b)", the form file dialogs take.
    QString filter() const;
};

// An outside program that turns documents into rich text and back: the office suite run headless, or
// pandoc. Web pages are not among their imports: the program reads those itself. Each is optional; the
// program is run with an argument list (never a shell) and stopped when it runs longer than its time limit.
class DocumentConverter {
public:
    enum class Kind { Office, Pandoc };

    DocumentConverter(Kind kind, QString program);

    Kind kind() const { return kind_; }
    QString name() const;
    // The Debian package that installs the converter.
    QString package() const;
    const QString& program() const { return program_; }
    const QList<DocumentFormat>& imports() const { return imports_; }
    const QList<DocumentFormat>& exports() const { return exports_; }
    bool reads(const QString& extension) const;

    // Sets how long one conversion may run (milliseconds) before it is stopped.
    void setTimeLimit(int milliseconds) { timeLimit_ = milliseconds; }

    // Converts the document at `input` into an RTF file at `output`. Errors name `input`: the program could
    // not be started, failed, ran out of time or left no file.
    Status toRtf(const QString& input, const QString& output) const;

    // Converts the RTF file `rtf` into `output`, in the format its extension names. Errors name `output`.
    Status fromRtf(const QString& rtf, const QString& output) const;

private:
    Status run(const QStringList& arguments, const QString& subject) const;
    Status office(const QString& input, const QString& output, const QString& subject) const;

    Kind kind_;
    QString program_;
    QList<DocumentFormat> imports_;
    QList<DocumentFormat> exports_;
    int timeLimit_ = 120000;
};

// The converters found on this system, in the order they are tried: the office suite first, then pandoc.
class DocumentConverters {
public:
    // Looks for "soffice" (or "libreoffice") and "pandoc" on PATH.
    static DocumentConverters onSystem();
    // Exactly the given converters, for callers that bring their own (tests, a settings-chosen program).
    explicit DocumentConverters(QList<DocumentConverter> converters = {}) : list_(std::move(converters)) {}

    const QList<DocumentConverter>& list() const { return list_; }
    bool isEmpty() const { return list_.isEmpty(); }

    // The index of the first converter that reads `extension`, or -1.
    qsizetype importerFor(const QString& extension) const;
    // The converters that would read `extension` if they were installed, each as its name and the Debian
    // package that brings it ("pandoc (package pandoc)"); empty when none would.
    static QStringList wouldRead(const QString& extension);

    // Converts `input` into an RTF file at `output` with the first converter that reads its extension. For
    // ".doc" files a failed conversion is tried once more with the converter that follows in the list.
    // Errors name `input`; with two tries the message tells both.
    Status toRtf(const QString& input, const QString& output) const;

    // Dialog filters: every format some converter reads, and every export with its converter.
    QStringList importFilters() const;
    struct Export {
        qsizetype converter;
        DocumentFormat format;
    };
    QList<Export> exports() const;

private:
    QList<DocumentConverter> list_;
};

} // namespace zk
