/*
 * Builds the text set-up or print set-up dialog from combo boxes and check boxes, captioning each
 * from the language text with a designed fallback. Callers fill it with setValues and read it back
 * with values(). Margins and line spacing go through the boxes' entries, so a value that is not an
 * entry reads back as -1. Every combo box is watched: eventFilter calls normaliseBox when one
 * loses focus, repairing an empty selection or a bad typed size. showFontSample runs when the font
 * or size text changes and after setValues, so the sample label follows the boxes.
 */
#include "editor/window/PageMarginsDialog.h"

#include "common/LanguageText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zk {

namespace {

// Margin boxes list every whole number from 0 to this. Font sizes above kMaxFontSize are treated
// as no size wherever they are read.
constexpr int kMaxMargin = 150;
constexpr int kMaxFontSize = 1638;

// Fills a new box with from, from+step, and so on up to to inclusive. For 100 to 500 step 10 that
// is 41 entries, and for 0 to 150 step 1 it is 151.
QComboBox* numberBox(QWidget* parent, const char* name, int from, int to, int step) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    for (int value = from; value <= to; value += step) {
        box->addItem(QString::number(value));
    }
    return box;
}

int selectedNumber(const QComboBox* box) {
    // No selection gives -1. Otherwise the entry's text, which numberBox made numeric, is parsed.
    return box->currentIndex() < 0 ? -1 : box->currentText().toInt();
}

} // namespace

