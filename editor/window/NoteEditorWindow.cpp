/*
 * Builds an editor window's widgets: a compact panel, hidden at first, above a tab widget whose
 * four pages sit on its west side, with the note text editor in the body page and a pop-up menu
 * made from the main window's actions. Compact mode moves the editor widget between the body
 * page's layout and the panel's layout, and isCompact reads the mode back from the editor's
 * parent, so no separate flag is kept. setNote records the shown note's identity and emits
 * noteChanged only when the note id differs.
 */
#include "editor/window/NoteEditorWindow.h"

#include "editor/window/NoteTextEdit.h"

#include <QMenu>
#include <QTabWidget>
#include <QVBoxLayout>
#include <initializer_list>

namespace zk {

namespace {

// Each page gets a zero-margin vertical layout, which the constructor and setCompact rely on when
// they add the editor through layout().
QWidget* addPage(QTabWidget* pages, const char* name, const QString& caption) {
    auto* page = new QWidget(pages);
    page->setObjectName(QLatin1String(name));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    pages->addTab(page, caption);
    return page;
}

// Null actions are skipped, so a missing command leaves no empty entry; separators are always
// added and named, so they can be found by object name.
QMenu* buildPopupMenu(const EditorPopupActions& actions, QWidget* parent) {
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("PopupMenuDoc"));
    const auto add = [menu](std::initializer_list<QAction*> commands) -> void {
        for (QAction* command : commands) {
            if (command) {
                menu->addAction(command);
            }
        }
    };
    const auto separate = [menu](const char* name) -> void {
        menu->addSeparator()->setObjectName(QLatin1String(name));
    };
    add({actions.copy, actions.cut, actions.remove, actions.paste, actions.pastePlainText,
         actions.selectAll});
    separate("FID");
    add({actions.find, actions.history});
    separate("Lx");
    add({actions.link, actions.linkList});
    separate("Tb");
    add({actions.bulletList, actions.numberedList, actions.table, actions.addRow, actions.removeRow,
         actions.addColumn, actions.removeColumn});
    return menu;
}

} // namespace

NoteEditorWindow::NoteEditorWindow(const EditorPopupActions& popupActions, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("TTXT"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // Added to the layout before the pages, so in compact mode the editor sits where the pages
    // were.
    compactPanel_ = new QWidget(this);
    compactPanel_->setObjectName(QStringLiteral("PanelEdit"));
    auto* panelLayout = new QVBoxLayout(compactPanel_);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    compactPanel_->hide();
    layout->addWidget(compactPanel_);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageMain"));
    pages_->setTabPosition(QTabWidget::West);
    pages_->setDocumentMode(true);
    layout->addWidget(pages_);

    // Designed captions; the language file replaces them by object name.
    bodyPage_ = addPage(pages_, "TabSheeZW", QStringLiteral("正文"));
    addPage(pages_, "TabSheetFJ", QStringLiteral("附件"));
    addPage(pages_, "TabSheetTag", QStringLiteral("标签"));
    addPage(pages_, "TabSheetSX", QStringLiteral("属性"));

    editor_ = new NoteTextEdit(bodyPage_);
    bodyPage_->layout()->addWidget(editor_);

    popupMenu_ = buildPopupMenu(popupActions, this);
    editor_->setContextMenuPolicy(Qt::CustomContextMenu);
    // The requested point is in the viewport's coordinates, hence the mapping through the viewport
    // rather than the editor itself.
    connect(editor_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) -> void { popupMenu_->popup(editor_->viewport()->mapToGlobal(at)); });
    setFocusProxy(editor_);
}

void NoteEditorWindow::setNote(const QString& noteId, const QString& notebookId, Kind kind,
                               const QString& caption) {
    // Compared before the id is overwritten; setting the same id again updates notebook, kind and
    // caption without emitting noteChanged.
    const bool another = noteId != noteId_;
    noteId_ = noteId;
    notebookId_ = notebookId;
    kind_ = kind;
    caption_ = caption;
    if (another) {
        Q_EMIT noteChanged();
    }
}

bool NoteEditorWindow::bodyPageShown() const {
    // In compact mode the editor is outside the pages, so the body counts as shown whatever tab is
    // current.
    return isCompact() || pages_->currentWidget() == bodyPage_;
}

void NoteEditorWindow::showBodyPage() {
    pages_->setCurrentWidget(bodyPage_);
}

bool NoteEditorWindow::isCompact() const {
    return editor_->parentWidget() == compactPanel_;
}

void NoteEditorWindow::setCompact(bool compact) {
    if (compact == isCompact()) {
        return;
    }
    // Adding the editor to the other layout reparents it, which is what flips isCompact; the early
    // return above keeps it from being re-added where it already is.
    QWidget* target = compact ? compactPanel_ : bodyPage_;
    target->layout()->addWidget(editor_);
    compactPanel_->setVisible(compact);
    pages_->setVisible(!compact);
    editor_->setFocus();
}

} // namespace zk
