/*
 * Shrinks a captured picture to the size deliveredSize gives for the settings, puts it on the
 * clipboard, beeps when asked and the clipboard then holds an image, and emits delivered.
 * serveClipboardUntilTaken runs afterwards: it quits at once when the program no longer owns the
 * clipboard or a clipboard manager runs, and otherwise quits when another program takes the
 * clipboard.
 */
#include "capture/tool/PictureDelivery.h"

#include "capture/model/PictureScaling.h"
#include "capture/tool/X11Desktop.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>

namespace zk {

PictureDelivery::PictureDelivery(const CaptureSettings& settings, QObject* parent)
    : QObject(parent), settings_(settings) {}

bool PictureDelivery::deliver(const QImage& picture) {
    if (picture.width() < minimumPictureSide || picture.height() < minimumPictureSide)
        return false;
    const QSize size = deliveredSize(picture.size(), settings_);
    // Rows and columns are dropped, not averaged, so text in a shrunk picture keeps hard edges.
    const QImage output = size == picture.size()
                              ? picture
                              : picture.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(output);
    // Pending events run before the clipboard is read back, so the check below sees what the
    // platform holds after setImage.
    QCoreApplication::processEvents();
    const QMimeData* held = clipboard->mimeData();
    // The beep confirms an image really landed; a failed set stays silent.
    if (settings_.soundPrompt && held != nullptr && held->hasImage())
        QApplication::beep();
    Q_EMIT delivered();
    return true;
}

void serveClipboardUntilTaken() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->ownsClipboard() || (X11Desktop::available() && X11Desktop().clipboardManagerRunning())) {
        QCoreApplication::quit();
        return;
    }
    QObject::connect(clipboard, &QClipboard::changed, qApp, [clipboard](QClipboard::Mode mode) {
        // Changes to the selection or other modes do not end the wait.
        if (mode == QClipboard::Clipboard && !clipboard->ownsClipboard())
            QCoreApplication::quit();
    });
}

} // namespace zk
