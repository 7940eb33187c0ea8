// Update packages, signed with a key of the run so that the archive reader, the entry-name checks and the
// staged install behind the signature check are what is fuzzed. Nothing may land outside the program folder.
#include "FuzzInput.h"
#include "updater/Signature.h"
#include "updater/UpdatePackage.h"

#include <QDir>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const zk::signature::KeyPair keys = zk::signature::generateKeyPair();
    const QString path = zk::fuzz::writeInputFile(zk::fuzz::toBytes(data, size));
    if (!zk::signature::signFile(path, keys.secretKey)) {
        zk::fuzz::Broken("the input could not be signed");
    }
    const zk::Result<zk::UpdatePackage> package =
        zk::UpdatePackage::open(path, keys.publicKey, QStringLiteral("fuzz"));
    if (!package) {
        return 0;
    }
    QTemporaryDir sandbox;
    const QString programDir = sandbox.path() + QStringLiteral("/program");
    QDir().mkpath(programDir);
    package->install(programDir, [](int) {});
    if (QDir(sandbox.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden) !=
        QStringList{QStringLiteral("program")}) {
        zk::fuzz::Broken("an update package wrote outside the program folder");
    }
    return 0;
}
