#pragma once

#include "base/Result.h"

#include <QColor>
#include <QImage>
#include <QString>

namespace zk {

class SettingsFile;

// Which trees and editors a background picture is for: the default picture of every notebook without one of
// its own, the diary's picture, or the open notebook's own picture.
enum class BackgroundScope { Default = 1, Diary = 2, Notebook = 3 };

struct BackgroundChoice {
    BackgroundScope scope = BackgroundScope::Default;
    QString file;
};

// The background pictures kept in the settings file (section "JM"): "BJ" the default, "BJ" + notebook id a
// notebook's own, "BJrj" the diary's. A missing key or file falls back to "bj.jpg" of the background folder.
class Backgrounds {
public:
    Backgrounds(const SettingsFile& settings, QString backgroundDir);

    // The picture every choice falls back to: "bj.jpg" in the background folder.
    QString fallbackPicture() const;
    // The stored path of a notebook's own picture; empty when it has none.
    QString notebookPicture(const QString& notebookId) const;
    // What the open notebook shows: its own picture when that file exists, else the default picture when
    // that file exists, else the fallback.
    BackgroundChoice forNotebook(const QString& notebookId) const;
    // The diary's picture, or the fallback.
    QString forDiary() const;
    // The picture to show for `file`: the file itself when it exists, else the fallback, else nothing.
    QString pictureToShow(const QString& file) const;

    // Stores a chosen picture for a scope (the notebook's id is used for BackgroundScope::Notebook only).
    Status choose(BackgroundScope scope, const QString& notebookId, const QString& file) const;
    // Returns the notes to the previous background: the notebook's own picture goes when it has one,
    // otherwise the default picture.
    Status resetNotebook(const QString& notebookId) const;
    Status resetDiary() const;

private:
    QString read(const QString& key) const;

    const SettingsFile& settings_;
    QString backgroundDir_;
};

// The least mean relative luminance (0 black, 1 white) of a picture behind note text. Notes keep their own
// colours, mostly black text, which reads at a contrast of 13:1 or better on such a picture.
inline constexpr double kLeastLuminanceBehindText = 0.6;

// The mean relative luminance of a picture: its colours in linear light, weighed as the eye does (sRGB).
double meanLuminance(const QImage& picture);

// The picture as it is shown behind note text. One darker than kLeastLuminanceBehindText lies under a
// translucent white wash just strong enough to bring it there, so its pattern still shows; a light picture
// is returned as it is.
QImage legibleBehindText(const QImage& picture);

// How much of a picture a dark look covers with its window colour: enough that light text reads on the
// lightest picture, little enough that its pattern still shows.
inline constexpr double kDarkLookCover = 0.82;

// The picture as a dark look shows it behind trees and note text: under its window colour at kDarkLookCover.
QImage dimmedForDarkLook(const QImage& picture, const QColor& window);

// Reads a background picture, made ready to tile: beside its mirror images, so no seam shows where the
// tiles meet. A missing file or one that is no picture the program can read gives an error
// naming the file (never an empty picture that would silently clear the background).
Result<QImage> loadBackgroundPicture(const QString& path);

} // namespace zk
