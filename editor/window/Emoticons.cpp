/*
 * Draws the built-in emoticons with QPainter on transparent 48-pixel images and writes the missing
 * ones into a folder as numbered PNG files. The index picks one of four pairs of eyes and one of
 * six mouths, and the mouth also picks the face colour. ensureEmoticons leaves any file already
 * present untouched and writes each new one through DurableFile.
 */
#include "editor/window/Emoticons.h"

#include "platform/DurableFile.h"

#include <QDir>
#include <QPainter>
#include <QPainterPath>

namespace zk {

namespace {

enum class Eyes { Dots, Closed, Wink, Wide };
enum class Mouth { Smile, Grin, Frown, Open, Flat, Tongue };

// Coordinates here and in drawMouth assume the 48-pixel image; both eyes sit on row 19.
void drawEyes(QPainter& painter, Eyes eyes) {
    const QPointF left(17, 19);
    const QPointF right(31, 19);
    painter.setBrush(QColor(60, 40, 20));
    switch (eyes) {
    case Eyes::Dots:
        painter.drawEllipse(left, 3, 4);
        painter.drawEllipse(right, 3, 4);
        break;
    case Eyes::Closed:
        painter.setBrush(Qt::NoBrush);
        // Angles are in sixteenths of a degree: 0 to 180 degrees draws the upper half of an
        // ellipse, a closed lid.
        painter.drawArc(QRectF(13, 16, 8, 6), 0, 180 * 16);
        painter.drawArc(QRectF(27, 16, 8, 6), 0, 180 * 16);
        break;
    case Eyes::Wink:
        painter.drawEllipse(left, 3, 4);
        painter.drawLine(QPointF(27, 19), QPointF(35, 19));
        break;
    case Eyes::Wide:
        painter.setBrush(Qt::white);
        painter.drawEllipse(left, 5, 6);
        painter.drawEllipse(right, 5, 6);
        // The brush goes back to dark brown for the pupils after the white eyeballs.
        painter.setBrush(QColor(60, 40, 20));
        painter.drawEllipse(left, 2, 2);
        painter.drawEllipse(right, 2, 2);
        break;
    }
}

void drawMouth(QPainter& painter, Mouth mouth) {
    // Without clearing the brush, the face colour set by drawEmoticon would fill the arcs.
    painter.setBrush(Qt::NoBrush);
    switch (mouth) {
    case Mouth::Smile:
        painter.drawArc(QRectF(14, 22, 20, 14), 200 * 16, 140 * 16);
        break;
    case Mouth::Grin: {
        QPainterPath path;
        path.moveTo(13, 29);
        path.quadTo(24, 44, 35, 29);
        path.closeSubpath();
        painter.setBrush(Qt::white);
        painter.drawPath(path);
        break;
    }
    case Mouth::Frown:
        painter.drawArc(QRectF(15, 31, 18, 12), 20 * 16, 140 * 16);
        break;
    case Mouth::Open:
        painter.setBrush(QColor(150, 40, 40));
        painter.drawEllipse(QPointF(24, 34), 5, 6);
        break;
    case Mouth::Flat:
        painter.drawLine(QPointF(16, 34), QPointF(32, 34));
        break;
    case Mouth::Tongue:
        painter.drawLine(QPointF(15, 31), QPointF(33, 31));
        painter.setBrush(QColor(230, 90, 110));
        // A start of 180 and a span of 180 degrees draw the lower half of the ellipse, so the
        // tongue hangs below the line of the lips.
        painter.drawChord(QRectF(19, 26, 10, 12), 180 * 16, 180 * 16);
        break;
    }
}

} // namespace

QImage drawEmoticon(int index) {
    QImage image(kEmoticonSize, kEmoticonSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // With 24 indices the two values cover each of the 6 × 4 combinations once: index 13 gives
    // eyes 1 (Closed), mouth 3 (Open) and face colour faces[3].
    const int mouth = (index / 4) % 6;
    const int eyes = index % 4;
    // Each row of the set has its own face colour, so neighbours are easy to tell apart.
    const QColor faces[] = {QColor(255, 214, 60),  QColor(255, 190, 80),  QColor(250, 230, 110),
                            QColor(255, 170, 140), QColor(180, 220, 120), QColor(150, 200, 250)};
    painter.setPen(QPen(QColor(120, 80, 20), 2));
    painter.setBrush(faces[mouth]);
    painter.drawEllipse(QRectF(3, 3, 42, 42));
    painter.setPen(QPen(QColor(60, 40, 20), 2, Qt::SolidLine, Qt::RoundCap));
    drawEyes(painter, static_cast<Eyes>(eyes));
    drawMouth(painter, static_cast<Mouth>(mouth));
    return image;
}

Status ensureEmoticons(const QString& folder) {
    if (!QDir().mkpath(folder)) {
        return Status::fail(QStringLiteral("The emoticon folder could not be created."), folder);
    }
    const QDir dir(folder);
    for (int index = 0; index < kEmoticonCount; ++index) {
        // The file number is the index plus one, two digits wide: index 0 is "01.png" and index 23
        // is "24.png".
        const QString path = dir.filePath(QStringLiteral("%1.png").arg(index + 1, 2, 10, QLatin1Char('0')));
        if (QFileInfo::exists(path)) {
            continue;
        }
        // Written whole or not at all: a picture left half written would stand for good, as it exists.
        const Status written = DurableFile::write(path, [index](QIODevice& device) -> Status {
            if (!drawEmoticon(index).save(&device, "PNG")) {
                return Status::fail(QStringLiteral("The emoticon could not be written."));
            }
            return {};
        });
        if (!written) {
            // The first file that fails stops the loop; the files already written stay.
            return written;
        }
    }
    return {};
}

} // namespace zk
