#pragma once

#include "app/ActionName.h"

#include <QObject>

namespace zk {

class LanguageText;
class LinkFollow;
enum class LinkMode;
class NoteEditorWindow;
class MainWindow;

// Find and replace, anchors and links as the main window holds them: the find command and the three link
// commands act on the active editor window, the search page's third column opens the find box on its hit,
// and links clicked in any editor window are followed.
class LinkSide : public QObject {
    Q_OBJECT

public:
    LinkSide(MainWindow& window, const LanguageText& language);

    void openFindReplace();
    void insertNoteLink();
    void showLinkList();
    void editHyperlink();

    // Opens a find box on `editor` with `findText` in it.
    void openFindDialog(NoteEditorWindow& editor, const QString& findText);

private:
    NoteEditorWindow* activeEditor() const;
    void connectAction(ActionName name, void (LinkSide::*handler)());
    void showLinkDialog(LinkMode mode);

    MainWindow& window_;
    const LanguageText& language_;
    LinkFollow* follow_ = nullptr;
};

} // namespace zk
