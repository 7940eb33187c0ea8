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

constexpr int kMaxMargin = 150;
constexpr int kMaxFontSize = 1638;

QComboBox* numberBox(QWidget* parent, const char* name, int from, int to, int step) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    for (int value = from; value <= to; value += step) {
        box->addItem(QString::number(value));
    }
    return box;
}

int selectedNumber(const QComboBox* box) {
    return box->currentIndex() < 0 ? -1 : box->currentText().toInt();
}

} // namespace

PageMarginsDialog::PageMarginsDialog(Mode mode, const QStringList& sizes, const LanguageText* language,
                                     QWidget* parent)
    : QDialog(parent), mode_(mode) {
    setObjectName(QStringLiteral("TFsetTxtMM"));
    const auto text = [language](const char* section, const char* key, const char* designed) -> QString {
        const QString found =
            language ? language->text(QLatin1String(section), QLatin1String(key)) : QString();
        return found.isEmpty() ? QString::fromUtf8(designed) : found;
    };
    auto* layout = new QVBoxLayout(this);

    auto* spacingRow = new QHBoxLayout;
    auto* LLinS = new QLabel(text("TFsetTxtMM", "LLinS", "行距"), this);
    LLinS->setObjectName(QStringLiteral("LLinS"));
    ComboBoxLinS_ = numberBox(this, "ComboBoxLinS", 100, 500, 10);
    auto* Label1 = new QLabel(QStringLiteral("%"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    spacingRow->addWidget(LLinS);
    spacingRow->addWidget(ComboBoxLinS_);
    spacingRow->addWidget(Label1);
    spacingRow->addStretch();

    auto* marginGrid = new QGridLayout;
    const char* const boxNames[] = {"ComboBoxL", "ComboBoxR", "ComboBoxT", "ComboBoxB"};
    const char* const labelNames[] = {"LabelLinLMM", "LabelLinRMM", "LabelLinTMM", "LabelLinBMM"};
    const char* const designed[] = {"左边距", "右边距", "上边距", "下边距"};
    for (int side = 0; side < 4; ++side) {
        auto* label = new QLabel(text("TFsetTxtMM", labelNames[side], designed[side]), this);
        label->setObjectName(QLatin1String(labelNames[side]));
        margin_[side] = numberBox(this, boxNames[side], 0, kMaxMargin, 1);
        marginGrid->addWidget(label, side / 2, (side % 2) * 2);
        marginGrid->addWidget(margin_[side], side / 2, (side % 2) * 2 + 1);
    }

    PanelFont_ = new QWidget(this);
    PanelFont_->setObjectName(QStringLiteral("PanelFont"));
    auto* fontRow = new QHBoxLayout(PanelFont_);
    fontRow->setContentsMargins(0, 0, 0, 0);
    auto* LLFontSet = new QLabel(text("TFsetTxtMM", "LLFontSet", "字体"), PanelFont_);
    LLFontSet->setObjectName(QStringLiteral("LLFontSet"));
    ComboBoxFont_ = new QFontComboBox(PanelFont_);
    ComboBoxFont_->setObjectName(QStringLiteral("ComboBoxFont"));
    ComboBoxFontSize_ = new QComboBox(PanelFont_);
    ComboBoxFontSize_->setObjectName(QStringLiteral("ComboBoxFontSize"));
    ComboBoxFontSize_->setEditable(true);
    ComboBoxFontSize_->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxFontSize_->addItems(sizes);
    fontRow->addWidget(LLFontSet);
    fontRow->addWidget(ComboBoxFont_, 1);
    fontRow->addWidget(ComboBoxFontSize_);

    LabelYanShi_ = new QLabel(text("TFsetTxtMM", "LabelYanShi", "字体示例 AaBbCc"), this);
    LabelYanShi_->setObjectName(QStringLiteral("LabelYanShi"));
    LabelYanShi_->setMinimumHeight(48);
    CheckBoxLinSetCrr_ = new QCheckBox(this);
    CheckBoxLinSetCrr_->setObjectName(QStringLiteral("CheckBoxLinSetCrr"));
    CheckBoxLinSetCrr_->setChecked(true);
    CheckBoxSetDef_ = new QCheckBox(text("TFsetTxtMM", "CheckBoxSetDef", "设为默认"), this);
    CheckBoxSetDef_->setObjectName(QStringLiteral("CheckBoxSetDef"));
    CheckBoxSetDef_->setChecked(true);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok =
        buttons->addButton(text("TFsetTxtMM", "ButtonOK", "确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("ButtonOK"));
    QPushButton* no =
        buttons->addButton(text("TFsetTxtMM", "ButtonNo", "取消"), QDialogButtonBox::RejectRole);
    no->setObjectName(QStringLiteral("ButtonNo"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    if (mode == Mode::Print) {
        setWindowTitle(text("CAP", "PrintSetMM", "打印页边距"));
        CheckBoxLinSetCrr_->setText(text("CAP", "PrintBJ", "打印背景图片"));
        // The margin boxes come first, so they lead the tab order too.
        layout->addLayout(marginGrid);
        layout->addLayout(spacingRow);
        for (QWidget* hidden : {static_cast<QWidget*>(LLinS), static_cast<QWidget*>(ComboBoxLinS_),
                                static_cast<QWidget*>(Label1)}) {
            hidden->hide();
        }
        PanelFont_->hide();
        LabelYanShi_->hide();
    } else {
        CheckBoxLinSetCrr_->setText(text("TFsetTxtMM", "CheckBoxLinSetCrr", "应用到当前笔记"));
        layout->addLayout(spacingRow);
        layout->addLayout(marginGrid);
    }
    layout->addWidget(PanelFont_);
    layout->addWidget(LabelYanShi_);
    layout->addWidget(CheckBoxLinSetCrr_);
    layout->addWidget(CheckBoxSetDef_);
    layout->addWidget(buttons);
    setFixedSize(sizeHint());

    for (QComboBox* box : {ComboBoxLinS_, margin_[0], margin_[1], margin_[2], margin_[3],
                           static_cast<QComboBox*>(ComboBoxFont_), ComboBoxFontSize_}) {
        box->installEventFilter(this);
    }
    connect(ComboBoxFont_, &QFontComboBox::currentFontChanged, this, &PageMarginsDialog::ComboBoxFontChange);
    connect(ComboBoxFontSize_, &QComboBox::currentTextChanged, this, &PageMarginsDialog::ComboBoxFontChange);
}

void PageMarginsDialog::setValues(const Values& values) {
    const int margins[] = {values.margins.left(), values.margins.right(), values.margins.top(),
                           values.margins.bottom()};
    for (int side = 0; side < 4; ++side) {
        margin_[side]->setCurrentIndex(margin_[side]->findText(QString::number(margins[side])));
    }
    ComboBoxLinS_->setCurrentIndex(ComboBoxLinS_->findText(QString::number(values.lineSpacing)));
    if (!values.font.isEmpty()) {
        ComboBoxFont_->setCurrentFont(QFont(values.font));
    }
    ComboBoxFontSize_->setEditText(QString::number(values.fontSize));
    CheckBoxLinSetCrr_->setChecked(values.current);
    ComboBoxFontChange();
}

PageMarginsDialog::Values PageMarginsDialog::values() const {
    Values values;
    values.margins = QMargins(selectedNumber(margin_[0]), selectedNumber(margin_[2]),
                              selectedNumber(margin_[1]), selectedNumber(margin_[3]));
    values.lineSpacing = selectedNumber(ComboBoxLinS_);
    values.font = ComboBoxFont_->currentIndex() < 0 ? QString() : ComboBoxFont_->currentFont().family();
    bool isNumber = false;
    const int size = ComboBoxFontSize_->currentText().trimmed().toInt(&isNumber);
    values.fontSize = isNumber && size > 0 && size <= kMaxFontSize ? size : 10;
    values.current = CheckBoxLinSetCrr_->isChecked();
    values.storeDefault = CheckBoxSetDef_->isChecked();
    return values;
}

void PageMarginsDialog::ComboBoxLinSExit(QComboBox* box) {
    if (box == ComboBoxFontSize_) {
        // A typed size is kept when it is one; only text that is no size falls back to the first entry.
        bool isNumber = false;
        const int size = box->currentText().trimmed().toInt(&isNumber);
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

void PageMarginsDialog::ComboBoxFontChange() {
    QFont font = ComboBoxFont_->currentFont();
    bool isNumber = false;
    const int size = ComboBoxFontSize_->currentText().trimmed().toInt(&isNumber);
    if (isNumber && size > 0 && size <= kMaxFontSize) {
        font.setPointSize(size);
    }
    LabelYanShi_->setFont(font);
}

bool PageMarginsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (auto* box = qobject_cast<QComboBox*>(watched)) {
            ComboBoxLinSExit(box);
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zk
