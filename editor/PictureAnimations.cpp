/*
 * Attaches one named child object to a QTextDocument. For each animated resource name, it runs a
 * QMovie over a buffer holding its own copy of the bytes, and each new frame is pushed into the
 * document as that name's image resource. of() finds or makes the object, and clear() stops and
 * frees every movie.
 */
#include "editor/PictureAnimations.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImageReader>
#include <QMovie>
#include <QTextDocument>
#include <QUrl>

namespace zk {

PictureAnimations::PictureAnimations(QTextDocument& document) : QObject(&document), document_(document) {
    setObjectName(QStringLiteral("PictureAnimations"));
}

PictureAnimations& PictureAnimations::of(QTextDocument& document) {
    if (auto* existing = document.findChild<PictureAnimations*>(QStringLiteral("PictureAnimations"),
                                                                Qt::FindDirectChildrenOnly)) {
        return *existing;
    }
    // The constructor parents the object to the document and names it, so the next call finds it
    // and the document owns it.
    return *new PictureAnimations(document);
}

void PictureAnimations::animate(const QString& name, const QByteArray& bytes) {
    // A name that is already moving keeps its movie, and new bytes under it are ignored until
    // clear().
    if (animations_.contains(name)) {
        return;
    }
    QBuffer probe;
    probe.setData(bytes);
    QImageReader reader(&probe);
    // Formats the reader cannot animate, and pictures reported with exactly one frame, get no
    // movie.
    if (!reader.supportsAnimation() || reader.imageCount() == 1) {
        return;
    }
    Animation animation;
    animation.buffer = new QBuffer(this);
    animation.buffer->setData(bytes);
    animation.movie = new QMovie(animation.buffer, QByteArray(), this);
    connect(animation.movie, &QMovie::frameChanged, this, [this, name, movie = animation.movie]() {
        document_.addResource(QTextDocument::ImageResource, QUrl(name), movie->currentImage());
        // Frames keep the picture's size: the views repaint, nothing is laid out again.
        if (QAbstractTextDocumentLayout* layout = document_.documentLayout()) {
            // The rectangle is large enough to cover the whole document, so every view repaints
            // the frame.
            Q_EMIT layout->update(QRectF(0, 0, 1e9, 1e9));
        }
    });
    animations_.insert(name, animation);
    animation.movie->start();
}

void PictureAnimations::clear() {
    for (const Animation& animation : std::as_const(animations_)) {
        animation.movie->stop();
        delete animation.movie;
        delete animation.buffer;
    }
    animations_.clear();
}

} // namespace zk
