#pragma once

#include <QColor>
#include <QSyntaxHighlighter>

namespace zk {

// Draws a note's text readable on a dark page without changing it: text the writer left black (or without a
// colour) is drawn in the page's own light text colour, other colours too close to what is behind them are
// drawn lighter, and text on a highlight, a shaded paragraph or a table cell reads against that. The shifted
// colours live in the layout only, as a highlighter's do: the document, its undo steps, what is saved,
// copied and printed keep the stored colours. On a light page it draws nothing over the stored colours.
class DarkPageColours : public QSyntaxHighlighter {
    Q_OBJECT

public:
    explicit DarkPageColours(QObject* parent = nullptr);

    // Whether `document` is drawn for a page of these colours already.
    bool follows(const QTextDocument* document, const QColor& page, const QColor& text) const;
    // Draws `document` for a page of colour `page` whose uncoloured text is `text`. A light page leaves a
    // document not yet followed alone, so light looks never pay for the shift.
    void follow(QTextDocument* document, const QColor& page, const QColor& text);

protected:
    void highlightBlock(const QString& text) override;

private:
    QColor behindBlock(const QTextBlock& block) const;

    QColor page_;
    QColor text_;
    bool dark_ = false;
};

} // namespace zk
