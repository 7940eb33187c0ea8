#pragma once

#include "platform/Platform.h"

#include <QList>
#include <QSet>
#include <QStringList>

namespace zk {

// A Platform for tests: it records what was asked and answers from its public fields instead of touching
// the desktop or other processes. Locks and sockets live in `runtime`, which a test points at a
// temporary folder.
class FakePlatform : public Platform {
public:
    struct ShellCall {
        QString file;
        QString parameters;
    };
    struct WallpaperCall {
        QString picture;
        WallpaperStyle style;
    };

    LanguageFile language = LanguageFile::English;
    int shellResult = ShellOk;
    QSet<QString> runningProcesses; // lower-cased names; killProcessByName removes the one it ends
    QString runtime;
    QString user = QStringLiteral("1000");
    QSet<QString> autostartPrograms;
    bool autostartWritable = true;
    bool wallpaperSettable = true;
    QString peer; // what peerProgram answers

    QList<ShellCall> shellCalls;
    QStringList killCalls;
    QList<WallpaperCall> wallpaperCalls;

    LanguageFile systemLanguage() const override { return language; }
    int openWithShell(const QString& file, const QString& parameters) override;
    bool killProcessByName(const QString& name) override;
    bool startsWithSystem(const QString& program) const override {
        return autostartPrograms.contains(program);
    }
    Status setStartWithSystem(const QString& program, bool on) override;
    Status setDesktopWallpaper(const QString& picture, WallpaperStyle style) override;
    QString peerProgram(qintptr) const override { return peer; }
    QString runtimeFolder() const override { return runtime; }
    QString userId() const override { return user; }
};

} // namespace zk
