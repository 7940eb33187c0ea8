#include "app/StatusNotices.h"

#include "common/LanguageText.h"

#include <QLabel>

namespace zk {

StatusNotices::StatusNotices(QLabel* hints, const LanguageText* language)
    : hints_(hints), language_(language) {
    Q_ASSERT(hints_ && language_);
}

QString StatusNotices::text(const char* key, const QString& fallback) const {
    const QString found = language_->text(QStringLiteral("Mess"), QLatin1String(key));
    return found.isEmpty() ? fallback : found;
}

void StatusNotices::show(const QString& message) const {
    hints_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    hints_->setText(message);
    hints_->setToolTip(message);
}

} // namespace zk
