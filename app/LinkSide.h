#pragma once

#include <QObject>

namespace zk {

class LanguageText;
class LinkFollow;
enum class LinkMode;
class TTXT;
class TZelkorNoteM;

// Find and replace, anchors and links as the main window holds them: the find command and the three link
// commands act on the active editor window, the search page's third column opens the find box on its hit,
// and links clicked in any editor window are followed.
class LinkSide : public QObject {
    Q_OBJECT

public:
    LinkSide(TZelkorNoteM& window, const LanguageText& language);

    void IFINDExecute();
    void BJLinkExecute();
    void BJLinkListExecute();
    void IHYPERLINKExecute();

    // Opens a find box on `editor` with `findText` in it.
    void OpenFindDialog(TTXT& editor, const QString& findText);

private:
    TTXT* activeEditor() const;
    void connectAction(const char* name, void (LinkSide::*handler)());
    void showLinkDialog(LinkMode mode);

    TZelkorNoteM& window_;
    const LanguageText& language_;
    LinkFollow* follow_ = nullptr;
};

} // namespace zk
