#pragma once

#include <QDialog>
#include <QMargins>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QWidget;

namespace zk {

class LanguageText;

// The set-up dialog in its two uses: text set-up (editor margins in pixels, line spacing, font and size) and
// print set-up (page margins in millimetres, print the background picture).
class PageMarginsDialog : public QDialog {
    Q_OBJECT

public:
    enum class Mode { Text, Print };

    // What the boxes hold. A box without a selected entry gives -1 (a margin, the line spacing) or the
    // empty text (the font).
    struct Values {
        QMargins margins;
        int lineSpacing = -1;
        QString font;
        int fontSize = 10;
        bool current = true; // text set-up: apply to the note; print set-up: print the background picture
        bool storeDefault = true;
    };

    // `sizes` are the entries of the main window's size box. `language` may be missing.
    PageMarginsDialog(Mode mode, const QStringList& sizes, const LanguageText* language,
                      QWidget* parent = nullptr);

    Mode mode() const { return mode_; }
    // Selects the entries of `values`; a value that is not an entry leaves its box without a selection.
    void setValues(const Values& values);
    Values values() const;

    QComboBox* marginBox(int side) const { return margin_[side]; } // left, right, top, bottom
    QComboBox* lineSpacingBox() const { return lineSpacingBox_; }
    QFontComboBox* fontBox() const { return fontBox_; }
    QComboBox* fontSizeBox() const { return fontSizeBox_; }
    QCheckBox* currentBox() const { return currentBox_; }
    QCheckBox* defaultBox() const { return setAsDefaultBox_; }
    QLabel* sample() const { return fontSample_; }

    // Leaving a box: a fixed list without a selection selects its first entry; a size that is not a number
    // becomes the first size.
    void normaliseBox(QComboBox* box);
    void showFontSample();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Mode mode_;
    QComboBox* lineSpacingBox_ = nullptr;
    QComboBox* margin_[4] = {};
    QWidget* fontPanel_ = nullptr;
    QFontComboBox* fontBox_ = nullptr;
    QComboBox* fontSizeBox_ = nullptr;
    QCheckBox* currentBox_ = nullptr;
    QCheckBox* setAsDefaultBox_ = nullptr;
    QLabel* fontSample_ = nullptr;
};

} // namespace zk
