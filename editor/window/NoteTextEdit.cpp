#include "editor/window/NoteTextEdit.h"

#include "common/MessageText.h"
#include "editor/BodyDocument.h"
#include "editor/PictureKeys.h"
#include "editor/TextFormats.h"
#include "editor/rtf/RtfWriter.h"
#include "editor/window/DarkPageColours.h"
#include "editor/window/DroppedFiles.h"
#include "editor/window/EditorMarks.h"
#include "editor/window/ListEdits.h"
#include "editor/window/PasteLimits.h"
#include "editor/window/PastedHtml.h"
#include "editor/window/StyleConversion.h"
#include "editor/window/TableEdits.h"

#include <QApplication>
#include <QClipboard>
#include <QDataStream>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextTable>
#include <memory>
#include <utility>

namespace zk {

namespace {

const QString kPictureFormat = QStringLiteral("application/x-zelkor-note-pictures");
// Word processors look for rich text under either name.
const QStringList kRichTextFormats{QStringLiteral("text/rtf"), QStringLiteral("text/richtext")};

bool isEmoticonKey(const QKeyEvent& key) {
    return key.key() == Qt::Key_Insert && key.modifiers() == Qt::ControlModifier;
}

} // namespace

NoteTextEdit::NoteTextEdit(QWidget* parent) : QTextEdit(parent) {
    setObjectName(QStringLiteral("TxtEdit"));
    setAcceptRichText(true);
    setTextInteractionFlags(Qt::TextEditorInteraction | Qt::LinksAccessibleByMouse);
    // Hovering without a button pressed must reach mouseMoveEvent, for the cursor over links.
    viewport()->setMouseTracking(true);
    pageColours_ = new DarkPageColours(this);
    // Handing the editor another document moves the caret into it: the new document is drawn for the page
    // before it is first painted.
    connect(this, &QTextEdit::cursorPositionChanged, this, &NoteTextEdit::followPageColours);
}

// A plain click in a writable editor places the caret, as in any editor; Ctrl makes it follow the link.
void NoteTextEdit::mousePressEvent(QMouseEvent* event) {
    const bool follows = isReadOnly() || (event->modifiers() & Qt::ControlModifier);
    // A link's address is its tag: both are set together whenever text becomes a link.
    pressedLink_ =
        follows && event->button() == Qt::LeftButton ? anchorAt(event->position().toPoint()) : QString();
    QTextEdit::mousePressEvent(event);
}

void NoteTextEdit::mouseReleaseEvent(QMouseEvent* event) {
    QTextEdit::mouseReleaseEvent(event);
    const QString target = std::exchange(pressedLink_, QString());
    // A press on a link that ends elsewhere was a selection, not a click.
    if (!target.isEmpty() && event->button() == Qt::LeftButton &&
        anchorAt(event->position().toPoint()) == target) {
        Q_EMIT linkActivated(target);
    }
}

void NoteTextEdit::mouseMoveEvent(QMouseEvent* event) {
    QTextEdit::mouseMoveEvent(event);
    hover_ = event->position().toPoint();
    showLinkCursor(event->modifiers().testFlag(Qt::ControlModifier));
}

// Ctrl pressed or released over a link changes what a click would do, so the cursor follows at once, without
// waiting for the mouse to move.
void NoteTextEdit::keyPressEvent(QKeyEvent* event) {
    if (!isReadOnly() && (shiftsListLevel(*event) || movesBetweenCells(*event))) {
        return;
    }
    QTextEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Control) {
        showLinkCursor(true);
    }
}

void NoteTextEdit::keyReleaseEvent(QKeyEvent* event) {
    QTextEdit::keyReleaseEvent(event);
    if (event->key() == Qt::Key_Control) {
        showLinkCursor(false);
    }
}

