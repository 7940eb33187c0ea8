/*
 * A separate window over one note's history, with a list of versions, the selected version drawn
 * in a read-only note view, and that version's text compared with the editor's current text.
 * Choosing a row calls showVersion, which reads the version, loads it into a new document and then
 * calls showChanges. Typing in the editor reruns showChanges once typing pauses for 400 ms. A
 * restore asks first, goes through setup_.restore, and then refresh() reloads the list and
 * reselects the restored number. The window deletes itself when closed, and it closes when its
 * editor moves to another note.
 */
#include "editor/window/HistoryWindow.h"

#include "common/Dialogs.h"
#include "common/LanguageText.h"
#include "common/MessageText.h"
#include "editor/ChangesDocument.h"
#include "editor/NoteBody.h"
#include "editor/TextChanges.h"
#include "editor/VersionListModel.h"
#include "editor/window/NoteEditorWindow.h"
#include "editor/window/NoteTextEdit.h"
#include "ui/ApplyLanguage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QTableView>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace zk {

namespace {

// Stacks a word-wrapped label above a view that takes all the extra height.
QWidget* titled(QLabel* label, QWidget* view, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    label->setWordWrap(true);
    layout->addWidget(label);
    layout->addWidget(view, 1);
    return box;
}

} // namespace

