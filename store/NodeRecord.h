#pragma once

#include <QString>

namespace zk {

// What a tree node carries for one note (or one bookmark, see BookmarkStore). Everything between the level
// and the type is carried exactly as read so that a round trip through the tree never alters it; nothing in
// the program interprets these columns beyond writing start values for a new note.
struct NodeRecord {
    QString id;                                           // note id, 18 characters (a bookmark's key: 16)
    QString number = QStringLiteral("00");                // two characters, normally digits
    QString reserved1 = QStringLiteral("00000000");       // 8
    QString reserved2 = QStringLiteral("0000000");        // 7
    QString reserved3 = QStringLiteral("00000000000000"); // 14
    QString reserved4 = QStringLiteral("A0010000");       // 8
    QString notebookId;                                   // 18: the notebook open when the note was made
    QString type = QStringLiteral("01");                  // "01" note, "02" diary entry
    QString caption;

    // The number column as an integer; 0 when it is not a number.
    int numberValue() const;

    bool operator==(const NodeRecord&) const = default;
};

} // namespace zk
