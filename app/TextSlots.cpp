/*
 * Keeps one separator action per text slot and uses its status tip to hold the slot's text. The
 * slot's name from kNames becomes the separator's object name. Text is set and read through that
 * status tip.
 */
#include "app/TextSlots.h"

#include "ui/ApplyLanguage.h"

#include <QAction>

namespace zk {

namespace {

// The names are in the order of TextSlot's values, because int(slot) indexes this array.
constexpr const char* kNames[TextSlots::Count] = {"Save", "Size", "Han",  "Char",
                                                  "BJqz", "RJqz", "SSmz", "N4"};

} // namespace

QAction* TextSlots::create(TextSlot slot, QObject& owner) {
    Q_ASSERT(!slots_[int(slot)]);
    auto* separator = new QAction(&owner);
    separator->setSeparator(true);
    separator->setObjectName(QLatin1String(kNames[int(slot)]));
    separator->setProperty(menuItemProperty, true);
    slots_[int(slot)] = separator;
    return separator;
}

QAction* TextSlots::at(TextSlot slot) const {
    QAction* separator = slots_[int(slot)];
    Q_ASSERT(separator);
    return separator;
}

QString TextSlots::text(TextSlot slot) const {
    return at(slot)->statusTip();
}

void TextSlots::setText(TextSlot slot, const QString& text) const {
    at(slot)->setStatusTip(text);
}

} // namespace zk
