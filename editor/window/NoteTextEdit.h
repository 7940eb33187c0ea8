#pragma once

#include "editor/Body.h"
#include "editor/StyleSheet.h"

#include <QTextEdit>
#include <optional>

class QMimeData;

namespace zk {

class DarkPageColours;
class LanguageText;

// The rich-text editor of an editor window. It keeps the style sheet and the pictures of the body it shows,
// which saving hands back to the note file. Its own paste (Ctrl+V, dropping) takes the richest format on the
// clipboard, except that a bitmap always becomes a JPEG picture and dropped picture, text and rich-text files
// become their content. It draws the check-points and page breaks of the body, which the text does not show,
// and on a dark page draws the stored colours shifted to read there (what is saved keeps them).
class NoteTextEdit : public QTextEdit {
    Q_OBJECT

public:
    explicit NoteTextEdit(QWidget* parent = nullptr);

    StyleSheet& styles() { return styles_; }
    const StyleSheet& styles() const { return styles_; }
    PictureMap& pictures() { return pictures_; }
    // The byte size of the body as last loaded; 0 for a note without a body.
    qint64 loadedSize() const { return loadedSize_; }
    void setLoadedSize(qint64 size) { loadedSize_ = size; }
    // The language of the notices about pastes and drops; Simplified Chinese without one.
    void setLanguage(const LanguageText* language) { language_ = language; }
    // Replaces the style sheet and the pictures of the body now shown.
    void setBody(StyleSheet styles, PictureMap pictures);

    // The paste of the Paste command: a bitmap as a picture, HTML as its text and paragraphs in the style at
    // the caret, anything else as the editor's own paste. Does nothing when read-only.
    void pasteWithoutFormatting();
    // The clipboard's text at the caret in the style at the caret. Does nothing when read-only.
    void pasteAsPlainText();
    // Inserts `image` at the caret as a JPEG picture; false when it could not be encoded.
    bool insertPastedImage(const QImage& image);

    // The format typed text takes at the caret: the text style there, without the look of an object.
    QTextCharFormat typingFormat();

Q_SIGNALS:
    // A paste was refused or changed (too long, picture scaled down); the text says what happened.
    void pasteNotice(const QString& message);
    // A link was clicked (with Ctrl while the editor is writable); `target` is the link text's tag.
    void linkActivated(const QString& target);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    // Adds the selected pictures' bytes, as the copied HTML names them only by resource, which another
    // document (another note) does not have; and the selection as rich text, which word processors take.
    QMimeData* createMimeDataFromSelection() const override;
    // Ctrl+Insert is left to the main window's command that inserts an emoticon.
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void takeCarriedPictures(const QMimeData& source);
    void insertDroppedFiles(const QStringList& files);
    bool textFits(const QString& text);
    // Moves list items between levels for Tab and Shift+Tab; false when the key is not taken for that.
    bool shiftsListLevel(const QKeyEvent& key);
    // Moves the caret between table cells for Tab and Shift+Tab; false when the caret is in no table.
    bool movesBetweenCells(const QKeyEvent& key);
    void insertParagraphsOf(const QString& html);
    // The pointing hand over a link that a click would follow, the text cursor everywhere else.
    void showLinkCursor(bool controlHeld);
    // The colour behind the text: the page's, or the mean of the background picture over it.
    QColor pageColour();
    void followPageColours();

    StyleSheet styles_ = StyleSheet::standardSheet();
    PictureMap pictures_;
    qint64 loadedSize_ = 0;
    const LanguageText* language_ = nullptr;
    QString pressedLink_;
    std::optional<QPoint> hover_; // the pointer in the viewport, while it is there
    DarkPageColours* pageColours_ = nullptr;
    qint64 pictureKey_ = 0; // the background picture whose mean colour is kept
    QColor pictureColour_;
};

} // namespace zk
