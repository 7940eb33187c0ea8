/*
 * Sets the desktop background through the gsettings command and GNOME's background schema.
 * list-keys runs first: its failure means the command or the schema is missing, and its output
 * tells whether the dark-style key exists. The picture keys are set before the style, each in its
 * own gsettings run. The first refusal ends the call, and keys already set stay set.
 */
#include "platform/LinuxPlatform.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace zk {

namespace {

const QString backgroundSchema = QStringLiteral("org.gnome.desktop.background");
constexpr int gsettingsTimeoutMs = 10000;

struct GSettingsRun {
    bool ok = false;
    QString output;
};

// ok is true only when the command was found, finished within gsettingsTimeoutMs and exited
// normally with code 0; a process that overruns is killed and waited for before the QProcess is
// destroyed.
GSettingsRun gsettings(const QStringList& arguments) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (program.isEmpty())
        return {};
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(gsettingsTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        return {};
    }
    const bool ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    return {ok, QString::fromUtf8(process.readAllStandardOutput())};
}

// A text value in the settings' own value syntax; quoting keeps a quote or backslash in the path harmless.
QString quoted(QString text) {
    // Backslashes are doubled before quotes are escaped, so the backslash added for a quote is not
    // doubled again: a'b becomes 'a\'b'.
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

QString optionFor(WallpaperStyle style) {
    switch (style) {
    case WallpaperStyle::Tiled:
        return QStringLiteral("wallpaper");
    case WallpaperStyle::Stretched:
        return QStringLiteral("stretched");
    case WallpaperStyle::Centred:
        // Centred, like any value the switch does not name, becomes "centered".
        break;
    }
    return QStringLiteral("centered");
}

} // namespace

Status LinuxPlatform::setDesktopWallpaper(const QString& picture, WallpaperStyle style) {
    const QFileInfo info(picture);
    if (!info.isFile())
        return Status::fail(QStringLiteral("The picture does not exist."), picture);
    const GSettingsRun keys = gsettings({QStringLiteral("list-keys"), backgroundSchema});
    if (!keys.ok)
        return Status::fail(
            QStringLiteral("This desktop offers no wallpaper setting that the program knows how to change."),
            picture);

    const QString uri = quoted(QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded));
    // Newer desktops keep a second picture for their dark style; both show the chosen one.
    QStringList pictureKeys{QStringLiteral("picture-uri")};
    // list-keys prints one key per line, so an exact line match is needed.
    if (keys.output.split(QLatin1Char('\n')).contains(QStringLiteral("picture-uri-dark")))
        pictureKeys << QStringLiteral("picture-uri-dark");
    for (const QString& key : pictureKeys) {
        if (!gsettings({QStringLiteral("set"), backgroundSchema, key, uri}).ok)
            return Status::fail(QStringLiteral("The desktop refused the new wallpaper."), picture);
    }
    if (!gsettings({QStringLiteral("set"), backgroundSchema, QStringLiteral("picture-options"),
                    quoted(optionFor(style))})
             .ok)
        return Status::fail(QStringLiteral("The desktop refused the wallpaper style."), picture);
    return {};
}

} // namespace zk
