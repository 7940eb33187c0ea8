#include "editor/window/NoteEditorWindow.h"

#include "editor/window/NoteTextEdit.h"

#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zk {

namespace {

QWidget* addPage(QTabWidget* pages, const char* name, const QString& caption) {
    auto* page = new QWidget(pages);
    page->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    pages->addTab(page, caption);
    return page;
}

QMenu* buildPopupMenu(const std::function<QAction*(const QString&)>& action, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("PopupMenuDoc"));
    const char* const layout[] = {"ICOPY", "ICUT",  "IDELETE", "IPASTE", "IPASTEtxt", "ISELECTALL",
                                  "|FID",  "IFIND", "|Lx",     "BJLink", "BJLinkList"};
    for (const char* name : layout) {
        if (name[0] == '|') {
            menu->addSeparator()->setObjectName(QLatin1String(name + 1));
        } else if (QAction* found = action ? action(QLatin1String(name)) : nullptr) {
            menu->addAction(found);
        }
    }
    return menu;
}

} // namespace

NoteEditorWindow::NoteEditorWindow(const std::function<QAction*(const QString& name)>& action,
                                   QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("TTXT"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    PanelEdit_ = new QWidget(this);
    PanelEdit_->setObjectName(QStringLiteral("PanelEdit"));
    auto* panelLayout = new QVBoxLayout(PanelEdit_);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    PanelEdit_->hide();
    layout->addWidget(PanelEdit_);

    PageMain_ = new QTabWidget(this);
    PageMain_->setObjectName(QStringLiteral("PageMain"));
    PageMain_->setTabPosition(QTabWidget::West);
    PageMain_->setDocumentMode(true);
    layout->addWidget(PageMain_);

    // Designed captions; the language file replaces them by object name.
    TabSheeZW_ = addPage(PageMain_, "TabSheeZW", QStringLiteral("正文"));
    addPage(PageMain_, "TabSheetFJ", QStringLiteral("附件"));
    addPage(PageMain_, "TabSheetTag", QStringLiteral("标签"));
    addPage(PageMain_, "TabSheetSX", QStringLiteral("属性"));

    TxtEdit_ = new NoteTextEdit(TabSheeZW_);
    TabSheeZW_->layout()->addWidget(TxtEdit_);

    PopupMenuDoc_ = buildPopupMenu(action, this);
    TxtEdit_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(TxtEdit_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) -> void {
        PopupMenuDoc_->popup(TxtEdit_->viewport()->mapToGlobal(at));
    });
    setFocusProxy(TxtEdit_);
}

void NoteEditorWindow::setNote(const QString& noteId, const QString& notebookId, Kind kind,
                               const QString& caption) {
    noteId_ = noteId;
    notebookId_ = notebookId;
    kind_ = kind;
    caption_ = caption;
}

bool NoteEditorWindow::bodyPageShown() const {
    return isCompact() || PageMain_->currentWidget() == TabSheeZW_;
}

void NoteEditorWindow::showBodyPage() {
    PageMain_->setCurrentWidget(TabSheeZW_);
}

bool NoteEditorWindow::isCompact() const {
    return TxtEdit_->parentWidget() == PanelEdit_;
}

void NoteEditorWindow::setCompact(bool compact) {
    if (compact == isCompact()) {
        return;
    }
    QWidget* target = compact ? PanelEdit_ : TabSheeZW_;
    target->layout()->addWidget(TxtEdit_);
    PanelEdit_->setVisible(compact);
    PageMain_->setVisible(!compact);
    TxtEdit_->setFocus();
}

} // namespace zk
