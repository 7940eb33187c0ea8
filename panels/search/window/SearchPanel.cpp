/*
 * Builds the search page and runs each search on the GUI thread. A click, Enter or a typing pause
 * leads to runSearchOf, which gathers candidates from the tree or the selection and calls
 * runSearch. From runSearch's callback it adds hits, updates the counts and status, and pumps
 * events so Stop and typing stay live. searching_ keeps a second search from starting while events
 * are pumped, and stop_ ends the running one. Every path out of runSearchOf ends in finish, which
 * resets both flags and the buttons.
 */
#include "panels/search/window/SearchPanel.h"

#include "common/SettingsHistory.h"
#include "panels/search/NoteBodies.h"
#include "panels/search/SearchIndex.h"
#include "panels/search/SearchWords.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zk {

namespace {

const QString kHistorySection = QStringLiteral("ComboBoxSS");
// Long enough that a word typed at an even pace is searched once, short enough to feel immediate.
constexpr int kTypingPauseMs = 300;

// Roles above Qt::UserRole, so the ids stored in column 0 of each hit item do not collide with
// Qt's own roles; openHit reads them back.
enum HitRole { NoteIdRole = Qt::UserRole + 1, NotebookIdRole };

// Sets the object name and returns the widget, so widgets can be named inside the constructor's
// initializer list.
template <class T> T* named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

} // namespace

