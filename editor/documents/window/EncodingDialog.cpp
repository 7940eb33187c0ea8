/*
 * Lets the user pick the encoding of a file whose guess is in doubt. It lines up the guess, its
 * rivals and the remaining Chinese encodings without repeats, and labels each with the start of
 * the bytes read that way. It then returns the one picked in a list dialog, or nothing on cancel.
 */
#include "editor/documents/window/EncodingDialog.h"

#include "editor/documents/TextEncoding.h"

#include <QApplication>
#include <QFileInfo>
#include <QInputDialog>
#include <QRegularExpression>

namespace zk {

namespace {

// How much of the text each choice shows.
constexpr qsizetype kPreviewLength = 48;
constexpr qsizetype kPreviewBytes = 64 * 1024;

QString preview(const QString& text) {
    static const QRegularExpression tags(QStringLiteral("<[^>]*>"));
    // Only the first 64 Ki characters are stripped of tags, so a web page previews its words.
    // simplified() then folds line breaks into single spaces before the 48 characters are taken.
    QString shown = text.left(kPreviewBytes);
    shown.remove(tags);
    return shown.simplified().left(kPreviewLength);
}

} // namespace

std::optional<QByteArray> askTextEncoding(QWidget* parent, const QString& prompt, const QString& path,
                                          const QByteArray& bytes, const DecodedText& guess) {
    QList<QByteArray> encodings = {guess.encoding};
    encodings += guess.rivals;
    for (const QByteArray& encoding : chineseTextEncodings()) {
        if (!encodings.contains(encoding)) {
            encodings.append(encoding);
        }
    }
    QStringList items;
    for (const QByteArray& encoding : std::as_const(encodings)) {
        // The guess's own text is reused; every other choice is decoded again from the raw bytes.
        const QString text = encoding == guess.encoding ? guess.text : decodeTextAs(bytes, encoding);
        items.append(QStringLiteral("%1: %2").arg(QString::fromLatin1(encoding), preview(text)));
    }
    // The import shows a wait cursor; the question needs the ordinary one.
    const bool waiting = QApplication::overrideCursor() != nullptr;
    if (waiting) {
        QApplication::restoreOverrideCursor();
    }
    bool accepted = false;
    const QString chosen = QInputDialog::getItem(
        parent, QFileInfo(path).fileName(), prompt + QStringLiteral("\n") + path, items, 0, false, &accepted);
    // Setting the cursor again keeps the import's own restoreOverrideCursor after the walk
    // balanced.
    if (waiting) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    // items and encodings are built in step, so the chosen label's position is also the
    // encoding's.
    const qsizetype index = items.indexOf(chosen);
    if (!accepted || index < 0) {
        return std::nullopt;
    }
    return encodings.at(index);
}

} // namespace zk
