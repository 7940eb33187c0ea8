#pragma once

#include "base/Result.h"
#include "store/NoteHistoryFile.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTableView;
class QTextEdit;

namespace zk {

class Dialogs;
class LanguageText;
class NoteEditorWindow;
class NoteTextEdit;
class VersionListModel;

// What the history window works with. `restore` puts a version back as the note's body and shows it in the
// editor window. Without `dialogs` nothing is restored, since a restore needs the user's word; without
// `language` the texts stay as designed.
struct HistoryWindowSetup {
    std::function<Status(const VersionContent& version)> restore;
    Dialogs* dialogs = nullptr;
    const LanguageText* language = nullptr;
};

// The kept versions of the note of one editor window: the list, the chosen version as the editor would
// show it (read-only), and what changed from it to the body the editor shows now. Restoring asks first.
// Esc closes the window; it closes with its editor window.
class HistoryWindow : public QDialog {
    Q_OBJECT

public:
    HistoryWindow(NoteEditorWindow& editor, NoteHistoryFile history, HistoryWindowSetup setup);
    ~HistoryWindow() override;

    QTableView* list() const { return list_; }
    NoteTextEdit* versionView() const { return versionView_; }
    QTextEdit* changesView() const { return changesView_; }
    QPushButton* restoreButton() const { return restoreButton_; }
    const VersionListModel& versions() const { return *model_; }

    // Reads the list of versions again and chooses version `number`, or the newest when it is gone.
    void refresh(int number = 0);
    // Asks whether to put the chosen version back, and does so on Yes.
    void restoreChosen();

private:
    QString text(const char* key, const QString& fallback) const;
    void showVersion(int row);
    void showChanges();
    void showProblem(const QString& text);

    NoteHistoryFile history_;
    HistoryWindowSetup setup_;
    QPointer<NoteEditorWindow> editor_;
    std::optional<VersionContent> shown_;
    VersionListModel* model_ = nullptr;
    QTableView* list_ = nullptr;
    NoteTextEdit* versionView_ = nullptr;
    QTextEdit* changesView_ = nullptr;
    QLabel* versionLabel_ = nullptr;
    QLabel* changesLabel_ = nullptr;
    QPushButton* restoreButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
};

} // namespace zk
