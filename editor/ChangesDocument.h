#pragma once

#include "editor/TextChanges.h"

class QTextDocument;

namespace zk {

// Fills `document` with `changes` as the history window shows them: removed text struck through in red,
// added text underlined in green, each also on a tinted ground, so the marks read without colour as well.
// A picture's place (the object replacement character) shows as a picture sign.
void showChanges(QTextDocument& document, const QList<TextChange>& changes);

} // namespace zk
