/*
 * Test double for Platform: each call is appended to a public log field and the answer comes from
 * public settings, so a test can script failures and check what was asked.
 */
#include "platform/FakePlatform.h"

namespace zk {

int FakePlatform::openWithShell(const QString& file, const QString& parameters) {
    shellCalls.append({file, parameters});
    return shellResult;
}

bool FakePlatform::killProcessByName(const QString& name) {
    killCalls << name;
    // Names are matched lower-cased; the result is whether such a process was recorded as running.
    return runningProcesses.remove(name.toLower());
}

Status FakePlatform::setStartWithSystem(const QString& program, bool on) {
    if (!autostartWritable)
        return Status::fail(QStringLiteral("The log-in start entry could not be written."), program);
    if (on)
        autostartPrograms.insert(program);
    else
        autostartPrograms.remove(program);
    return {};
}

Status FakePlatform::setDesktopWallpaper(const QString& picture, WallpaperStyle style) {
    if (!wallpaperSettable)
        return Status::fail(QStringLiteral("This desktop offers no wallpaper setting."), picture);
    wallpaperCalls.append({picture, style});
    return {};
}

} // namespace zk