PageMarginsDialog::PageMarginsDialog(Mode mode, const QStringList& sizes, const LanguageText* language,
                                     QWidget* parent)
    : QDialog(parent), mode_(mode) {
    setObjectName(QStringLiteral("TFsetTxtMM"));
    // The dialog's components are captioned from the shared component sections, as the walked forms are.
    const auto text = [language](const char* section, const char* key, const char* designed) -> QString {
        const QString found =
            language ? language->text(QLatin1String(section), QLatin1String(key)) : QString();
        return found.isEmpty() ? QString::fromUtf8(designed) : found;
    };
    auto* layout = new QVBoxLayout(this);

    auto* spacingRow = new QHBoxLayout;
    auto* spacingLabel = new QLabel(text("Label", "LLinS->C", "行距"), this);
    spacingLabel->setObjectName(QStringLiteral("LLinS"));
    lineSpacingBox_ = numberBox(this, "ComboBoxLinS", 100, 500, 10);
    auto* percentLabel = new QLabel(QStringLiteral("%"), this);
    percentLabel->setObjectName(QStringLiteral("Label1"));
    spacingRow->addWidget(spacingLabel);
    spacingRow->addWidget(lineSpacingBox_);
    spacingRow->addWidget(percentLabel);
    spacingRow->addStretch();

    auto* marginGrid = new QGridLayout;
    // The four arrays are indexed by side in the order left, right, top, bottom, the same order
    // margin_ and marginBox use.
    const char* const boxNames[] = {"ComboBoxL", "ComboBoxR", "ComboBoxT", "ComboBoxB"};
    const char* const labelNames[] = {"LabelLinLMM", "LabelLinRMM", "LabelLinTMM", "LabelLinBMM"};
    const char* const labelKeys[] = {"LabelLinLMM->C", "LabelLinRMM->C", "LabelLinTMM->C", "LabelLinBMM->C"};
    const char* const designed[] = {"左边距", "右边距", "上边距", "下边距"};
    for (int side = 0; side < 4; ++side) {
        auto* label = new QLabel(text("Label", labelKeys[side], designed[side]), this);
        label->setObjectName(QLatin1String(labelNames[side]));
        margin_[side] = numberBox(this, boxNames[side], 0, kMaxMargin, 1);
        // side / 2 gives the row and (side % 2) * 2 the label's column. Left and right share row
        // 0, top and bottom share row 1, and each label is followed by its box.
        marginGrid->addWidget(label, side / 2, (side % 2) * 2);
        marginGrid->addWidget(margin_[side], side / 2, (side % 2) * 2 + 1);
    }

    fontPanel_ = new QWidget(this);
    fontPanel_->setObjectName(QStringLiteral("PanelFont"));
    auto* fontRow = new QHBoxLayout(fontPanel_);
    fontRow->setContentsMargins(0, 0, 0, 0);
    auto* fontLabel = new QLabel(text("Label", "LLFontSet->C", "字体"), fontPanel_);
    fontLabel->setObjectName(QStringLiteral("LLFontSet"));
    fontBox_ = new QFontComboBox(fontPanel_);
    fontBox_->setObjectName(QStringLiteral("ComboBoxFont"));
    fontSizeBox_ = new QComboBox(fontPanel_);
    fontSizeBox_->setObjectName(QStringLiteral("ComboBoxFontSize"));
    // Editable so any size can be typed; NoInsert keeps typed sizes out of the list of entries.
    fontSizeBox_->setEditable(true);
    fontSizeBox_->setInsertPolicy(QComboBox::NoInsert);
    fontSizeBox_->addItems(sizes);
    fontRow->addWidget(fontLabel);
    fontRow->addWidget(fontBox_, 1);
    fontRow->addWidget(fontSizeBox_);

    fontSample_ = new QLabel(text("Label", "LabelYanShi->C", "字体示例 AaBbCc"), this);
    fontSample_->setObjectName(QStringLiteral("LabelYanShi"));
    fontSample_->setMinimumHeight(48);
    currentBox_ = new QCheckBox(this);
    currentBox_->setObjectName(QStringLiteral("CheckBoxLinSetCrr"));
    currentBox_->setChecked(true);
    setAsDefaultBox_ = new QCheckBox(text("CheckBox", "CheckBoxSetDef->C", "设为默认"), this);
    setAsDefaultBox_->setObjectName(QStringLiteral("CheckBoxSetDef"));
    setAsDefaultBox_->setChecked(true);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(text("BUTTON", "ButtonOK->C", "确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ButtonOK"));
    QPushButton* no = buttons->addButton(text("BUTTON", "ButtonNo->C", "取消"), QDialogButtonBox::RejectRole);
    no->setObjectName(QStringLiteral("ButtonNo"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // Print mode shows only the margins and the two check boxes. The spacing row is still added to
    // the layout, but its widgets are hidden, and hidden widgets take no space in the size hint.
    if (mode == Mode::Print) {
        setWindowTitle(text("CAP", "PrintSetMM", "打印页边距"));
        currentBox_->setText(text("CAP", "PrintBJ", "打印背景图片"));
        // The margin boxes come first, so they lead the tab order too.
        layout->addLayout(marginGrid);
        layout->addLayout(spacingRow);
        for (QWidget* hidden : {static_cast<QWidget*>(spacingLabel), static_cast<QWidget*>(lineSpacingBox_),
                                static_cast<QWidget*>(percentLabel)}) {
            hidden->hide();
        }
        fontPanel_->hide();
        fontSample_->hide();
    } else {
        currentBox_->setText(text("CheckBox", "CheckBoxLinSetCrr->C", "应用到当前笔记"));
        layout->addLayout(spacingRow);
        layout->addLayout(marginGrid);
    }
    layout->addWidget(fontPanel_);
    layout->addWidget(fontSample_);
    layout->addWidget(currentBox_);
    layout->addWidget(setAsDefaultBox_);
    layout->addWidget(buttons);
    // The dialog is fixed at the size of what is visible, so this must come after every hide and
    // addition above.
    setFixedSize(sizeHint());

    for (QComboBox* box : {lineSpacingBox_, margin_[0], margin_[1], margin_[2], margin_[3],
                           static_cast<QComboBox*>(fontBox_), fontSizeBox_}) {
        box->installEventFilter(this);
    }
    connect(fontBox_, &QFontComboBox::currentFontChanged, this, &PageMarginsDialog::showFontSample);
    connect(fontSizeBox_, &QComboBox::currentTextChanged, this, &PageMarginsDialog::showFontSample);
}

void PageMarginsDialog::setValues(const Values& values) {
    const int margins[] = {values.margins.left(), values.margins.right(), values.margins.top(),
                           values.margins.bottom()};
    for (int side = 0; side < 4; ++side) {
        // findText gives -1 for a number that is not an entry, which clears the box's selection. A
        // margin of 7 selects entry 7, but a line spacing of 105 selects nothing, as that list
        // steps by 10.
        margin_[side]->setCurrentIndex(margin_[side]->findText(QString::number(margins[side])));
    }
    lineSpacingBox_->setCurrentIndex(lineSpacingBox_->findText(QString::number(values.lineSpacing)));
    if (!values.font.isEmpty()) {
        fontBox_->setCurrentFont(QFont(values.font));
    }
    // The size goes in as edit text without any check; values() and normaliseBox judge it later.
    fontSizeBox_->setEditText(QString::number(values.fontSize));
    currentBox_->setChecked(values.current);
    // Called directly so the sample is right even when no box signal fires, as when the values
    // match what was already shown.
    showFontSample();
}

PageMarginsDialog::Values PageMarginsDialog::values() const {
    Values values;
    // QMargins takes left, top, right, bottom, while margin_ holds left, right, top, bottom, hence
    // the indices 0, 2, 1, 3.
    values.margins = QMargins(selectedNumber(margin_[0]), selectedNumber(margin_[2]),
                              selectedNumber(margin_[1]), selectedNumber(margin_[3]));
    values.lineSpacing = selectedNumber(lineSpacingBox_);
    values.font = fontBox_->currentIndex() < 0 ? QString() : fontBox_->currentFont().family();
    bool isNumber = false;
    const int size = fontSizeBox_->currentText().trimmed().toInt(&isNumber);
    // A size that is not a number or lies outside 1..kMaxFontSize reads as 10: " 12 " gives 12,
    // while "abc" or "2000" gives 10.
    values.fontSize = isNumber && size > 0 && size <= kMaxFontSize ? size : 10;
    values.current = currentBox_->isChecked();
    values.storeDefault = setAsDefaultBox_->isChecked();
    return values;
}

void PageMarginsDialog::normaliseBox(QComboBox* box) {
    if (box == fontSizeBox_) {
        // A typed size is kept when it is one; only text that is no size falls back to the first entry.
        bool isNumber = false;
        const int size = box->currentText().trimmed().toInt(&isNumber);
        // Nothing changes when the list is empty, as there is no first entry to fall back to.
        if ((!isNumber || size <= 0 || size > kMaxFontSize) && box->count() > 0) {
            box->setCurrentIndex(0);
            box->setEditText(box->itemText(0));
        }
        return;
    }
    if (box->currentIndex() < 0 && box->count() > 0) {
        box->setCurrentIndex(0);
    }
}

void PageMarginsDialog::showFontSample() {
    QFont font = fontBox_->currentFont();
    bool isNumber = false;
    const int size = fontSizeBox_->currentText().trimmed().toInt(&isNumber);
    // An unusable size leaves the chosen font at its own point size rather than changing the
    // sample.
    if (isNumber && size > 0 && size <= kMaxFontSize) {
        font.setPointSize(size);
    }
    fontSample_->setFont(font);
}

bool PageMarginsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (auto* box = qobject_cast<QComboBox*>(watched)) {
            normaliseBox(box);
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zk
