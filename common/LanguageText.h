#pragma once

#include "base/Result.h"
#include "common/IniDocument.h"

#include <QString>

namespace zk {

// Look-ups in the language file, which is only ever read. The file is opened for every look-up, so a language
// file replaced while the program runs is seen at once. A missing file, section or key gives the empty text.
class LanguageText {
public:
    // `languagePath` may be empty when no language file was chosen; every text is then empty.
    explicit LanguageText(QString languagePath);

    QString path() const { return path_; }
    // The banner file beside the language file: the same name with "LCD" before the extension.
    QString bannerPath() const;

    // The trimmed text of `key` in `section`, or the empty text.
    QString text(const QString& section, const QString& key) const;
    // The whole language file, for applying many texts at once; a missing file gives an empty document.
    Result<IniDocument> load() const;
    // The whole banner file; a missing file gives an empty document.
    Result<IniDocument> loadBanner() const;

    static QString bannerPathFor(const QString& languagePath);

private:
    QString path_;
};

} // namespace zk
