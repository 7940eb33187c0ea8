#pragma once

#include <QString>
#include <QStringList>

namespace zk {

// What the main window's fading banner shows and opens on a click.
struct Banner {
    QStringList lines;   // the entry names of section "LED", in file order
    QString clickTarget; // "SET"/"Click": a document or address, empty when there is none
};

// Reads a banner file (LanguageText::bannerPath() names it). A missing or unreadable file gives a banner with
// no lines and no target.
Banner readBanner(const QString& bannerPath);

} // namespace zk
