// The note body reader, and the way a body it read is shown in a document and saved again.
#include "FuzzInput.h"
#include "editor/BodyDocument.h"
#include "editor/BodyFormat.h"

#include <QGuiApplication>
#include <QTextDocument>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const zk::BodyReadResult read = zk::BodyFormat::read(zk::fuzz::toBytes(data, size));
    if (!read.recognised) {
        return 0;
    }
    QTextDocument document;
    zk::BodyDocument::fill(document, read.body, {});
    zk::PictureMap pictures;
    zk::BodyDocument::read(document, read.body.styles, pictures);
    // Whatever was read, even in part, is written as a whole body.
    const zk::BodyReadResult again = zk::BodyFormat::read(zk::BodyFormat::write(read.body));
    if (!again.complete()) {
        zk::fuzz::Broken("a body written from what was read did not read back whole");
    }
    return 0;
}
