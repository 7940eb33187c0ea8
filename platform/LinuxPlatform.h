#pragma once

#include "platform/Platform.h"

namespace zk {

// Linux with a freedesktop.org desktop: XDG autostart entries, xdg-open for documents, /proc for processes.
class LinuxPlatform : public Platform {
public:
    LanguageFile systemLanguage() const override;
    int openWithShell(const QString& file, const QString& parameters) override;
    bool killProcessByName(const QString& name) override;
    bool startsWithSystem(const QString& program) const override;
    Status setStartWithSystem(const QString& program, bool on) override;
    // GNOME's background settings (also read by desktops derived from it), through gsettings.
    Status setDesktopWallpaper(const QString& picture, WallpaperStyle style) override;
    QString peerProgram(qintptr socketDescriptor) const override;
    QString runtimeFolder() const override;
    QString userId() const override;

    // The log-in entry's file; follows XDG_CONFIG_HOME.
    static QString autostartEntryPath();
};

} // namespace zk
