#include "app/ActionIcons.h"

#include <QFile>

namespace zk {

namespace {

QString iconPath(const QString& name) {
    return QStringLiteral(":/zk/icons/") + name + QStringLiteral(".svg");
}

} // namespace

QIcon actionIcon(const QString& actionName) {
    const QString path = iconPath(actionName);
    if (!QFile::exists(path))
        return {};
    QIcon icon;
    const QString onPath = iconPath(actionName + QStringLiteral("-on"));
    if (QFile::exists(onPath)) {
        icon.addFile(path, QSize(), QIcon::Normal, QIcon::Off);
        icon.addFile(onPath, QSize(), QIcon::Normal, QIcon::On);
    } else {
        icon.addFile(path);
    }
    return icon;
}

QIcon programIcon() {
    return QIcon(iconPath(QStringLiteral("ZelkorNoteBook")));
}

} // namespace zk