// Tab at the start of a list item (or over a selection) makes it deeper, Shift+Tab anywhere in one makes it
// shallower; elsewhere, and in the middle of an item's text, Tab types a tab as in any editor.
bool NoteTextEdit::shiftsListLevel(const QKeyEvent& key) {
    const QTextCursor cursor = textCursor();
    if (key.key() == Qt::Key_Backtab) {
        return shiftListLevel(cursor, styles_, -1);
    }
    if (key.key() == Qt::Key_Tab && key.modifiers() == Qt::NoModifier &&
        (cursor.hasSelection() || cursor.atBlockStart())) {
        return shiftListLevel(cursor, styles_, 1);
    }
    return false;
}

// In a table Tab goes to the next cell and Shift+Tab to the previous one, row by row; Tab in the last cell
// adds a row to go on typing in, as word processors do.
bool NoteTextEdit::movesBetweenCells(const QKeyEvent& key) {
    const bool forward = key.key() == Qt::Key_Tab && key.modifiers() == Qt::NoModifier;
    QTextCursor cursor = textCursor();
    QTextTable* table = cursor.currentTable();
    if (!table || (!forward && key.key() != Qt::Key_Backtab)) {
        return false;
    }
    const QTextTableCell cell = table->cellAt(cursor);
    const int columns = table->columns();
    const int index = cell.row() * columns + cell.column() + (forward ? cell.columnSpan() : -1);
    if (index < 0) {
        return true;
    }
    if (index >= table->rows() * columns) {
        addTableRow(cursor);
    }
    setTextCursor(table->cellAt(index / columns, index % columns).lastCursorPosition());
    return true;
}

bool NoteTextEdit::event(QEvent* event) {
    // The text box would claim Ctrl+Insert as Copy before the shortcut is looked at; left unclaimed, the key
    // reaches the command bound to it.
    if (event->type() == QEvent::ShortcutOverride && isEmoticonKey(*static_cast<QKeyEvent*>(event))) {
        event->ignore();
        return true;
    }
    return QTextEdit::event(event);
}

void NoteTextEdit::paintEvent(QPaintEvent* event) {
    // A background picture put behind the page changes what the text must read on; the layout is not
    // changed while it is being drawn, so the next paint shows the shift.
    if (!pageColours_->follows(document(), pageColour(), palette().color(QPalette::Text))) {
        QMetaObject::invokeMethod(this, &NoteTextEdit::followPageColours, Qt::QueuedConnection);
    }
    QTextEdit::paintEvent(event);
    QPainter painter(viewport());
    const QPointF scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
    painter.translate(-scrolled);
    const QRectF visible(scrolled, QSizeF(viewport()->size()));
    drawEditorMarks(painter, *document(), visible, qMax<qreal>(document()->size().width(), visible.right()));
}

bool NoteTextEdit::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Leave) {
        hover_.reset();
    }
    return QTextEdit::viewportEvent(event);
}

void NoteTextEdit::changeEvent(QEvent* event) {
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::ReadOnlyChange) {
        showLinkCursor(QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier));
    }
    // A look's style sheet arrives as a palette change.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        followPageColours();
    }
}

QColor NoteTextEdit::pageColour() {
    const QBrush behind = document()->rootFrame()->frameFormat().background();
    if (behind.style() == Qt::TexturePattern && !behind.texture().isNull()) {
        const QPixmap picture = behind.texture();
        if (picture.cacheKey() != pictureKey_) {
            pictureKey_ = picture.cacheKey();
            pictureColour_ = picture.toImage()
                                 .scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                 .pixelColor(0, 0);
        }
        return pictureColour_;
    }
    if (behind.style() == Qt::SolidPattern) {
        return behind.color();
    }
    return viewport()->palette().color(viewport()->backgroundRole());
}

void NoteTextEdit::followPageColours() {
    pageColours_->follow(document(), pageColour(), palette().color(QPalette::Text));
}

