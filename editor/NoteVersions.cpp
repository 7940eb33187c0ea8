/*
 * Restores a version through NoteFile::write, summarises a stored body for the list of versions,
 * and turns the editor's body into a NewVersion. That version fetches its pictures from a copy of
 * the picture map taken when it is made.
 */
#include "editor/NoteVersions.h"

#include "editor/BodyFormat.h"
#include "editor/NoteFile.h"

namespace zk {

Status restoreVersion(const NoteFile& file, const VersionContent& version) {
    return file.write(version.body, version.pictures);
}

QString versionSummary(const QByteArray& body) {
    constexpr int kLength = 60;
    QString text;
    for (const BodyParagraph& paragraph : BodyFormat::read(body).body.paragraphs) {
        for (const BodyItem& item : paragraph.items) {
            if (item.kind == BodyItem::Kind::Text) {
                text += item.text;
            }
        }
        text += QLatin1Char(' ');
        // Stops once the text passes twice the summary length, so a long body is not walked to its
        // end. The margin leaves room for the blanks that simplified() removes.
        if (text.size() > kLength * 2) {
            break;
        }
    }
    return text.simplified().left(kLength);
}

NewVersion versionOfBody(const Body& body, const PictureMap& pictures, QString reason) {
    NewVersion version;
    version.body = BodyFormat::write(body);
    version.reason = std::move(reason);
    version.summary = versionSummary(version.body);
    for (const BodyParagraph& paragraph : body.paragraphs) {
        for (const BodyItem& item : paragraph.items) {
            // A picture whose bytes are gone shows as its empty box in the version too, as in the editor.
            if (item.kind == BodyItem::Kind::Picture && !pictures.value(item.name).isEmpty() &&
                !version.pictureKeys.contains(item.name)) {
                // Each key is listed once, even when the body shows the picture several times.
                version.pictureKeys.append(item.name);
            }
        }
    }
    // Captured by value, the map stays with the version after the caller's map is gone. A key with
    // no bytes fails the fetch instead of giving an empty picture.
    version.fetchPicture = [pictures](const QString& key) -> Result<QByteArray> {
        const QByteArray bytes = pictures.value(key);
        if (bytes.isEmpty()) {
            return Result<QByteArray>::fail(QStringLiteral("the note does not hold the picture"));
        }
        return bytes;
    };
    return version;
}

} // namespace zk
