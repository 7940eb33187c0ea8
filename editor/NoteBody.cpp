#include "editor/NoteBody.h"

#include "editor/BodyDocument.h"
#include "editor/BodyFormat.h"
#include "editor/NoteFile.h"

#include <QTextDocument>

namespace zk {

LoadedBody LoadNoteBody(const NoteFile& file, QTextDocument& document) {
    LoadedBody loaded;
    Body body;
    Result<NoteFileContent> content = file.read();
    if (!content) {
        loaded.problems.append(content.error());
    } else if (content->hasBody) {
        const BodyReadResult read = BodyFormat::read(content->body);
        loaded.problems.append(content->problems);
        for (const QString& problem : read.problems) {
            loaded.problems.append(Error{problem, file.path()});
        }
        body = read.body;
        loaded.loaded = read.complete() || !body.paragraphs.isEmpty();
        loaded.size = content->body.size();
        loaded.pictures = content->pictures;
    }
    for (const QString& problem : BodyDocument::fill(document, body, loaded.pictures)) {
        loaded.problems.append(Error{problem, file.path()});
    }
    loaded.styles = body.styles;
    return loaded;
}

Status SaveNoteBody(const NoteFile& file, const QTextDocument& document, StyleSheet& styles,
                    PictureMap& pictures, QStringList* problems) {
    const Body body = BodyDocument::read(document, styles, pictures, problems);
    PictureMap shown;
    for (const BodyParagraph& paragraph : body.paragraphs) {
        for (const BodyItem& item : paragraph.items) {
            if (item.kind == BodyItem::Kind::Picture) {
                shown.insert(item.name, pictures.value(item.name));
            }
        }
    }
    if (Status written = file.write(BodyFormat::write(body), shown); !written) {
        return written;
    }
    styles = body.styles;
    return {};
}

} // namespace zk
