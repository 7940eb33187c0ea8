#pragma once

#include <QDialog>
#include <QPrinter>

class QAction;
class QComboBox;
class QLabel;
class QPrintPreviewWidget;
class QPushButton;

namespace zk {

class LanguageText;
class PrintingPages;

// The print preview: the formatted pages with page navigation, a zoom box and the print and print set-up
// commands. It formats the pages for its own printer; printing from it prints the pages as shown.
class PrintPreviewDialog : public QDialog {
    Q_OBJECT

public:
    // `print` and `pageSetup` are the main window's commands its two buttons stand for; either may be
    // missing. `language` may be missing too (the designed texts stay).
    PrintPreviewDialog(PrintingPages& pages, QAction* print, QAction* pageSetup, const LanguageText* language,
                       QWidget* parent = nullptr);

    QPrinter& printer() { return printer_; }
    // Formats the pages for the preview's printer; the number of pages, 0 when there is nothing to show.
    int preparePages();
    // Shows the first page; with fewer than two pages the next, previous and last buttons are disabled.
    void showFirstPage();
    // The pages were formatted again (the print set-up changed the margins): back to the first page.
    void pagesChanged();

    QLabel* pageLabel() const { return pageLabel_; }
    QComboBox* zoomBox() const { return zoomBox_; }
    QPrintPreviewWidget* preview() const { return preview_; }

    void goToFirstPage();
    void goToPreviousPage();
    void goToNextPage();
    void goToLastPage();
    // Applies the zoom box: page width, full page, or a percent from 10 to 500 ("33" or "33%"); anything
    // else is ignored.
    void applyZoomBox();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void goTo(int page);
    void showZoomFactor();

    PrintingPages& pages_;
    QPrinter printer_{QPrinter::HighResolution};
    QPrintPreviewWidget* preview_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QPushButton* firstButton_ = nullptr;
    QPushButton* previousButton_ = nullptr;
    QPushButton* nextButton_ = nullptr;
    QPushButton* lastButton_ = nullptr;
};

} // namespace zk
