#include "panels/search/window/SearchPanel.h"

#include "common/SettingsHistory.h"
#include "panels/search/NoteBodies.h"
#include "panels/search/SearchWords.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zk {

namespace {

const QString kHistorySection = QStringLiteral("ComboBoxSS");

enum HitRole { NoteIdRole = Qt::UserRole + 1, NotebookIdRole };

template <class T> T* Named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

SearchPanel::SearchPanel(SettingsFile settings, QWidget* parent)
    : QWidget(parent), settings_(std::move(settings)),
      Stxt(Named(new QLabel(QStringLiteral("搜索")), "Stxt")), ComboBoxSS(Named(new QComboBox, "ComboBoxSS")),
      SFW(Named(new QLabel(QStringLiteral("范围")), "SFW")), ComboBoxSFW(Named(new QComboBox, "ComboBoxSFW")),
      CheckBoxStxt(Named(new QCheckBox(QStringLiteral("txt")), "CheckBoxStxt")),
      ButtonSS(Named(new QPushButton(QStringLiteral("搜索")), "ButtonSS")),
      ButtonSEnd(Named(new QPushButton(QStringLiteral("停止")), "ButtonSEnd")),
      LabelSno(Named(new QLabel, "LabelSno")), TreeSS(Named(new QTreeWidget, "TreeSS")) {
    auto* panel = Named(new QWidget, "PanelSS");
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->addWidget(Stxt, 0, 0);
    grid->addWidget(ComboBoxSS, 0, 1, 1, 3);
    grid->addWidget(SFW, 1, 0);
    grid->addWidget(ComboBoxSFW, 1, 1);
    grid->addWidget(CheckBoxStxt, 1, 2);
    grid->addWidget(ButtonSS, 1, 3);
    grid->addWidget(LabelSno, 2, 0, 1, 3);
    grid->addWidget(ButtonSEnd, 2, 3);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    layout->addWidget(TreeSS, 1);

    ComboBoxSS->setEditable(true);
    ComboBoxSS->setMaxVisibleItems(30);
    ComboBoxSS->setCompleter(nullptr);
    ComboBoxSS->setInsertPolicy(QComboBox::NoInsert);
    history_ = readHistory(settings_, kHistorySection);
    ComboBoxSS->addItems(history_);
    ComboBoxSS->setEditText(QString());
    setTexts(QString(), QString(), QString());
    LabelSno->setAlignment(Qt::AlignCenter);
    ButtonSS->setDefault(true);
    ButtonSEnd->setEnabled(false);

    TreeSS->setColumnCount(3);
    TreeSS->setHeaderHidden(true);
    TreeSS->setRootIsDecorated(false);
    TreeSS->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeSS->header()->setStretchLastSection(false);
    TreeSS->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    TreeSS->setColumnWidth(1, 20);
    TreeSS->setColumnWidth(2, 20);

    connect(ButtonSS, &QPushButton::clicked, this, &SearchPanel::ButtonSSClick);
    connect(ButtonSEnd, &QPushButton::clicked, this, &SearchPanel::ButtonSEndClick);
    // Enter in the search box starts a search; while one runs the button is disabled and Enter does nothing.
    connect(ComboBoxSS->lineEdit(), &QLineEdit::returnPressed, ButtonSS, &QPushButton::click);
    connect(TreeSS, &QTreeWidget::itemClicked, this, &SearchPanel::TreeSSColumnClick);
}

void SearchPanel::setTexts(const QString& hitsPrefix, const QString& wholeNotebook,
                           const QString& selectedNotes) {
    hitsPrefix_ = hitsPrefix;
    const int scope = std::max(0, ComboBoxSFW->currentIndex());
    ComboBoxSFW->clear();
    ComboBoxSFW->addItems({wholeNotebook, selectedNotes});
    ComboBoxSFW->setCurrentIndex(scope);
}

void SearchPanel::ButtonSSClick() {
    const QString text = ComboBoxSS->currentText().trimmed();
    if (text.isEmpty() || searching_) {
        return;
    }
    // The history keeps what the file could store; the box shows the text as typed until the next start.
    // A history that cannot be stored costs only the suggestion next time; the search goes on.
    (void)addToHistory(settings_, kHistorySection, history_, text);
    ComboBoxSS->clear();
    ComboBoxSS->addItems(history_);
    ComboBoxSS->setEditText(text);

    searching_ = true;
    stop_ = false;
    ButtonSS->setEnabled(false);
    ButtonSEnd->setEnabled(true);
    LabelSno->clear();

    const SearchWords words = parseSearchWords(text);
    const NoteTreeModel* tree = source_.tree ? source_.tree() : nullptr;
    if (words.isEmpty() || tree == nullptr) {
        finish();
        return;
    }
    firstWord_ = words.first();
    TreeSS->clear();
    const bool selectedScope = ComboBoxSFW->currentIndex() == 1;
    const QList<SearchCandidate> candidates =
        selectedScope
            ? selectionCandidates(*tree, source_.selection ? source_.selection() : QModelIndexList())
            : notebookCandidates(*tree);
    if (candidates.isEmpty()) {
        finish();
        return;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const NoteBodies* bodies = CheckBoxStxt->isChecked() ? bodies_.get() : nullptr;
    const SearchOutcome outcome = runSearch(
        candidates, words, bodies, stop_, [&](const SearchProgress& progress, const SearchCandidate* hit) {
            if (hit != nullptr) {
                addHit(*hit);
            }
            LabelSno->setText(countsText(hitsPrefix_, progress, selectedScope));
            Q_EMIT statusTextChanged(Stxt->text() + QLatin1Char(' ') + progress.caption +
                                     QStringLiteral("..."));
            Q_EMIT progressChanged(progress.visited, progress.total);
            QCoreApplication::processEvents();
        });
    QApplication::restoreOverrideCursor();
    if (!outcome.problems.isEmpty()) {
        Q_EMIT unreadableNotes(outcome.problems);
    }
    finish();
}

void SearchPanel::ButtonSEndClick() {
    stop_ = true;
    ButtonSEnd->setEnabled(false);
}

void SearchPanel::TreeSSColumnClick(QTreeWidgetItem* item, int column) {
    if (item == nullptr) {
        return;
    }
    const QString noteId = item->data(0, NoteIdRole).toString();
    const QString notebookId = item->data(0, NotebookIdRole).toString();
    if (column == 1) {
        Q_EMIT highlightRequested(notebookId, noteId, ComboBoxSS->currentText());
    } else if (column == 2) {
        const QString selected = ComboBoxSS->lineEdit()->selectedText();
        Q_EMIT findRequested(notebookId, noteId, selected.isEmpty() ? firstWord_ : selected);
    } else {
        Q_EMIT openNoteRequested(notebookId, noteId);
    }
}

void SearchPanel::addHit(const SearchCandidate& hit) {
    auto* item = new QTreeWidgetItem(TreeSS);
    item->setText(0, hit.caption);
    item->setToolTip(0, hit.caption);
    item->setData(0, NoteIdRole, hit.noteId);
    item->setData(0, NotebookIdRole, hit.notebookId);
    item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    item->setIcon(1, style()->standardIcon(QStyle::SP_DialogApplyButton));
    item->setIcon(2, style()->standardIcon(QStyle::SP_FileDialogContentsView));
}

void SearchPanel::finish() {
    stop_ = false;
    searching_ = false;
    ButtonSS->setEnabled(true);
    ButtonSEnd->setEnabled(false);
    Q_EMIT statusTextChanged(QString());
    Q_EMIT progressChanged(0, 0);
}

} // namespace zk
