// The version file of the update server. It is read only when its signature holds, so each input is signed
// with a key of the run: what is fuzzed is the reader behind the signature check.
#include "FuzzInput.h"
#include "updater/Signature.h"
#include "updater/VersionFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const zk::signature::KeyPair keys = zk::signature::generateKeyPair();
    const QString path = zk::fuzz::writeInputFile(zk::fuzz::toBytes(data, size));
    if (!zk::signature::signFile(path, keys.secretKey)) {
        zk::fuzz::Broken("the input could not be signed");
    }
    const zk::Result<zk::VersionFile> read =
        zk::VersionFile::readSigned(path, keys.publicKey, QDate(2026, 1, 1));
    if (read && read->sources.size() != 4) {
        zk::fuzz::Broken("a version file did not give four package sources");
    }
    return 0;
}
