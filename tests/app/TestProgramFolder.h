#pragma once

#include <QString>
#include <memory>

namespace zk {
class Dialogs;
class Platform;
class MainWindow;
} // namespace zk

namespace zk::test {

// Copies a file of the built program folder (path relative to it) into `programDir`, making its folders.
bool copyFromDist(const QString& relative, const QString& programDir);

// A program folder a window can start in: the runtime folder `runDir` for locks and sockets, the built word
// list (the library's keys come from it) and the English language file.
bool prepareProgramFolder(const QString& programDir, const QString& runDir);

// A main window of `programDir` in English with its library opened and its commands built (prepareStart), not
// yet shown; nullptr when the library does not open.
std::unique_ptr<MainWindow> startWindow(const QString& programDir, Platform& platform, Dialogs& dialogs);

} // namespace zk::test
