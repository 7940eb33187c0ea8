/*
 * Previews the pages of a PrintingPages on the dialog's own printer, with a zoom box and page
 * buttons above a QPrintPreviewWidget. The owner calls preparePages to lay the pages out on that
 * printer, then showFirstPage. Each time the preview repaints, pages_.print draws the pages again.
 * Printing and page setup are the owner's actions, triggered from the buttons. `pages_` is a
 * reference and must outlive the dialog.
 */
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

// The range of percentages accepted when typed into the zoom box.
constexpr int kMinZoom = 10;
constexpr int kMaxZoom = 500;

QPushButton* addButton(QHBoxLayout* row, QWidget* parent, const char* name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // Tab focus only: clicking a button leaves the keyboard focus where it was.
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
    const auto caption = [language](const char* key, const char* designed) -> QString {
        const QString found =
            language ? language->text(QStringLiteral("CAP"), QLatin1String(key)) : QString();
        return found.isEmpty() ? QString::fromUtf8(designed) : found;
    };

    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    layout->addLayout(row);
    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("cmb"));
    zoomBox_->setEditable(true);
    zoomBox_->setMaxVisibleItems(20);
    zoomBox_->setInsertPolicy(QComboBox::NoInsert);
    // Page width and full page must stay the last two entries, since applyZoomBox finds them by
    // position.
    zoomBox_->addItems({QStringLiteral("500%"), QStringLiteral("200%"), QStringLiteral("150%"),
                        QStringLiteral("100%"), QStringLiteral("75%"), QStringLiteral("50%"),
                        QStringLiteral("25%"), QStringLiteral("10%"), caption("PageWidth", "页宽"),
                        caption("FullPage", "整页")});
    row->addWidget(zoomBox_);
    firstButton_ = addButton(row, this, "ButtonFirst", caption("ButtonFirst", "首页"));
    previousButton_ = addButton(row, this, "ButtonPrevious", caption("ButtonPrevious", "上页"));
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("Label1"));
    pageLabel_->setAlignment(Qt::AlignCenter);
    pageLabel_->setMinimumWidth(80);
    row->addWidget(pageLabel_);
    nextButton_ = addButton(row, this, "ButtonNext", caption("ButtonNext", "下页"));
    lastButton_ = addButton(row, this, "ButtonLast", caption("ButtonLast", "末页"));
    row->addStretch();
    QPushButton* printButton =
        addButton(row, this, "ButtonP", print ? print->text() : QStringLiteral("打印"));
    QPushButton* pageSetupButton = addButton(row, this, "ButtonSetMM", caption("PrintSetMM", "打印页边距"));
    QPushButton* closeButton = addButton(row, this, "ButtonClose", caption("Close", "关闭"));

    // The preview paints on `printer_`, the same printer preparePages lays the pages out on.
    preview_ = new QPrintPreviewWidget(&printer_, this);
    preview_->setObjectName(QStringLiteral("rvpp"));
    layout->addWidget(preview_, 1);

    connect(preview_, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) -> void { pages_.print(*printer); });
    // Every change of the preview, fit modes included, writes the real zoom factor back into the
    // box.
    connect(preview_, &QPrintPreviewWidget::previewChanged, this, &PrintPreviewDialog::showZoomFactor);
    connect(firstButton_, &QPushButton::clicked, this, &PrintPreviewDialog::goToFirstPage);
    connect(previousButton_, &QPushButton::clicked, this, &PrintPreviewDialog::goToPreviousPage);
    connect(nextButton_, &QPushButton::clicked, this, &PrintPreviewDialog::goToNextPage);
    connect(lastButton_, &QPushButton::clicked, this, &PrintPreviewDialog::goToLastPage);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    if (print) {
        connect(printButton, &QPushButton::clicked, print, &QAction::trigger);
    }
    // Without an action the button stays disabled.
    printButton->setEnabled(print != nullptr);
    if (pageSetup) {
        connect(pageSetupButton, &QPushButton::clicked, pageSetup, &QAction::trigger);
    }
    pageSetupButton->setEnabled(pageSetup != nullptr);
    // Choosing an entry from the list applies it at once.
    connect(zoomBox_, &QComboBox::activated, this, &PrintPreviewDialog::applyZoomBox);
    zoomBox_->installEventFilter(this);
    zoomBox_->lineEdit()->installEventFilter(this);
    preview_->installEventFilter(this);
    // Only children that exist now are filtered; together with the preview they let Enter and
    // Escape work wherever the preview has focus.
    for (QWidget* child : preview_->findChildren<QWidget*>()) {
        child->installEventFilter(this);
    }
}