SearchPanel::SearchPanel(TypedHistories& histories, QWidget* parent)
    : QWidget(parent), histories_(histories), searchLabel_(named(new QLabel(QStringLiteral("搜索")), "Stxt")),
      searchBox_(named(new QComboBox, "ComboBoxSS")),
      scopeLabel_(named(new QLabel(QStringLiteral("范围")), "SFW")),
      scopeBox_(named(new QComboBox, "ComboBoxSFW")),
      bodyCheck_(named(new QCheckBox(QStringLiteral("txt")), "CheckBoxStxt")),
      searchButton_(named(new QPushButton(QStringLiteral("搜索")), "ButtonSS")),
      stopButton_(named(new QPushButton(QStringLiteral("停止")), "ButtonSEnd")),
      countsLabel_(named(new QLabel, "LabelSno")), hitTree_(named(new QTreeWidget, "TreeSS")),
      typingPause_(new QTimer(this)) {
    auto* panel = named(new QWidget, "PanelSS");
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->addWidget(searchLabel_, 0, 0);
    grid->addWidget(searchBox_, 0, 1, 1, 3);
    grid->addWidget(scopeLabel_, 1, 0);
    // One control a row where a translation runs long, the two buttons side by side below, so no caption
    // is cut in any language.
    grid->addWidget(scopeBox_, 1, 1, 1, 3);
    auto* commands = new QHBoxLayout;
    commands->addWidget(bodyCheck_);
    commands->addStretch(1);
    commands->addWidget(searchButton_);
    commands->addWidget(stopButton_);
    grid->addLayout(commands, 2, 0, 1, 4);
    grid->addWidget(countsLabel_, 3, 0, 1, 4);
    grid->setColumnStretch(1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    layout->addWidget(hitTree_, 1);

    searchBox_->setEditable(true);
    searchBox_->setMaxVisibleItems(30);
    // With no completer and NoInsert, Enter does not add the typed text to the list; entries come
    // only from the history rebuilt in runSearchOf.
    searchBox_->setCompleter(nullptr);
    searchBox_->setInsertPolicy(QComboBox::NoInsert);
    history_ = histories_.read(kHistorySection);
    searchBox_->addItems(history_);
    // Adding items made the first history entry current, so the edit text is emptied again.
    searchBox_->setEditText(QString());
    // Fills the scope box with two empty items until the language texts arrive, so index 1 already
    // means the selected notes.
    setTexts(QString(), QString(), QString());
    countsLabel_->setAlignment(Qt::AlignCenter);
    searchButton_->setDefault(true);
    stopButton_->setEnabled(false);
    // A word typed in a note is what a newcomer looks for first; titles alone would find nothing.
    bodyCheck_->setChecked(true);

    hitTree_->setColumnCount(3);
    hitTree_->setHeaderHidden(true);
    hitTree_->setRootIsDecorated(false);
    hitTree_->setSelectionMode(QAbstractItemView::SingleSelection);
    hitTree_->header()->setStretchLastSection(false);
    hitTree_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    hitTree_->setColumnWidth(1, 20);
    hitTree_->setColumnWidth(2, 20);

    connect(searchButton_, &QPushButton::clicked, this, &SearchPanel::startSearch);
    connect(stopButton_, &QPushButton::clicked, this, &SearchPanel::stopSearch);
    // Enter in the search box starts a search; while one runs the button is disabled and Enter does nothing.
    connect(searchBox_->lineEdit(), &QLineEdit::returnPressed, searchButton_, &QPushButton::click);
    connect(hitTree_, &QTreeWidget::itemClicked, this, &SearchPanel::openHit);
    typingPause_->setSingleShot(true);
    typingPause_->setInterval(kTypingPauseMs);
    // textEdited fires only on user edits, so setEditText in runSearchOf does not start the timer.
    // Each edit restarts it, and searchAsTyped runs once kTypingPauseMs pass without an edit.
    connect(searchBox_->lineEdit(), &QLineEdit::textEdited, typingPause_, qOverload<>(&QTimer::start));
    connect(typingPause_, &QTimer::timeout, this, &SearchPanel::searchAsTyped);
}

void SearchPanel::setTexts(const QString& hitsPrefix, const QString& wholeNotebook,
                           const QString& selectedNotes) {
    hitsPrefix_ = hitsPrefix;
    // Keeps the chosen scope across the clear. On an empty box currentIndex is -1, which is
    // clamped to 0, the whole notebook.
    const int scope = std::max(0, scopeBox_->currentIndex());
    scopeBox_->clear();
    scopeBox_->addItems({wholeNotebook, selectedNotes});
    scopeBox_->setCurrentIndex(scope);
}

void SearchPanel::startSearch() {
    const QString text = searchBox_->currentText().trimmed();
    // runSearch pumps events, so without searching_ a click or Enter during a search would start a
    // nested one.
    if (text.isEmpty() || searching_) {
        return;
    }
    typingPause_->stop();
    runSearchOf(text, true);
}

void SearchPanel::searchAsTyped() {
    // Reached from the event pump of a running search: it asks that search to stop and restarts
    // the timer, so the current text is searched once finish clears searching_.
    if (searching_) {
        stop_ = true;
        typingPause_->start();
        return;
    }
    const QString text = searchBox_->currentText().trimmed();
    // A search of bodies without an index does not answer at once, so it waits for an explicit
    // start. Titles alone, or bodies held by an index, run on the pause.
    const bool answersAtOnce =
        !bodyCheck_->isChecked() || (bodies_ != nullptr && bodies_->index() != nullptr);
    if (!text.isEmpty() && answersAtOnce) {
        runSearchOf(text, false);
    }
}

void SearchPanel::runSearchOf(const QString& text, bool remember) {
    if (remember) {
        // The history keeps what the file could store; the box shows the text as typed until the next start.
        // A history that cannot be stored costs only the suggestion next time; the search goes on.
        (void)histories_.add(kHistorySection, history_, text);
        // Rebuilds the items from history_, which add may have changed. clear also empties the
        // edit text, so the text is put back after it.
        searchBox_->clear();
        searchBox_->addItems(history_);
        searchBox_->setEditText(text);
    }

    // Set before anything that pumps events. Every return below goes through finish, which undoes
    // these settings.
    searching_ = true;
    stop_ = false;
    searchButton_->setEnabled(false);
    stopButton_->setEnabled(true);
    countsLabel_->clear();

    const SearchWords words = parseSearchWords(text);
    // Both sources are optional functions: an unset selection gives an empty list, and without a
    // tree the search ends at once.
    const NoteTreeModel* tree = source_.tree ? source_.tree() : nullptr;
    if (words.isEmpty() || tree == nullptr) {
        finish();
        return;
    }
    firstWord_ = words.first();
    hitTree_->clear();
    const bool selectedScope = scopeBox_->currentIndex() == 1;
    const QList<SearchCandidate> candidates =
        selectedScope
            ? selectionCandidates(*tree, source_.selection ? source_.selection() : QModelIndexList())
            : notebookCandidates(*tree);
    if (candidates.isEmpty()) {
        finish();
        return;
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    const NoteBodies* bodies = bodyCheck_->isChecked() ? bodies_.get() : nullptr;
    const SearchOutcome outcome = runSearch(
        candidates, words, bodies, stop_, [&](const SearchProgress& progress, const SearchCandidate* hit) {
            if (hit != nullptr) {
                addHit(*hit);
            }
            countsLabel_->setText(countsText(hitsPrefix_, progress, selectedScope));
            Q_EMIT statusTextChanged(searchLabel_->text() + QLatin1Char(' ') + progress.caption +
                                     QStringLiteral("..."));
            Q_EMIT progressChanged(progress.visited, progress.total);
            QCoreApplication::processEvents();
        });
    QApplication::restoreOverrideCursor();
    // Reported after the cursor is restored; these notes counted as not matching.
    if (!outcome.problems.isEmpty()) {
        Q_EMIT unreadableNotes(outcome.problems);
    }
    finish();
}

// Only raises the flag and disables the button. The running search ends on its own, and finish
// restores the buttons.
void SearchPanel::stopSearch() {
    stop_ = true;
    stopButton_->setEnabled(false);
}

void SearchPanel::openHit(QTreeWidgetItem* item, int column) {
    if (item == nullptr) {
        return;
    }
    const QString noteId = item->data(0, NoteIdRole).toString();
    const QString notebookId = item->data(0, NotebookIdRole).toString();
    // Column 1 passes the whole box text, so the highlighter splits it as a search would. Column 2
    // prefers text selected in the box, else the first word of the last search.
    if (column == 1) {
        Q_EMIT highlightRequested(notebookId, noteId, searchBox_->currentText());
    } else if (column == 2) {
        const QString selected = searchBox_->lineEdit()->selectedText();
        Q_EMIT findRequested(notebookId, noteId, selected.isEmpty() ? firstWord_ : selected);
    } else {
        Q_EMIT openNoteRequested(notebookId, noteId);
    }
}

void SearchPanel::addHit(const SearchCandidate& hit) {
    // The tree owns the item. The ids sit in column 0, where openHit reads them whichever column
    // was clicked.
    auto* item = new QTreeWidgetItem(hitTree_);
    item->setText(0, hit.caption);
    item->setToolTip(0, hit.caption);
    item->setData(0, NoteIdRole, hit.noteId);
    item->setData(0, NotebookIdRole, hit.notebookId);
    item->setIcon(0, style()->standardIcon(QStyle::SP_FileIcon));
    item->setIcon(1, style()->standardIcon(QStyle::SP_DialogApplyButton));
    item->setIcon(2, style()->standardIcon(QStyle::SP_FileDialogContentsView));
}

void SearchPanel::finish() {
    // Clears stop_ so that a stop raised during the search does not end the next one. An empty
    // status and 0/0 progress tell the owner that the search is over.
    stop_ = false;
    searching_ = false;
    searchButton_->setEnabled(true);
    stopButton_->setEnabled(false);
    Q_EMIT statusTextChanged(QString());
    Q_EMIT progressChanged(0, 0);
}

} // namespace zk
