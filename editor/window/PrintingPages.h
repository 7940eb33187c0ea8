#pragma once

#include <QColor>
#include <QList>
#include <QMarginsF>
#include <QPixmap>
#include <memory>

class QPainter;
class QPrinter;
class QTextDocument;

namespace zk {

// How a note is put on paper: page margins in millimetres and whether the note's background picture is drawn
// behind the text, tiled and moving with the text from page to page.
struct PrintOptions {
    QMarginsF margins{10, 10, 10, 10};
    bool background = true;
};

// A note body laid out in pages for one printer. The body is copied when the pages are formatted, so the
// editor can go on changing while a preview shows them.
class PrintingPages {
public:
    explicit PrintingPages(const QTextDocument& source);
    ~PrintingPages();

    PrintOptions& options() { return options_; }
    const PrintOptions& options() const { return options_; }
    // The picture drawn behind the text when the options ask for it; by default the editor's own.
    void setBackground(const QPixmap& picture) { background_ = picture; }

    // Lays the body out on the paper of `printer` and gives the number of pages: 0 for an empty body, which
    // has nothing to print.
    int format(QPrinter& printer);
    int pageCount() const { return pageCount_; }
    // Draws the formatted pages on `printer`, formatting them first when they were formatted for another
    // printer. False when there is no page or the printer could not be started (its output file could not
    // be written, for one).
    bool print(QPrinter& printer);

private:
    // A line paragraph of the laid out body, drawn by the pages rather than the layout.
    struct Line {
        int block = 0;
        int width = 1; // screen pixels
        QColor color;
    };

    void drawPage(QPainter& painter, int page) const;
    void takeLines();
    void drawLines(QPainter& painter) const;

    const QTextDocument& source_;
    PrintOptions options_;
    QPixmap background_;
    std::unique_ptr<QTextDocument> laidOut_;
    const QPrinter* formattedFor_ = nullptr;
    QMarginsF marginPixels_;
    QSizeF pageSize_;
    double pictureScale_ = 1;
    int pageCount_ = 0;
    QList<Line> lines_;
};

} // namespace zk
