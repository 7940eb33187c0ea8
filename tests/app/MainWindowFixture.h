#pragma once

#include "app/MainWindow.h"
#include "platform/FakePlatform.h"
#include "tests/support/ProgramFolder.h"
#include "ui/ScriptedDialogs.h"

#include <QObject>
#include <QSize>
#include <memory>

namespace zk::test {

// What the main window tests start from: a program folder of their own, a platform stand-in and scripted
// answers, and the main window over them. A test class derives from it and calls the steps it needs from its
// init(), so each test function gets a fresh folder and window.
class MainWindowFixture : public QObject {
    Q_OBJECT

public:
    ~MainWindowFixture() override;

protected:
    // A new program folder ready for a window (see ProgramFolder::prepareForWindow), a new platform stand-in
    // whose runtime folder lies in it (`platform` when the test needs one that does more) and no answers.
    // The welcome of a first start is marked as given.
    bool prepareFolder(std::unique_ptr<FakePlatform> platform = std::make_unique<FakePlatform>());
    // A new main window with the folder's language file `languageFile`, its library opened and its commands
    // built; not shown yet. False when the library does not open.
    bool startWindow(const QString& languageFile = QStringLiteral("Language/ZelkorNoteBook_EN.SEK"));
    // Shows the window, at `size` when one is given, and waits until it is on the screen. Closing an editor
    // then saves without asking ("ShowSave" off), so only the questions a test is about are asked.
    bool showWindow(QSize size = {});
    // Ends the window first, then what it works on.
    void tearDown();

    QString programDir() const { return folder_->path() + QLatin1Char('/'); }

    std::unique_ptr<ProgramFolder> folder_;
    std::unique_ptr<FakePlatform> platform_;
    ScriptedDialogs dialogs_;
    std::unique_ptr<MainWindow> window_;
};

} // namespace zk::test
