#pragma once

#include <QMargins>
#include <QString>

namespace zk {

// The defaults for new editors and for printing that the editor windows and the print commands share: read
// from the settings at the first show, changed by the page set-up.
struct MainWindowState {
    QString defaultFont;
    bool defaultFontInstalled = false; // the font box holds the default font
    int defaultFontSize = 12;
    int lineSpacing = 130;                 // percent
    QMargins textMargins{24, 16, 24, 16};  // editor margins, pixels (left, top, right, bottom)
    QMargins printMargins{10, 10, 10, 10}; // printed page margins, millimetres
    bool printBackground = true;
};

} // namespace zk
