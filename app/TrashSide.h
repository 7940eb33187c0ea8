#pragma once

#include <QObject>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace zk {

class Dialogs;
class LanguageText;
class LibraryWorkspace;
struct ClientArea;

// The trash page `TabSheetHS` of the side panel: the deleted branches with their time of deletion, newest
// first, a button that puts the chosen one back in its place and one that empties the trash after asking
// once. The page reads the trash afresh whenever it is shown.
class TrashSide : public QObject {
    Q_OBJECT

public:
    TrashSide(const ClientArea& client, LibraryWorkspace& library, Dialogs& dialogs,
              const LanguageText& language, QObject* parent);

    // Lists the trash again.
    void refresh();

private:
    QString text(const char* key, const char* fallback) const;
    void restoreChosen();
    void emptyTrash();

    LibraryWorkspace& library_;
    Dialogs& dialogs_;
    const LanguageText& language_;
    QLabel* count_;
    QTreeWidget* list_;
    QPushButton* restore_;
    QPushButton* empty_;
};

} // namespace zk
