#pragma once

#include "editor/Body.h"

#include <QStringList>

class QTextDocument;
class QTextTableFormat;

namespace zk {

// Shows a body in a QTextDocument and reads it back without loss. Text runs keep their style number and tag
// in user properties of their formats; runs of hyperlink styles are anchors whose target is the tag; pictures
// are image resources named after their picture key; horizontal lines are blocks with a trailing ruler; page
// breaks are a block's page-break policy; check-points are anchors with their name and tag.
class BodyDocument {
public:
    // Replaces the content of `document` with `body`; undo history is cleared and the document is left
    // unmodified. Pictures come from `pictures` by key: one that is missing or cannot be decoded is shown as
    // a grey box, keeps its place and name, and is reported in the result.
    static QStringList fill(QTextDocument& document, const Body& body, const PictureMap& pictures);

    // The body `document` shows. `sheet` is the sheet it was filled from: text whose format no longer matches
    // its style's gets the style that matches, appended to the sheet when needed, as formatting commands do.
    // `pictures` gives the bytes of known keys and receives the pictures added to the document since (any
    // image resource, which gets its content key). A picture that cannot be read at all is left out and
    // reported in `problems`.
    static Body read(const QTextDocument& document, const StyleSheet& sheet, PictureMap& pictures,
                     QStringList* problems = nullptr);

    // Makes `bytes` a picture resource of `document` and records it in `pictures`. The result is the
    // resource name for a QTextImageFormat, empty when the bytes are no picture.
    static QString addPicture(QTextDocument& document, PictureMap& pictures, const QByteArray& bytes);

    // How a table of the body looks in the document: thin collapsed borders, the column widths of `table`.
    static QTextTableFormat tableFormat(const BodyTable& table);

    // Formats every run and paragraph again from `sheet` by its style number, after the sheet has changed.
    static void restyle(QTextDocument& document, const StyleSheet& sheet);
};

} // namespace zk
