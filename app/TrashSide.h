#pragma once

#include "base/Result.h"

#include <QObject>
#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace zk {

class Dialogs;
class LanguageText;
class LibraryWorkspace;
struct TrashedBranch;
struct ClientArea;

// The trash page `TabSheetHS` of the side panel: the deleted branches and notebooks with their time of
// deletion, newest first, a button that puts the chosen one back in its place and one that empties the trash
// after asking once. The page reads the trash afresh whenever it is shown.
class TrashSide : public QObject {
    Q_OBJECT

public:
    // Opens the notebook of that caption in the window (relisting the notebook tabs first).
    using NotebookOpener = std::function<Status(const QString& caption)>;

    TrashSide(const ClientArea& client, LibraryWorkspace& library, Dialogs& dialogs,
              const LanguageText& language, NotebookOpener openNotebook, QObject* parent);

    // Lists the trash again.
    void refresh();
    // The notes truly in the trash.
    int trashedNotes() const;

Q_SIGNALS:
    // Something left the trash or came back from it.
    void changed();

private:
    QString text(const char* key, const char* fallback) const;
    void restoreChosen();
    void restoreNotebook(const QString& id);
    void restoreBranch(const TrashedBranch& branch);
    void emptyTrash();

    LibraryWorkspace& library_;
    NotebookOpener openNotebook_;
    Dialogs& dialogs_;
    const LanguageText& language_;
    QLabel* count_;
    QTreeWidget* list_;
    QPushButton* restore_;
    QPushButton* empty_;
};

} // namespace zk
