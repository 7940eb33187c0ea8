#include "ui/AskedText.h"

namespace zk {

namespace {

// Full-width forms carry a <wide> compatibility decomposition to their ordinary character. Unlike a locale
// mapping this leaves Chinese punctuation such as "。" and Japanese kana alone, so a caption keeps its text.
QString toHalfWidth(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.decompositionTag() == QChar::Wide) {
            out += c.decomposition();
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

QString normaliseAskedText(const std::optional<QString>& answer, const QString& defaultText) {
    if (!answer) {
        return QStringLiteral("[]");
    }
    const QString trimmed = answer->trimmed();
    if (trimmed == defaultText) {
        return {};
    }
    return toHalfWidth(trimmed);
}

QString dialogTitle(const QString& applicationTitle) {
    const qsizetype bracket = applicationTitle.indexOf(u'(');
    const QString head = bracket < 0 ? applicationTitle : applicationTitle.left(bracket);
    return head.trimmed();
}

} // namespace zk
