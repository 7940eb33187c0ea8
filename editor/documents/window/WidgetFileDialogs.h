#pragma once

#include "common/FileDialogs.h"

#include <QPointer>

class QWidget;

namespace zk {

// FileDialogs as Qt's file dialogs, owned by `parent`.
class WidgetFileDialogs : public FileDialogs {
public:
    explicit WidgetFileDialogs(QWidget* parent) : parent_(parent) {}

    QStringList openFiles(const QString& title, const QStringList& filters) override;
    SaveChoice saveFile(const QString& title, const QString& fileName, const QStringList& filters) override;

private:
    QPointer<QWidget> parent_;
};

} // namespace zk
