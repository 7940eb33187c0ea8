#pragma once

#include <QString>
#include <QStringList>

namespace zk {

class Platform;

// The five capture commands of the note program, numbered by the capture code the tool receives.
enum class CaptureCommand {
    Rectangle = 1,     // cutJX
    CurrentWindow = 2, // cutDQWindos
    WholeScreen = 3,   // cutZM
    PickedWindow = 4,  // cutClssW
    WebPage = 5,       // cutWeb
};

// Starts the capture tool for one capture command. The picture comes back only through the clipboard; the
// note program keeps no state about the tool.
class CaptureHandoff {
public:
    static constexpr const char* toolFileName = "Capvane2ZR.cmd";
    // The name of the lock a running tool holds, so that a second copy ends at once.
    static constexpr const char* toolLockName = "CapvaneToZR2012";

    // `programDir` is the note program's folder; the tool lies in its "Language" folder.
    CaptureHandoff(Platform& platform, QString programDir);

    QString toolPath() const;

    // Ends a tool still running from an earlier command (which frees its single-instance lock), lets the
    // note program's menus close and its windows repaint, then starts the tool with the capture code and
    // returns without waiting. Does nothing when the tool file is missing. Returns the shell's result
    // (see openWithShell), or 0 when the tool file is missing.
    int start(CaptureCommand command);

    // The object names of the five capture actions, in menu order ("cutJX" first).
    static QStringList actionNames();
    // The command of an action object name ("cutJX" ... "cutWeb"); false for any other name.
    static bool commandForAction(const QString& actionName, CaptureCommand& command);

private:
    Platform& platform_;
    QString programDir_;
};

} // namespace zk
