#pragma once

#include "capture/model/CaptureSettings.h"

#include <QObject>

class QImage;

namespace zk {

// The finishing step every capture mode shares: shrink the picture to the auto-zoom limits, put it on the
// clipboard and beep. On X11 the clipboard's content lives in its owner, so after delivering the tool stays
// (hidden) until another program takes the clipboard over or a clipboard manager has saved it.
class PictureDelivery : public QObject {
    Q_OBJECT

public:
    explicit PictureDelivery(const CaptureSettings& settings, QObject* parent = nullptr);

    // Returns false, doing nothing, for a picture under 6 pixels wide or high.
    bool deliver(const QImage& picture);

Q_SIGNALS:
    // The picture is on the clipboard; the tool has nothing left to do but serve it.
    void delivered();

private:
    CaptureSettings settings_;
};

// Keeps the program running while it owns the clipboard; quits once another program took it, or at once
// when a clipboard manager runs (Qt hands the content to the manager as the program ends).
void serveClipboardUntilTaken();

} // namespace zk
