/*
 * Puts FileDialogs onto Qt's static file dialogs, joining the filters with ";;" as QFileDialog
 * expects. parent_ turns null if the widget is destroyed, and the dialogs then open without a
 * parent.
 */
#include "editor/documents/window/WidgetFileDialogs.h"

#include <QFileDialog>

namespace zk {

QStringList WidgetFileDialogs::openFiles(const QString& title, const QStringList& filters) {
    return QFileDialog::getOpenFileNames(parent_, title, QString(), filters.join(QStringLiteral(";;")));
}

FileDialogs::SaveChoice WidgetFileDialogs::saveFile(const QString& title, const QString& fileName,
                                                    const QStringList& filters) {
    QString chosenFilter;
    SaveChoice choice;
    choice.path = QFileDialog::getSaveFileName(parent_, title, fileName, filters.join(QStringLiteral(";;")),
                                               &chosenFilter);
    // This is -1 when the returned filter matches none of filters.
    choice.filter = static_cast<int>(filters.indexOf(chosenFilter));
    return choice;
}

} // namespace zk
