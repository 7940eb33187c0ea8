#pragma once

#include <QString>

class QLabel;

namespace zk {

class LanguageText;

// The short messages that follow what the user did (saved, exported, read-only), in the hint panel of the
// status bar: they tell without asking for a click.
class StatusNotices {
public:
    StatusNotices(QLabel* hints, const LanguageText* language);

    // The text of `key` in the language file's "Mess" section, or `fallback` (Simplified Chinese) when the
    // file has none.
    QString text(const char* key, const QString& fallback) const;
    void show(const QString& message) const;
    void show(const char* key, const QString& fallback) const { show(text(key, fallback)); }
    // For the end of work the user waited for: the message in the hint panel and, for a few seconds, in a
    // bubble over it, so it is seen without a click.
    void announce(const QString& message) const;

private:
    QLabel* hints_;
    const LanguageText* language_;
};

} // namespace zk
