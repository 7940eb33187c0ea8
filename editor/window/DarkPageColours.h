#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTextFormat>
#include <QTextLayout>

class QTextBlock;
class QTextDocument;

namespace zk {

// Marks the layout formats that carry a shifted colour, so that others drawing over the same layout (the
// search marks) keep them and are kept by them.
inline constexpr int kShiftedColourProperty = QTextFormat::UserProperty + 0x100;

// The colours `block` is drawn in on the dark page its document is followed for, as layout formats marked
// with kShiftedColourProperty; none on a light page. The search marks lay theirs over these.
QList<QTextLayout::FormatRange> shiftedColours(const QTextBlock& block);

// Draws a note's text readable on a dark page without changing it: text the writer left black (or without a
// colour) is drawn in the page's own light text colour, other colours too close to what is behind them are
// drawn lighter, a highlight too close to the page is drawn lighter too, and text on a highlight, a shaded
// paragraph or a table cell reads against that. The shifted colours are the layout's own additional formats:
// the document, its undo steps, what is saved, copied and printed keep the stored colours. On a light page
// the stored colours are drawn as they are.
class DarkPageColours : public QObject {
    Q_OBJECT

public:
    explicit DarkPageColours(QObject* parent = nullptr);

    // Whether `document` is drawn for a page of these colours already.
    bool follows(const QTextDocument* document, const QColor& page, const QColor& text) const;
    // Draws `document` for a page of colour `page` whose uncoloured text is `text`. A light page leaves a
    // document alone, so light looks never pay for the shift.
    void follow(QTextDocument* document, const QColor& page, const QColor& text);

private:
    void contentsChanged(int from, int removed, int added);
    // Gives the blocks from `first` to `last` the colours they are drawn in, then has them laid out again
    // once: laying out block by block takes time in the square of a long note's length.
    static void shift(QTextDocument& document, QTextBlock first, const QTextBlock& last);

    QPointer<QTextDocument> document_; // the document drawn shifted, on a dark page only
    QMetaObject::Connection watching_;
};

} // namespace zk
