#pragma once

#include <QString>

class QObject;
class QWidget;

namespace zk {

// Dynamic properties by which a form marks what the language walk should treat specially.
// "zkMenuItem": a QAction that stands for a plain menu item (also separators used as text slots) and so takes
// its texts from section "Menu" instead of "AT". "zkTabSheet": a page of a QTabWidget whose tab caption comes
// from section "TabSheet".
inline constexpr char menuItemProperty[] = "zkMenuItem";
inline constexpr char tabSheetProperty[] = "zkTabSheet";

// The section of the language file that names `component`, or the empty text when the walk leaves it alone.
// The match is on the exact class, never on inheritance: a QToolButton or a subclass of QPushButton keeps its
// designed texts even when an entry of its name exists.
QString languageSectionOf(const QObject* component);

// Sets the captions and hints of every named component of `form` (menus, actions, buttons, check boxes,
// labels, tab pages) from the language file at `languagePath`, which is read once. Child windows other than
// menus are not entered: each dialog is walked on its own. A missing file, key or a blank value keeps the
// designed text. The main window's extra texts (tool-bar hints, search scope, status text, banner) are its
// own business.
void applyLanguage(QWidget* form, const QString& languagePath);

} // namespace zk
