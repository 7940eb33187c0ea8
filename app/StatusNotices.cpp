/*
 * Writes short messages into the status bar's hint panel, taking their text from the language
 * file's "Mess" section and falling back to the given text when the key has none. announce also
 * shows the message as a tooltip bubble over the panel for six seconds, but only while the panel
 * is visible.
 */
#include "app/StatusNotices.h"

#include "common/LanguageText.h"

#include <QLabel>
#include <QToolTip>

namespace zk {

StatusNotices::StatusNotices(QLabel* hints, const LanguageText* language)
    : hints_(hints), language_(language) {
    Q_ASSERT(hints_ && language_);
}

QString StatusNotices::text(const char* key, const QString& fallback) const {
    const QString found = language_->text(QStringLiteral("Mess"), QLatin1String(key));
    return found.isEmpty() ? fallback : found;
}

void StatusNotices::announce(const QString& message) const {
    show(message);
    if (hints_->isVisible()) {
        constexpr int shownMs = 6000;
        QToolTip::showText(hints_->mapToGlobal(QPoint(0, 0)), message, hints_, {}, shownMs);
    }
}

void StatusNotices::show(const QString& message) const {
    hints_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    hints_->setText(message);
    hints_->setToolTip(message);
}

} // namespace zk
