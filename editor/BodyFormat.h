#pragma once

#include "editor/Body.h"

#include <QByteArray>
#include <QStringList>

namespace zk {

// What a body reader could make of its bytes. `problems` lists, as sentences, everything that could not be
// read as stored; a body with problems should not be saved over its entry without the user knowing.
struct BodyReadResult {
    Body body;
    QStringList problems;
    // The bytes are a body of this program's format, perhaps damaged; false for anything else.
    bool recognised = false;
    bool complete() const { return problems.isEmpty(); }
};

// The stored form of a note body: a versioned JSON document, written one paragraph per line so that a body
// cut short or damaged in the middle still gives back every paragraph before and after the damage.
//
// The version written is the lowest that holds the body: 1 for bodies of plain paragraphs and one-level
// bulleted lists, 2 once a body has tables, list levels or numbered lists. A reader of version 1 shows a
// version 2 body's table cells as paragraphs and its lists as bullets, and says that it did.
class BodyFormat {
public:
    static constexpr int kVersion = 2;
    // The version a reader must know to read `body` whole.
    static int versionFor(const Body& body);
    static QString formatName() { return QStringLiteral("ZelkorNoteBody"); }

    static QByteArray write(const Body& body);
    // Never fails: bytes that are not a body give an empty body and a problem saying why.
    static BodyReadResult read(const QByteArray& bytes);
};

} // namespace zk
