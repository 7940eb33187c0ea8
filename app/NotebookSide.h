#pragma once

#include "base/Result.h"

#include <QObject>

namespace zk {

class LanguageText;
class MainWindow;

// The notebook commands of the main window: new, rename and delete (`GKnew`, `GKChMM`, `GKdel`), the order of
// the notebook tabs (`Gpx1` to `Gpx3`, also by Shift+dragging a tab), and the enlarged notebook page
// (`GKMax`). They lead the tab bar's pop-up menu `PopupMenuGK`. Built before the library starts, so the tabs
// are listed in the stored order from the first.
class NotebookSide : public QObject {
    Q_OBJECT

public:
    NotebookSide(MainWindow& window, const LanguageText& language);

    void addNotebook();
    void renameNotebook();
    void deleteNotebook();
    // `mode` 1 index order, 2 by caption, 3 by order number; stored in "SET"/"Gpx".
    void setNotebookOrder(int mode);
    void setLibraryEnlarged(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString commandText(const char* name) const;
    // Asks for a notebook caption; false when the prompt was cancelled.
    bool askCaption(const char* command, const QString& current, QString& typed) const;
    // Saves and closes the editor windows of these notes; false when one of them stayed open.
    bool closeEditorsOf(const QStringList& noteIds) const;
    void checkOrderItem(int mode) const;
    void reorderFromTabs();
    void applyEnlarged();
    void report(const Status& status) const;

    MainWindow& window_;
    const LanguageText& language_;
    bool tabMoved_ = false;
    bool enlarged_ = false;
    int normalWidth_ = 0; // the side panel's width before it was enlarged
};

} // namespace zk