// Returns whatever pages_.format returns for the dialog's printer.
int PrintPreviewDialog::preparePages() {
    return pages_.format(printer_);
}

void PrintPreviewDialog::showFirstPage() {
    // The preview is rebuilt first so pageCount is current; the first-page button stays enabled
    // even for a single page.
    preview_->updatePreview();
    const bool several = pages_.pageCount() > 1;
    nextButton_->setEnabled(several);
    previousButton_->setEnabled(several);
    lastButton_->setEnabled(several);
    goToFirstPage();
}

void PrintPreviewDialog::pagesChanged() {
    // Re-renders and returns to the first page without enabling or disabling the step buttons
    // again.
    preview_->updatePreview();
    goToFirstPage();
}

void PrintPreviewDialog::goToFirstPage() {
    goTo(1);
}

void PrintPreviewDialog::goToPreviousPage() {
    goTo(preview_->currentPage() - 1);
}

void PrintPreviewDialog::goToNextPage() {
    goTo(preview_->currentPage() + 1);
}

void PrintPreviewDialog::goToLastPage() {
    goTo(preview_->pageCount());
}

void PrintPreviewDialog::goTo(int page) {
    // Clamped to 1 through the page count, so with 5 pages a step to 6 stays on 5. The max keeps
    // the range valid when there are no pages. Focus returns to the preview so keys reach it.
    preview_->setCurrentPage(std::clamp(page, 1, std::max(1, preview_->pageCount())));
    pageLabel_->setText(QString::asprintf("%d / %d", preview_->currentPage(), preview_->pageCount()));
    preview_->setFocus(Qt::OtherFocusReason);
}

void PrintPreviewDialog::applyZoomBox() {
    const int count = zoomBox_->count();
    // The typed text only counts while it still shows the chosen entry; a changed text is read as a percent.
    if (zoomBox_->currentIndex() == count - 2 && zoomBox_->currentText() == zoomBox_->itemText(count - 2)) {
        preview_->setZoomMode(QPrintPreviewWidget::FitToWidth);
        return;
    }
    if (zoomBox_->currentIndex() == count - 1 && zoomBox_->currentText() == zoomBox_->itemText(count - 1)) {
        preview_->setZoomMode(QPrintPreviewWidget::FitInView);
        return;
    }
    // A trailing percent sign is optional: "75%" and "75" both give a factor of 0.75. A number
    // outside 10 to 500, or text that is not a number and so reads as 0, changes nothing.
    QString typed = zoomBox_->currentText().trimmed();
    if (typed.endsWith(QLatin1Char('%'))) {
        typed.chop(1);
    }
    const int percent = typed.toInt();
    if (percent >= kMinZoom && percent <= kMaxZoom) {
        preview_->setZoomMode(QPrintPreviewWidget::CustomZoom);
        preview_->setZoomFactor(percent / 100.0);
    }
}

void PrintPreviewDialog::showZoomFactor() {
    // Not while the user is typing into the box.
    if (!zoomBox_->lineEdit()->hasFocus()) {
        // Rounded to a whole percent, so a factor of 0.754 shows as "75%".
        zoomBox_->setEditText(QString::number(std::lround(preview_->zoomFactor() * 100)) + QLatin1Char('%'));
    }
}

bool PrintPreviewDialog::eventFilter(QObject* watched, QEvent* event) {
    const bool inBox = watched == zoomBox_ || watched == zoomBox_->lineEdit();
    // Leaving the box applies what was typed, and the focus event still goes on.
    if (event->type() == QEvent::FocusOut && inBox) {
        applyZoomBox();
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter from any filtered widget applies the box text and is consumed, so the dialog never
        // sees it; Escape closes the dialog.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            applyZoomBox();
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
