#pragma once

#include "common/Dialogs.h"

namespace zk::cli {

// The tool never shows a window: every question is answered as if the user had cancelled it, so a store
// routine that would ask something changes nothing.
class RefusingDialogs : public Dialogs {
public:
    void ShowInfo(const QString&) override {}
    bool AskYesNo(const QString&) override { return false; }
    QString AskText(char, const QString&, const QString&) override { return QStringLiteral("[]"); }
};

} // namespace zk::cli
