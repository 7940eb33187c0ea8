#pragma once

#include "base/Result.h"
#include "editor/window/PictureViewer.h"
#include "platform/Platform.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

namespace zk {

class Dialogs;
class EditorArea;
class LanguageText;
class NoteEditorWindow;

// What the picture commands need from the main window. The callbacks that show dialogs can be replaced by
// tests.
// Asks for picture files to insert, starting in `folder`; empty when cancelled.
using PictureChooser = std::function<QStringList(const QString& title, const QString& folder)>;

struct PictureSetup {
    EditorArea* area = nullptr;
    const LanguageText* language = nullptr;
    Dialogs* dialogs = nullptr;
    Platform* platform = nullptr;
    QString emoticonDir;   // ZelkorSystem/PhizList/
    QString backgroundDir; // ZelkorSystem/WallList/100User/
    QString wallpaperFile; // the bitmap the desktop wallpaper is made from
    // The image editor the edit command runs; empty: none is installed.
    QString imageEditor;
    std::function<QDateTime()> now;
    // Optional: the picture just stored in the background folder becomes the background of the tree shown.
    std::function<void(const QString& picture)> applyBackground;

    // The open dialog for picture files: several files, starting in `folder`. Default: QFileDialog.
    PictureChooser choosePictures;
    // Picks emoticons from `folder`, shown as pictures; empty when cancelled. Default: EmoticonPicker.
    PictureChooser chooseEmoticons;
    // The save dialog for a copy with `extension`; empty when cancelled. Default: QFileDialog.
    std::function<QString(const QString& extension)> chooseSaveFile;
    // Shows the viewer modally. Default: exec() maximised.
    std::function<void(PictureViewer& viewer)> showViewer;
};

// Pictures in notes: inserting picture files and emoticons, and the viewer that opens when a picture of a
// note is double-clicked, with what can be done from it.
class PictureCommands : public QObject {
    Q_OBJECT

public:
    explicit PictureCommands(PictureSetup setup, QObject* parent = nullptr);

    void insertPicture();
    void insertEmoticon();
    // Inserts the files at the active editor's caret in order; with `ownLines` each stands on its own line.
    // The files that could not be inserted are named in one message.
    void insertFiles(const QStringList& files, bool ownLines);
    // Opens the viewer on the picture at `position` of the window's document; false when there is none.
    bool openViewerAt(NoteEditorWindow& window, int position);

    PictureViewer* viewer() const { return viewer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(NoteEditorWindow* window);
    void insertFrom(const QString& title, const QString& folder, const PictureChooser& choose);
    void saveCopy(const QByteArray& bytes);
    void useAsBackground(const QByteArray& bytes);
    void setWallpaper(const QByteArray& bytes, WallpaperStyle style);
    void edit(NoteEditorWindow& window, int position, const QByteArray& bytes);
    void tell(const QString& text) const;
    // A failure in the user's language, naming the file; the English detail goes to the log.
    void tellFailure(const char* key, const QString& fallback, const Error& error) const;
    QString caption(const char* key) const;

    PictureSetup setup_;
    QString lastFolder_;
    QPointer<PictureViewer> viewer_;
};

} // namespace zk
