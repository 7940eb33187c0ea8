#pragma once

#include "editor/documents/ImportDocuments.h"

#include <QList>
#include <QString>

namespace zk {

class LanguageText;

// What a window says after an import: for each file that was not taken in, why, in the user's language
// (Simplified Chinese without a language file), with its path on a line of its own; and for each file taken
// in without some of its pictures, how many. Empty when every file came in whole. The English descriptions go
// to the log.
QString importProblemsText(const LanguageText* language, const QList<ImportedFile>& files);

} // namespace zk
