#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

class QBuffer;
class QMovie;
class QTextDocument;

namespace zk {

// Moves the animated pictures (GIF) a document shows, as the picture viewer does: each frame replaces the
// picture's image resource and the views of the document repaint. The stored bytes are not touched, and the
// document is neither changed nor marked modified. A child of the document, so it lives as long as the
// document does; printing takes the frame shown.
class PictureAnimations : public QObject {
    Q_OBJECT

public:
    // The animations of `document`, made on first use.
    static PictureAnimations& of(QTextDocument& document);

    // Moves the picture shown under the resource `name` when `bytes` hold more than one frame.
    void animate(const QString& name, const QByteArray& bytes);
    // Stops every animation: the document is being filled anew.
    void clear();

private:
    explicit PictureAnimations(QTextDocument& document);

    struct Animation {
        QBuffer* buffer = nullptr;
        QMovie* movie = nullptr;
    };

    QTextDocument& document_;
    QHash<QString, Animation> animations_;
};

} // namespace zk
