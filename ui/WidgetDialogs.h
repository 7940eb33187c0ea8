#pragma once

#include "common/Dialogs.h"

#include <QPointer>
#include <QString>

class QWidget;

namespace zk {

// The suite's three standard questions as real Qt dialogs, owned by `parent` (the main window). The title of
// every box is the application display name up to its first "("; OK and Cancel are relabelled from the
// language file ("CAP"/"Ok", "CAP"/"Cancel"), keeping the toolkit's labels when those texts are empty.
class WidgetDialogs : public Dialogs {
public:
    WidgetDialogs(QString languagePath, QWidget* parent);

    void showInfo(const QString& text) override;
    bool askYesNo(const QString& text) override;
    QString askText(char kind, const QString& prompt, const QString& defaultText) override;

private:
    QString languagePath_;
    QPointer<QWidget> parent_;
};

} // namespace zk
