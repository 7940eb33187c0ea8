#pragma once

#include <QObject>
#include <memory>

namespace zk {

class LanguageText;
class PictureCommands;
class MainWindow;

// Pictures as the main window holds them: the commands IImg2Ku and IImgXLF on the active editor window and
// the picture viewer of double-clicked pictures, whose backgrounds are kept for the tree shown.
class PictureSide : public QObject {
    Q_OBJECT

public:
    PictureSide(MainWindow& window, const LanguageText& language);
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
