// The rich text reader on any bytes, and the writer on whatever it read: the written file must read again.
#include "FuzzInput.h"
#include "editor/rtf/RtfReader.h"
#include "editor/rtf/RtfWriter.h"

#include <QGuiApplication>
#include <QTextDocument>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QTextDocument document;
    if (!zk::RtfReader::read(zk::fuzz::toBytes(data, size), document).ok()) {
        return 0;
    }
    QTextDocument again;
    if (!zk::RtfReader::read(zk::RtfWriter::write(document), again).ok()) {
        zk::fuzz::Broken("rich text written from what was read did not read back");
    }
    return 0;
}