HistoryWindow::HistoryWindow(NoteEditorWindow& editor, NoteHistoryFile history, HistoryWindowSetup setup)
    : QDialog(&editor, Qt::Window), history_(std::move(history)), setup_(std::move(setup)), editor_(&editor) {
    setObjectName(QStringLiteral("TLiShi"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(text("HisTitle", QStringLiteral("历史版本 - %1")).arg(editor.caption()));

    // Three columns: time and size fit their contents, and the last one stretches.
    model_ = new VersionListModel(QLocale(), this);
    model_->setHeaders({text("HisColTime", QStringLiteral("时间")),
                        text("HisColSize", QStringLiteral("大小")),
                        text("HisColWords", QStringLiteral("开头文字"))});
    list_ = new QTableView(this);
    list_->setObjectName(QStringLiteral("HistoryList"));
    list_->setModel(model_);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Single selection, so a restore always concerns exactly one version.
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setWordWrap(false);
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->horizontalHeader()->setSectionResizeMode(VersionListModel::TimeColumn,
                                                    QHeaderView::ResizeToContents);
    list_->horizontalHeader()->setSectionResizeMode(VersionListModel::SizeColumn,
                                                    QHeaderView::ResizeToContents);

    // The version is shown by the editor's own text control, so it looks as the note looked.
    versionView_ = new NoteTextEdit(this);
    versionView_->setObjectName(QStringLiteral("HistoryVersion"));
    versionView_->setReadOnly(true);
    versionView_->setLanguage(setup_.language);
    changesView_ = new QTextEdit(this);
    changesView_->setObjectName(QStringLiteral("HistoryChanges"));
    changesView_->setReadOnly(true);

    // Designed texts; the language file replaces them by object name.
    versionLabel_ = new QLabel(QStringLiteral("此版本："), this);
    versionLabel_->setObjectName(QStringLiteral("LabelHisVer"));
    changesLabel_ =
        new QLabel(QStringLiteral("与当前正文相比（下划线：此后加入；删除线：此后删去）："), this);
    changesLabel_->setObjectName(QStringLiteral("LabelHisDiff"));
    restoreButton_ = new QPushButton(QStringLiteral("恢复此版本"), this);
    restoreButton_->setObjectName(QStringLiteral("ButtonHisRestore"));
    closeButton_ = new QPushButton(QStringLiteral("关闭"), this);
    closeButton_->setObjectName(QStringLiteral("FButtonClose"));
    // Enter takes the default button, which asks before anything is restored.
    restoreButton_->setDefault(true);
    closeButton_->setAutoDefault(false);

    auto* views = new QSplitter(Qt::Horizontal, this);
    views->addWidget(titled(versionLabel_, versionView_, views));
    views->addWidget(titled(changesLabel_, changesView_, views));
    auto* parts = new QSplitter(Qt::Vertical, this);
    parts->addWidget(list_);
    parts->addWidget(views);
    parts->setStretchFactor(0, 1);
    parts->setStretchFactor(1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(restoreButton_);
    buttons->addWidget(closeButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(parts, 1);
    layout->addLayout(buttons);
    resize(900, 640);

    // Applied after every widget has its object name, since the language file finds texts by those
    // names.
    if (setup_.language) {
        applyLanguage(this, setup_.language->path());
    }
    // A change of the current row is what shows a version, and refresh triggers it through
    // setCurrentIndex.
    connect(list_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) -> void { showVersion(current.row()); });
    connect(restoreButton_, &QPushButton::clicked, this, &HistoryWindow::restoreChosen);
    connect(closeButton_, &QPushButton::clicked, this, &QDialog::close);
    // The history is one note's: a window that goes on to show another note takes it away.
    connect(&editor, &NoteEditorWindow::noteChanged, this, &QDialog::close);
    // The comparison follows typing in the editor once it pauses, not at every key.
    auto* typingPause = new QTimer(this);
    typingPause->setSingleShot(true);
    typingPause->setInterval(400);
    connect(typingPause, &QTimer::timeout, this, &HistoryWindow::showChanges);
    // Each text change restarts the single-shot timer, so the comparison runs 400 ms after the
    // last change.
    connect(editor.editor(), &QTextEdit::textChanged, typingPause, qOverload<>(&QTimer::start));
    refresh();
    list_->setFocus();
}

HistoryWindow::~HistoryWindow() = default;

QString HistoryWindow::text(const char* key, const QString& fallback) const {
    return messageText(setup_.language, key, fallback);
}

void HistoryWindow::refresh(int number) {
    const Result<QList<NoteVersion>> versions = history_.list();
    // A failed read leaves the list empty and puts the error in the comparison pane.
    model_->setVersions(versions ? versions.value() : QList<NoteVersion>());
    if (!versions) {
        showVersion(-1);
        showProblem(failureText(setup_.language, "HisReadErr", QStringLiteral("笔记的历史版本没能读出。"),
                                versions.error()));
        return;
    }
    // Reselects the row of version `number`; when that version is not listed, rowOf's negative
    // result falls back to the first row.
    const int row = std::max(model_->rowOf(number), 0);
    if (model_->rowCount() == 0) {
        showVersion(-1);
        showProblem(text("HisNone", QStringLiteral("这篇笔记还没有留下历史版本：正文被替换时才留下。")));
        return;
    }
    const QModelIndex chosen = model_->index(row, VersionListModel::TimeColumn);
    // Setting the index that is already current emits no signal, so the version is shown directly.
    if (list_->currentIndex() == chosen) {
        showVersion(row);
    } else {
        list_->setCurrentIndex(chosen);
    }
}

void HistoryWindow::showVersion(int row) {
    // Earlier state is cleared first, so a failed read leaves no version shown and restore
    // disabled.
    shown_.reset();
    versionView_->clear();
    const NoteVersion* version = model_->versionAt(row);
    restoreButton_->setEnabled(false);
    if (version == nullptr) {
        changesView_->clear();
        return;
    }
    Result<VersionContent> content = history_.read(version->number);
    if (!content) {
        showProblem(failureText(setup_.language, "HisReadErr", QStringLiteral("笔记的历史版本没能读出。"),
                                content.error()));
        return;
    }
    shown_ = std::move(content.value());
    // The new document is parented to the view, which marks it as one of the view's own documents
    // for the check below.
    auto* document = new QTextDocument(versionView_);
    if (editor_) {
        const QTextDocument& shownByEditor = *editor_->editor()->document();
        // Takes the editor's default font and margin so the version lays out as the note does.
        document->setDefaultFont(shownByEditor.defaultFont());
        document->setDocumentMargin(shownByEditor.documentMargin());
    }
    LoadedBody loaded = loadStoredBody(shown_->body, shown_->pictures, history_.path(), *document);
    // The view's first document belongs to its text control, which deletes it when it is replaced; the ones
    // given here are the view's.
    QTextDocument* previous = versionView_->document();
    const bool previousIsOurs = previous->parent() == versionView_;
    versionView_->setDocument(document);
    if (previousIsOurs) {
        delete previous;
    }
    versionView_->setBody(loaded.styles, loaded.pictures);
    // The changes read in the type of the version's text, not in the smaller type of the window.
    const QTextBlock first = document->begin();
    // Only when the first paragraph has a text fragment; an empty first paragraph leaves the font
    // as it was.
    if (first.isValid() && !first.begin().atEnd()) {
        changesView_->document()->setDefaultFont(first.begin().fragment().charFormat().font());
    }
    changesView_->document()->setDocumentMargin(document->documentMargin());
    // Restore becomes possible only when a restore callback exists.
    restoreButton_->setEnabled(bool(setup_.restore));
    showChanges();
}

void HistoryWindow::showChanges() {
    if (!editor_ || !shown_) {
        changesView_->clear();
        return;
    }
    // The version is the old text and the editor's current text the new one.
    const QList<TextChange> changes =
        compareTexts(versionView_->document()->toPlainText(), editor_->editor()->document()->toPlainText());
    // An empty list of changes also counts as the same.
    const bool same = std::all_of(changes.cbegin(), changes.cend(), [](const TextChange& change) -> bool {
        return change.kind == TextChange::Kind::Same;
    });
    if (same) {
        showProblem(text("HisSame", QStringLiteral("此版本的文字与当前正文相同。")));
        return;
    }
    zk::showChanges(*changesView_->document(), changes);
}

void HistoryWindow::showProblem(const QString& message) {
    // In plain type: the view would otherwise go on in the marks of the last change it showed.
    QTextDocument& document = *changesView_->document();
    document.clear();
    // An empty character format drops any marks left in the view.
    QTextCursor(&document).insertText(message, QTextCharFormat());
}

void HistoryWindow::restoreChosen() {
    // Refuses without a shown version, a callback, or an enabled button, which covers Enter while
    // nothing valid is selected.
    if (!shown_ || !setup_.restore || !restoreButton_->isEnabled()) {
        return;
    }
    // The questions belong to the main window, which the window manager raises with them; the history comes
    // back in front once they are answered.
    const auto comeBack = qScopeGuard([this]() -> void {
        raise();
        activateWindow();
    });
    const QString when = QLocale().toString(shown_->version.time.toLocalTime(), QLocale::ShortFormat);
    const QString caption = editor_ ? editor_->caption() : QString();
    // Without dialogs the question cannot be asked, so nothing is restored.
    if (!setup_.dialogs ||
        !setup_.dialogs->askYesNo(
            text("HisAsk",
                 QStringLiteral("用 %1 的版本替换笔记“%2”的当前正文吗？当前正文会先留作一个历史版本，"
                                "随时可以再恢复回来。"))
                .arg(when, caption))) {
        return;
    }
    // The number is taken before the callback runs so that refresh can reselect the restored
    // version.
    const int number = shown_->version.number;
    if (Status restored = setup_.restore(*shown_); !restored) {
        // dialogs is known to be set here, because the question above needed it.
        setup_.dialogs->showInfo(failureText(setup_.language, "HisRestoreErr",
                                             QStringLiteral("历史版本没有恢复，笔记保持原样。"),
                                             restored.error()));
        return;
    }
    refresh(number);
}

} // namespace zk
