#pragma once

#include <QObject>
#include <memory>

class QAbstractItemView;
class QWidget;

namespace zk {

class ActionSet;
class AppPaths;
class BackgroundCommands;
class Dialogs;
class EditorArea;
class LanguageText;
class LibraryWorkspace;
class LookManager;
class PictureSide;
class SettingsFile;
struct ClientArea;
struct NotePages;

// What the looks and backgrounds work with. Every pointer must outlive the side.
struct LookSideSetup {
    const ActionSet* actions = nullptr;
    QWidget* dialogParent = nullptr;
    const ClientArea* client = nullptr;
    const NotePages* notePages = nullptr; // the trees that show the pictures
    // The trees that show a copy of the note tree's picture behind them.
    QAbstractItemView* bookmarkView = nullptr;
    QAbstractItemView* searchHits = nullptr;
    const EditorArea* editors = nullptr;
    PictureSide* pictures = nullptr; // the picture viewer's "use as background"
    LibraryWorkspace* library = nullptr;
    const AppPaths* paths = nullptr;
    const SettingsFile* settings = nullptr;
    Dialogs* dialogs = nullptr;
    const LanguageText* language = nullptr;
};

// The look menu and the background pictures as the main window holds them: the five look items, the border
// option, the background commands, the pictures of the note and diary trees and of the editors, and the
// copies shown behind the bookmark and search trees. The look is applied at construction; what went wrong
// with it is said once the window shows.
class LookSide : public QObject {
    Q_OBJECT

public:
    LookSide(LookSideSetup setup, QObject* parent);
    ~LookSide() override;

    LookManager& looks() const { return *looks_; }
    BackgroundCommands& backgrounds() const { return *backgrounds_; }

    // The window's first show: the trees get their pictures, and a problem of the start is said.
    void showFirstTime();
    // A notebook was opened: the trees show its picture.
    void showNotebookBackground();

private:
    void connectLookMenu(const ActionSet& actionSet);
    void connectBackgrounds(const LookSideSetup& setup);

    Dialogs& dialogs_;
    std::unique_ptr<LookManager> looks_;
    std::unique_ptr<BackgroundCommands> backgrounds_;
    QString startProblem_;
};

} // namespace zk
