#include "editor/window/PrintingPages.h"

#include "editor/TextFormats.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>

namespace zk {

namespace {

constexpr double kMillimetresPerInch = 25.4;
// The resolution the editor draws its background pictures at.
constexpr double kScreenDpi = 96;

QPixmap backgroundOf(const QTextDocument& document) {
    const QBrush brush = document.rootFrame()->frameFormat().background();
    return brush.style() == Qt::TexturePattern ? brush.texture() : QPixmap();
}

} // namespace

PrintingPages::PrintingPages(const QTextDocument& source)
    : source_(source), background_(backgroundOf(source)) {}

PrintingPages::~PrintingPages() = default;

int PrintingPages::format(QPrinter& printer) {
    laidOut_.reset();
    formattedFor_ = &printer;
    pageCount_ = 0;
    if (source_.isEmpty()) {
        return 0;
    }
    // The margins are the user's, measured from the paper's edge, not added to the printer's own.
    printer.setFullPage(true);
    const double dpi = printer.resolution();
    const QMarginsF& mm = options_.margins;
    marginPixels_ = QMarginsF(mm.left(), mm.top(), mm.right(), mm.bottom()) * (dpi / kMillimetresPerInch);
    pageSize_ = printer.pageLayout().fullRectPixels(printer.resolution()).size();
    pictureScale_ = dpi / kScreenDpi;

    laidOut_.reset(source_.clone());
    laidOut_->documentLayout()->setPaintDevice(&printer);
    // The root frame's margins repeat on every page, which is what the page margins are.
    QTextFrameFormat frame = laidOut_->rootFrame()->frameFormat();
    frame.setBackground(Qt::NoBrush);
    frame.setBorder(0);
    frame.setPadding(0);
    // The layout scales frame lengths from screen pixels to the printer's own.
    const QMarginsF screen = mm * (kScreenDpi / kMillimetresPerInch);
    frame.setLeftMargin(screen.left());
    frame.setRightMargin(screen.right());
    frame.setTopMargin(screen.top());
    frame.setBottomMargin(screen.bottom());
    laidOut_->rootFrame()->setFrameFormat(frame);
    takeLines();
    laidOut_->setPageSize(pageSize_);
    pageCount_ = laidOut_->pageCount();
    return pageCount_;
}

void PrintingPages::takeLines() {
    // The layout draws a line paragraph as a hairline in a grey of the palette, one printer dot wide: next
    // to nothing on paper. The pages draw such lines themselves, in their own width and colour.
    lines_.clear();
    for (QTextBlock block = laidOut_->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat format = block.blockFormat();
        if (!format.hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
            continue;
        }
        const QVariant color = format.property(BodyProperty::LineColor);
        lines_.append({block.blockNumber(), qMax(1, format.intProperty(BodyProperty::LineWidth)),
                       color.canConvert<QColor>() && color.value<QColor>().isValid() ? color.value<QColor>()
                                                                                     : QColor(Qt::black)});
        format.clearProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
        QTextCursor(block).setBlockFormat(format);
    }
}

void PrintingPages::drawLines(QPainter& painter) const {
    QAbstractTextDocumentLayout* layout = laidOut_->documentLayout();
    for (const Line& line : lines_) {
        const QTextBlock block = laidOut_->findBlockByNumber(line.block);
        const QRectF area = layout->blockBoundingRect(block);
        // Alone on its paragraph the line runs through the middle, as the editor shows it.
        const double y = block.length() <= 1 ? area.center().y() : area.bottom();
        QPen pen(line.color);
        // Widths are screen pixels, like the pictures'.
        pen.setWidthF(line.width * pictureScale_);
        painter.setPen(pen);
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    }
}

bool PrintingPages::print(QPrinter& printer) {
    if (formattedFor_ != &printer || !laidOut_) {
        format(printer);
    }
    if (pageCount_ < 1) {
        return false;
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        return false;
    }
    for (int page = 0; page < pageCount_; ++page) {
        if (page > 0 && !printer.newPage()) {
            return false;
        }
        drawPage(painter, page);
    }
    return painter.end();
}

void PrintingPages::drawPage(QPainter& painter, int page) const {
    const QRectF paper(QPointF(0, 0), pageSize_);
    const QRectF content = paper - marginPixels_;
    const double scrolled = page * pageSize_.height();
    painter.save();
    if (options_.background && !background_.isNull()) {
        QBrush tiles(background_);
        QTransform scale;
        scale.scale(pictureScale_, pictureScale_);
        tiles.setTransform(scale);
        // The tiles belong to the text: the next page goes on where this one's picture left off.
        painter.setBrushOrigin(QPointF(0, -scrolled));
        painter.fillRect(content, tiles);
    }
    painter.translate(0, -scrolled);
    QAbstractTextDocumentLayout::PaintContext context;
    // Paper is white under any look: text without a colour of its own prints black, not in the light text
    // colour of a dark look's palette.
    context.palette.setColor(QPalette::Text, Qt::black);
    context.clip = QRectF(0, scrolled, pageSize_.width(), pageSize_.height());
    painter.setClipRect(context.clip);
    laidOut_->documentLayout()->draw(&painter, context);
    drawLines(painter);
    painter.restore();
}

} // namespace zk
