// The INI reader: settings, language files, the library index, bookmark targets, version files.
#include "FuzzInput.h"
#include "common/IniDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zk::IniDocument document = zk::IniDocument::fromText(zk::fuzz::toBytes(data, size));
    for (const QString& section : document.sections()) {
        for (const QString& key : document.keys(section)) {
            document.value(section, key);
        }
    }
    // A value written is read back as written, and the rest of the text is kept.
    const QString value = QStringLiteral("  值 value = x ");
    if (document.setValue(QStringLiteral("Fuzz"), QStringLiteral("Key"), value)) {
        const zk::IniDocument again = zk::IniDocument::fromText(document.toText());
        if (again.value(QStringLiteral("Fuzz"), QStringLiteral("Key")) != value.trimmed()) {
            zk::fuzz::Broken("a value written did not read back");
        }
    }
    document.removeSection(QStringLiteral("Fuzz"));
    return 0;
}
