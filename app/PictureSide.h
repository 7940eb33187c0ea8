#pragma once

#include <QObject>
#include <memory>

namespace zk {

class ActionSet;
class AppPaths;
class Dialogs;
class EditorArea;
class LanguageText;
class LibraryWorkspace;
class PictureCommands;
class Platform;
class SettingsFile;
struct ClientArea;

// What the picture commands work with. Every pointer must outlive the side.
struct PictureSideSetup {
    const ActionSet* actions = nullptr;
    EditorArea* editors = nullptr;
    const ClientArea* client = nullptr; // a viewer's background goes to the tree of the page shown
    const LibraryWorkspace* library = nullptr;
    const AppPaths* paths = nullptr;
    const SettingsFile* settings = nullptr;
    Dialogs* dialogs = nullptr;
    Platform* platform = nullptr;
    const LanguageText* language = nullptr;
};

// Pictures as the main window holds them: the commands IImg2Ku and IImgXLF on the active editor window and
// the picture viewer of double-clicked pictures, whose backgrounds are kept for the tree shown.
class PictureSide : public QObject {
    Q_OBJECT

public:
    PictureSide(PictureSideSetup setup, QObject* parent);
    ~PictureSide() override;

    PictureCommands& commands() const { return *commands_; }

Q_SIGNALS:
    // A picture of the viewer became the background of the note tree (or with `diary` the diary tree) and was
    // stored in the settings; the looks show it on that tree and its editors.
    void backgroundChosen(bool diary, const QString& picture);

private:
    std::unique_ptr<PictureCommands> commands_;
};

} // namespace zk
