#pragma once

#include "base/Result.h"

#include <QString>
#include <QStringList>

namespace zk {

class AppPaths;
class LibraryWorkspace;
class StatusNotices;

// The note a first start opens with: how to add, find and protect notes, in the user's language.
struct WelcomeText {
    QString caption;
    QStringList paragraphs;
};

WelcomeText welcomeText(const StatusNotices& notices);

// Adds the welcome note at the top of the open notebook, its body written; gives its id.
Result<QString> addWelcomeNote(LibraryWorkspace& library, const AppPaths& paths, const WelcomeText& text);

} // namespace zk
