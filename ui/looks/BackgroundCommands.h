#pragma once

#include "ui/looks/Backgrounds.h"
#include "ui/tree/SidePage.h"

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <functional>

class QAbstractItemView;
class QTextDocument;

namespace zk {

class Dialogs;
class LanguageText;
class SettingsFile;

// An open editor window as the background commands see it.
struct EditorBackgroundTarget {
    QString notebookId;
    bool diary = false;
    QTextDocument* document = nullptr;
};

struct BackgroundSetup {
    std::function<SidePage()> activePage;
    // The id of the open notebook; empty when none is open.
    std::function<QString()> notebookId;
    std::function<Qt::KeyboardModifiers()> keyboardModifiers;
    // Asks for a picture file, starting in `folder`; empty when the user cancelled.
    std::function<QString(const QString& title, const QString& folder)> choosePicture;
    std::function<QList<EditorBackgroundTarget>()> editors;
    QString title; // the file dialog's title
    QString backgroundDir;
    QString wallListDir;

    QAbstractItemView* notesView = nullptr;
    QAbstractItemView* diaryView = nullptr;
    const SettingsFile* settings = nullptr;
    Dialogs* dialogs = nullptr;
    const LanguageText* language = nullptr;
};

// The background pictures of the note tree, the diary tree and the editor windows: choosing one, returning to
// the previous one, and showing the one that applies. Pictures tile behind the trees and behind the text of
// editors; a dark picture is lightened behind note text, whose colours are the note's own, except under a
// dark look, which dims every picture and whose editors draw the text light. A picture that is missing or
// cannot be read is reported and the default picture shown instead.
class BackgroundCommands : public QObject {
    Q_OBJECT

public:
    explicit BackgroundCommands(BackgroundSetup setup, QObject* parent = nullptr);

    void chooseBackground();
    void restoreDefaultBackground();
    void applyNotebookBackground(bool treesOnly);
    void applyBackground(bool treesOnly, BackgroundScope scope, const QString& file);
    // The diary tree's picture at the first show.
    void applyDiaryBackground();

    // Trees that show a copy of the note tree's background (the bookmark and search trees).
    void addCopyingView(QAbstractItemView* view);
    // Gives the copying trees the note tree's background again (when their page is chosen).
    void copyToSideTrees();

    // The background shown behind a tree; null when it has none.
    static QPixmap treeBackground(const QAbstractItemView& view);
    // The picture an editor of a note from `tree` shows behind its text: the tree's own, made legible behind
    // black text (legibleBehindText); null when the tree has none.
    static QPixmap editorBackground(const QAbstractItemView& tree);

    const Backgrounds& backgrounds() const { return backgrounds_; }

private:
    QPixmap loadPicture(const QString& file);
    static void showOnTree(QAbstractItemView& view, const QPixmap& picture, const QString& file);
    static void showInEditor(QTextDocument& document, const QPixmap& picture);
    // A failure in the user's language: the sentence of `key` (`fallback` in Simplified Chinese) and the
    // file.
    void report(const Status& status, const char* key, const QString& fallback) const;
    void reportUnsaved(const Status& status) const;

    BackgroundSetup setup_;
    Backgrounds backgrounds_;
    QList<QPointer<QAbstractItemView>> copies_;
    QString shownFile_; // the file the last loaded picture came from
};

} // namespace zk