void NoteTextEdit::showLinkCursor(bool controlHeld) {
    const bool follows = isReadOnly() || controlHeld;
    const bool onLink = hover_ && !anchorAt(*hover_).isEmpty();
    viewport()->setCursor(follows && onLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

void NoteTextEdit::setBody(StyleSheet styles, PictureMap pictures) {
    styles_ = std::move(styles);
    pictures_ = std::move(pictures);
}

QTextCharFormat NoteTextEdit::typingFormat() {
    return charFormatOf(styles_, textStyleNumber(textCursor().charFormat(), styles_));
}

bool NoteTextEdit::textFits(const QString& text) {
    if (text.size() <= kMaxPastedCharacters) {
        return true;
    }
    const QLocale grouped(QLocale::English, QLocale::UnitedStates);
    Q_EMIT pasteNotice(
        messageText(language_, "PasteTooLong",
                    QStringLiteral("剪贴板上有 %1 个字符；一次最多能粘贴 %2 个，所以没有粘贴。"))
            .arg(grouped.toString(text.size()), grouped.toString(kMaxPastedCharacters)));
    return false;
}

bool NoteTextEdit::insertPastedImage(const QImage& image) {
    const PastedPicture picture = jpegOfPastedImage(image);
    const QString name =
        picture.jpeg.isEmpty() ? QString() : BodyDocument::addPicture(*document(), pictures_, picture.jpeg);
    if (name.isEmpty()) {
        Q_EMIT pasteNotice(messageText(language_, "PastePicErr", QStringLiteral("剪贴板上的图片无法粘贴。")));
        return false;
    }
    QTextImageFormat format = typingFormat().toImageFormat();
    format.setObjectType(QTextFormat::ImageObject);
    format.setName(name);
    format.setVerticalAlignment(QTextCharFormat::AlignBaseline);
    // A screen capture is wider than the page: it is shown at the page's width, its pixels kept whole.
    const int page =
        qRound(document()->textWidth() > 0 ? document()->textWidth() - 2 * document()->documentMargin()
                                           : viewport()->width() - 2 * document()->documentMargin());
    if (page > 0 && picture.size.width() > page) {
        format.setWidth(page);
        format.setHeight(qRound(double(picture.size.height()) * page / picture.size.width()));
    }
    textCursor().insertImage(format);
    if (picture.scaled) {
        Q_EMIT pasteNotice(messageText(language_, "PastePicScaled",
                                       QStringLiteral("%1 × %2 像素的图片已缩小为 %3 × %4 像素。"))
                               .arg(picture.originalSize.width())
                               .arg(picture.originalSize.height())
                               .arg(picture.size.width())
                               .arg(picture.size.height()));
    }
    return true;
}

bool NoteTextEdit::canInsertFromMimeData(const QMimeData* source) const {
    return !filesTakenFrom(*source).isEmpty() || source->hasImage() ||
           QTextEdit::canInsertFromMimeData(source) || pastedHtml(*source).has_value();
}

void NoteTextEdit::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly()) {
        return;
    }
    if (const QStringList files = filesTakenFrom(*source); !files.isEmpty()) {
        insertDroppedFiles(files);
        return;
    }
    if (source->hasImage()) {
        insertPastedImage(qvariant_cast<QImage>(source->imageData()));
        return;
    }
    const std::optional<QString> html = pastedHtml(*source);
    if ((html && !textFits(*html)) || (source->hasText() && !textFits(source->text()))) {
        return;
    }
    takeCarriedPictures(*source);
    if (html && *html != source->html()) {
        QMimeData fragment;
        fragment.setHtml(*html);
        QTextEdit::insertFromMimeData(&fragment);
        return;
    }
    QTextEdit::insertFromMimeData(source);
}

