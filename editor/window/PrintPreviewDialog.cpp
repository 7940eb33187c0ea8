#include "editor/window/PrintPreviewDialog.h"

#include "common/LanguageText.h"
#include "editor/window/PrintingPages.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace zk {

namespace {

constexpr int kMinZoom = 10;
constexpr int kMaxZoom = 500;

QPushButton* addButton(QHBoxLayout* row, QWidget* parent, const char* name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFocusPolicy(Qt::TabFocus);
    row->addWidget(button);
    return button;
}

} // namespace

PrintPreviewDialog::PrintPreviewDialog(PrintingPages& pages, QAction* print, QAction* pageSetup,
                                       const LanguageText* language, QWidget* parent)
    : QDialog(parent), pages_(pages) {
    setObjectName(QStringLiteral("TfrmPreview"));
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    const auto text = [language](const char* key, const char* designed) -> QString {
        const QString found =
            language ? language->text(QStringLiteral("CAP"), QLatin1String(key)) : QString();
        return found.isEmpty() ? QString::fromUtf8(designed) : found;
    };

    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    cmb_ = new QComboBox(this);
    cmb_->setObjectName(QStringLiteral("cmb"));
    cmb_->setEditable(true);
    cmb_->setMaxVisibleItems(20);
    cmb_->setInsertPolicy(QComboBox::NoInsert);
    cmb_->addItems({QStringLiteral("500%"), QStringLiteral("200%"), QStringLiteral("150%"),
                    QStringLiteral("100%"), QStringLiteral("75%"), QStringLiteral("50%"),
                    QStringLiteral("25%"), QStringLiteral("10%"), text("PageWidth", "页宽"),
                    text("FullPage", "整页")});
    row->addWidget(cmb_);
    ButtonFirst_ = addButton(row, this, "ButtonFirst", text("ButtonFirst", "首页"));
    ButtonPrevious_ = addButton(row, this, "ButtonPrevious", text("ButtonPrevious", "上页"));
    Label1_ = new QLabel(this);
    Label1_->setObjectName(QStringLiteral("Label1"));
    Label1_->setAlignment(Qt::AlignCenter);
    Label1_->setMinimumWidth(80);
    row->addWidget(Label1_);
    ButtonNext_ = addButton(row, this, "ButtonNext", text("ButtonNext", "下页"));
    ButtonLast_ = addButton(row, this, "ButtonLast", text("ButtonLast", "末页"));
    row->addStretch();
    QPushButton* ButtonP = addButton(row, this, "ButtonP", print ? print->text() : QStringLiteral("打印"));
    QPushButton* ButtonSetMM = addButton(row, this, "ButtonSetMM", text("PrintSetMM", "打印页边距"));
    QPushButton* ButtonClose = addButton(row, this, "ButtonClose", text("Close", "关闭"));

    rvpp_ = new QPrintPreviewWidget(&printer_, this);
    rvpp_->setObjectName(QStringLiteral("rvpp"));
    layout->addWidget(rvpp_, 1);

    connect(rvpp_, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) -> void { pages_.print(*printer); });
    connect(rvpp_, &QPrintPreviewWidget::previewChanged, this, &PrintPreviewDialog::rvppZoomChanged);
    connect(ButtonFirst_, &QPushButton::clicked, this, &PrintPreviewDialog::ButtonFirstClick);
    connect(ButtonPrevious_, &QPushButton::clicked, this, &PrintPreviewDialog::ButtonPreviousClick);
    connect(ButtonNext_, &QPushButton::clicked, this, &PrintPreviewDialog::ButtonNextClick);
    connect(ButtonLast_, &QPushButton::clicked, this, &PrintPreviewDialog::ButtonLastClick);
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    if (print) {
        connect(ButtonP, &QPushButton::clicked, print, &QAction::trigger);
    }
    ButtonP->setEnabled(print != nullptr);
    if (pageSetup) {
        connect(ButtonSetMM, &QPushButton::clicked, pageSetup, &QAction::trigger);
    }
    ButtonSetMM->setEnabled(pageSetup != nullptr);
    connect(cmb_, &QComboBox::activated, this, &PrintPreviewDialog::cmbExit);
    cmb_->installEventFilter(this);
    cmb_->lineEdit()->installEventFilter(this);
    rvpp_->installEventFilter(this);
    for (QWidget* child : rvpp_->findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
}

int PrintPreviewDialog::preparePages() {
    return pages_.format(printer_);
}

void PrintPreviewDialog::showFirstPage() {
    rvpp_->updatePreview();
    const bool several = pages_.pageCount() > 1;
    ButtonNext_->setEnabled(several);
    ButtonPrevious_->setEnabled(several);
    ButtonLast_->setEnabled(several);
    ButtonFirstClick();
}

void PrintPreviewDialog::pagesChanged() {
    rvpp_->updatePreview();
    ButtonFirstClick();
}

void PrintPreviewDialog::ButtonFirstClick() {
    goTo(1);
}

void PrintPreviewDialog::ButtonPreviousClick() {
    goTo(rvpp_->currentPage() - 1);
}

void PrintPreviewDialog::ButtonNextClick() {
    goTo(rvpp_->currentPage() + 1);
}

void PrintPreviewDialog::ButtonLastClick() {
    goTo(rvpp_->pageCount());
}

void PrintPreviewDialog::goTo(int page) {
    rvpp_->setCurrentPage(std::clamp(page, 1, std::max(1, rvpp_->pageCount())));
    Label1_->setText(QString::asprintf("%d / %d", rvpp_->currentPage(), rvpp_->pageCount()));
    rvpp_->setFocus(Qt::OtherFocusReason);
}

void PrintPreviewDialog::cmbExit() {
    const int count = cmb_->count();
    // The typed text only counts while it still shows the chosen entry; a changed text is read as a percent.
    if (cmb_->currentIndex() == count - 2 && cmb_->currentText() == cmb_->itemText(count - 2)) {
        rvpp_->setZoomMode(QPrintPreviewWidget::FitToWidth);
        return;
    }
    if (cmb_->currentIndex() == count - 1 && cmb_->currentText() == cmb_->itemText(count - 1)) {
        rvpp_->setZoomMode(QPrintPreviewWidget::FitInView);
        return;
    }
    QString typed = cmb_->currentText().trimmed();
    if (typed.endsWith(QLatin1Char('%'))) {
        typed.chop(1);
    }
    const int percent = typed.toInt();
    if (percent >= kMinZoom && percent <= kMaxZoom) {
        rvpp_->setZoomMode(QPrintPreviewWidget::CustomZoom);
        rvpp_->setZoomFactor(percent / 100.0);
    }
}

void PrintPreviewDialog::rvppZoomChanged() {
    // Not while the user is typing into the box.
    if (!cmb_->lineEdit()->hasFocus()) {
        cmb_->setEditText(QString::number(std::lround(rvpp_->zoomFactor() * 100)) + QLatin1Char('%'));
    }
}

bool PrintPreviewDialog::eventFilter(QObject* watched, QEvent* event) {
    const bool inBox = watched == cmb_ || watched == cmb_->lineEdit();
    if (event->type() == QEvent::FocusOut && inBox) {
        cmbExit();
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            cmbExit();
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace zk
