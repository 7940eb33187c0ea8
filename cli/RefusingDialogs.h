#pragma once

#include "common/Dialogs.h"

namespace zk::cli {

// The tool never shows a window: every question is answered as if the user had cancelled it, so a store
// routine that would ask something changes nothing.
class RefusingDialogs : public Dialogs {
public:
    void showInfo(const QString&) override {}
    bool askYesNo(const QString&) override { return false; }
    QString askText(char, const QString&, const QString&) override { return QStringLiteral("[]"); }
};

} // namespace zk::cli