void NoteTextEdit::insertDroppedFiles(const QStringList& files) {
    QStringList problems;
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    for (const QString& file : files) {
        const Result<QStringList> inserted = insertDroppedFile(*this, file);
        if (!inserted) {
            qWarning("%s", qPrintable(inserted.error().text()));
            problems.append(messageText(language_, "DropErr", QStringLiteral("无法插入：%1")).arg(file));
        } else if (!inserted->isEmpty()) {
            problems.append(messageText(language_, "DropPart", QStringLiteral("%1 插入时缺少：%2"))
                                .arg(file, inserted->join(QStringLiteral("; "))));
        }
    }
    cursor.endEditBlock();
    if (!problems.isEmpty()) {
        Q_EMIT pasteNotice(problems.join(QLatin1Char('\n')));
    }
}

QMimeData* NoteTextEdit::createMimeDataFromSelection() const {
    // The text box's own data lists only the formats it makes itself, which would hide the ones added here.
    const std::unique_ptr<QMimeData> own(QTextEdit::createMimeDataFromSelection());
    auto* data = new QMimeData;
    for (const QString& format : own->formats()) {
        data->setData(format, own->data(format));
    }
    const QTextCursor cursor = textCursor();
    QTextDocument selection;
    QTextCursor(&selection).insertFragment(cursor.selection());
    const QByteArray rtf = RtfWriter::write(selection, pictures_);
    for (const QString& format : kRichTextFormats) {
        data->setData(format, rtf);
    }
    PictureMap selected;
    for (QTextBlock block = document()->findBlock(cursor.selectionStart());
         block.isValid() && block.position() < cursor.selectionEnd(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() + fragment.length() <= cursor.selectionStart() ||
                fragment.position() >= cursor.selectionEnd() || !fragment.charFormat().isImageFormat()) {
                continue;
            }
            const QString key = pictureKeyOfResource(fragment.charFormat().toImageFormat().name());
            if (pictures_.contains(key)) {
                selected.insert(key, pictures_.value(key));
            }
        }
    }
    if (!selected.isEmpty()) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << selected;
        data->setData(kPictureFormat, bytes);
    }
    return data;
}

void NoteTextEdit::takeCarriedPictures(const QMimeData& source) {
    if (!source.hasFormat(kPictureFormat)) {
        return;
    }
    QDataStream in(source.data(kPictureFormat));
    PictureMap carried;
    in >> carried;
    for (auto it = carried.constBegin(); it != carried.constEnd(); ++it) {
        // Each picture is taken by its content, so a key that does not match its bytes names nothing here.
        if (isPictureKey(it.key()) && !pictures_.contains(it.key())) {
            BodyDocument::addPicture(*document(), pictures_, it.value());
        }
    }
}

void NoteTextEdit::pasteWithoutFormatting() {
    const QMimeData* source = QApplication::clipboard()->mimeData();
    if (isReadOnly() || !source) {
        return;
    }
    const std::optional<QString> html = source->hasImage() ? std::nullopt : pastedHtml(*source);
    if (!html) {
        insertFromMimeData(source);
        return;
    }
    if (textFits(*html)) {
        insertParagraphsOf(*html);
    }
}

void NoteTextEdit::pasteAsPlainText() {
    const QString text = QApplication::clipboard()->text();
    if (isReadOnly() || text.isEmpty() || !textFits(text)) {
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.insertText(text, typingFormat());
    setTextCursor(cursor);
}

void NoteTextEdit::insertParagraphsOf(const QString& html) {
    // Parsed only, never laid out, so pictures the HTML names are not fetched.
    QTextDocument parsed;
    parsed.setHtml(html);
    const QTextCharFormat chars = typingFormat();
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    QTextBlockFormat paragraph = cursor.blockFormat();
    paragraph.clearProperty(QTextFormat::BlockTrailingHorizontalRulerWidth);
    paragraph.clearProperty(QTextFormat::PageBreakPolicy);
    for (QTextBlock block = parsed.begin(); block.isValid(); block = block.next()) {
        if (block != parsed.begin()) {
            cursor.insertBlock(paragraph, chars);
        }
        QString text = block.text();
        text.remove(QChar::ObjectReplacementCharacter);
        cursor.insertText(text, chars);
    }
    cursor.endEditBlock();
    setTextCursor(cursor);
}

} // namespace zk
