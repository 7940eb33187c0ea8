/*
 * Sets the captions and hints of a form's named components from a language file. applyLanguage
 * loads the file once and hands it to a LanguageWalk; walkChildren then visits the form's object
 * tree depth first and calls apply on each child. apply asks languageSectionOf for the section,
 * which matches on exact class name plus the two dynamic property flags, and reads the entries
 * "<objectName>->C" (caption) and "<objectName>->H" (hint). It writes them according to the
 * component's kind. A blank value leaves the designed text in place, and windows below the form
 * are not entered unless they are menus.
 */
#include "ui/ApplyLanguage.h"

#include "common/IniDocument.h"
#include "common/LanguageText.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QWidget>

namespace zk {

namespace {

using namespace Qt::StringLiterals;

// Compares the exact runtime class name, so a subclass never matches even though qobject_cast in
// apply would accept it; languageSectionOf gates every object before apply casts.
bool isClass(const QObject* object, const char* className) {
    return qstrcmp(object->metaObject()->className(), className) == 0;
}

// A property that was never set reads as an invalid QVariant, which converts to false, so
// unflagged objects count as not marked.
bool hasFlag(const QObject* object, const char* property) {
    return object->property(property).toBool();
}

class LanguageWalk {
public:
    explicit LanguageWalk(IniDocument file) : file_(std::move(file)) {}

    void apply(QObject* component) const;

private:
    // The key is the object name plus the suffix: name "ButtonOK" with "->C" reads "ButtonOK->C".
    // The value is trimmed, so an entry of only blanks counts as empty and keeps the designed
    // text.
    QString text(const QString& section, const QString& name, QStringView suffix) const {
        return file_.value(section, QString(name).append(suffix)).trimmed();
    }
    void applyAction(QAction* action, const QString& section, const QString& caption) const;

    IniDocument file_;
};

void LanguageWalk::apply(QObject* component) const {
    // An empty section covers unnamed objects and every class the walk leaves alone; nothing is
    // read for them.
    const QString section = languageSectionOf(component);
    if (section.isEmpty()) {
        return;
    }
    const QString name = component->objectName();
    // The caption is read once for every kind, but only menus, buttons and actions also look up a
    // "->H" hint.
    const QString caption = text(section, name, u"->C");

    // QLabel is tested before the generic QWidget branch because a label is a widget too. The last
    // branch is reached only for widgets flagged as tab sheets.
    if (auto* action = qobject_cast<QAction*>(component)) {
        applyAction(action, section, caption);
    } else if (auto* menu = qobject_cast<QMenu*>(component)) {
        if (!caption.isEmpty()) {
            menu->setTitle(caption);
        }
        const QString hint = text(section, name, u"->H");
        if (!hint.isEmpty()) {
            // The hint goes on the menu's own action, because the action is what the parent menu
            // bar or menu shows and hovers.
            menu->menuAction()->setStatusTip(hint);
            menu->menuAction()->setToolTip(hint);
        }
    } else if (auto* button = qobject_cast<QPushButton*>(component)) {
        if (!caption.isEmpty()) {
            button->setText(caption);
        }
        const QString hint = text(section, name, u"->H");
        if (!hint.isEmpty()) {
            button->setToolTip(hint);
        }
    } else if (auto* box = qobject_cast<QCheckBox*>(component)) {
        if (!caption.isEmpty()) {
            box->setText(caption);
        }
    } else if (auto* label = qobject_cast<QLabel*>(component)) {
        if (!caption.isEmpty()) {
            label->setText(caption);
        }
    } else if (auto* page = qobject_cast<QWidget*>(component); page && !caption.isEmpty()) {
        // A page sits in the tab widget's internal stack, so the tab widget is an ancestor, not the parent.
        for (QWidget* up = page->parentWidget(); up; up = up->parentWidget()) {
            if (auto* tabs = qobject_cast<QTabWidget*>(up)) {
                // indexOf gives -1 when the page is not one of this tab widget's pages. The search
                // still stops at the nearest tab widget, so a farther ancestor is never retitled.
                const int index = tabs->indexOf(page);
                if (index >= 0) {
                    tabs->setTabText(index, caption);
                }
                break;
            }
        }
    }
}

void LanguageWalk::applyAction(QAction* action, const QString& section, const QString& caption) const {
    const QString hint = text(section, action->objectName(), u"->H");
    if (!caption.isEmpty()) {
        action->setText(caption);
    }
    if (!hint.isEmpty()) {
        action->setStatusTip(hint);
        action->setToolTip(hint);
        // A hint was found, so the caption fallback below must not overwrite it.
        return;
    }
    // The status tip is the designed hint: a QAction's tool tip is never empty, it repeats the text.
    if (section == u"AT" && action->statusTip().isEmpty() && !caption.isEmpty()) {
        action->setStatusTip(caption);
        action->setToolTip(caption);
    }
}

// apply runs on a child before the window check, so a child window's own entry is still applied;
// only its descendants are skipped.
void walkChildren(const QObject* parent, const LanguageWalk& walk) {
    for (QObject* child : parent->children()) {
        walk.apply(child);
        // Another window below this one (a dialog parented to it) is a form of its own and applies the file
        // itself when it is created; menus are windows too, but they belong to the form.
        const auto* widget = qobject_cast<const QWidget*>(child);
        // A QMenu is a popup window, so without this exclusion the items inside menus would never
        // be visited.
        if (widget && widget->isWindow() && !qobject_cast<const QMenu*>(widget)) {
            continue;
        }
        walkChildren(child, walk);
    }
}

} // namespace

QString languageSectionOf(const QObject* component) {
    if (!component || component->objectName().isEmpty()) {
        return {};
    }
    if (isClass(component, "QAction")) {
        // Actions flagged with menuItemProperty read section "Menu"; all other named actions read
        // "AT".
        return hasFlag(component, menuItemProperty) ? u"Menu"_s : u"AT"_s;
    }
    if (isClass(component, "QMenu")) {
        return u"Menu"_s;
    }
    if (isClass(component, "QPushButton")) {
        return u"BUTTON"_s;
    }
    if (isClass(component, "QCheckBox")) {
        return u"CheckBox"_s;
    }
    if (isClass(component, "QLabel")) {
        return u"Label"_s;
    }
    // isWidgetType is checked first so that only widgets can become tab sheets, whatever property
    // a plain QObject carries.
    if (component->isWidgetType() && hasFlag(component, tabSheetProperty)) {
        return u"TabSheet"_s;
    }
    return {};
}

void applyLanguage(QWidget* form, const QString& languagePath) {
    if (!form || languagePath.isEmpty()) {
        return;
    }
    // The language file is read here once for the whole walk; a failed load leaves every designed
    // text as it was.
    Result<IniDocument> file = LanguageText(languagePath).load();
    if (!file) {
        return;
    }
    walkChildren(form, LanguageWalk(std::move(file).value()));
}

} // namespace zk
