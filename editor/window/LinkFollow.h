#pragma once

#include <QObject>

namespace zk {

class Dialogs;
class LanguageText;
class Platform;
class NoteTextEdit;
struct Anchor;

// Scrolls `editor` so that the anchor's line is at the top of the view and puts the caret at the anchor,
// with nothing selected.
void showAnchor(NoteTextEdit& editor, const Anchor& anchor);

// Follows the links clicked in editor windows: a link to an anchor of the note jumps there; any other target
// is opened by the desktop after the user agreed. The target goes to the desktop as one file name or address,
// never through a command line, so a target that looks like a command runs nothing.
class LinkFollow : public QObject {
    Q_OBJECT

public:
    // `language` may be missing (the designed texts are then shown).
    LinkFollow(Dialogs& dialogs, Platform& platform, const LanguageText* language, QObject* parent = nullptr);

    // Follows the links clicked in `editor` from now on; watching an editor twice changes nothing.
    void watch(NoteTextEdit& editor);

    void followLink(NoteTextEdit& editor, const QString& target);

private:
    void linkClicked(const QString& target);
    QString withTarget(const char* key, const QString& designed, const QString& target) const;

    Dialogs& dialogs_;
    Platform& platform_;
    const LanguageText* language_;
};

} // namespace zk
