#pragma once

#include "base/Result.h"
#include "store/DataKey.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace zk::sync {

// The keys sync derives from a library's data key: one encrypts what goes to the server, one names it. The
// server never sees the data key or either of these.
class SyncKeys {
public:
    // Errors: the cryptography library cannot start or no locked memory is left.
    static Result<std::shared_ptr<const SyncKeys>> fromDataKey(const DataKey& key);

    // The hex keyed hash of `plain`: a blob's name, equal for equal bytes, meaningless without the key.
    QString nameOf(const QByteArray& plain) const;
    // Names this key (and so the data key behind it) without revealing it.
    QString keyId() const;

    // A blob: magic, version, secretstream header, then messages of up to 1 MiB with `context` as their
    // additional data, the last tagged final.
    QByteArray seal(const QByteArray& plain, const QByteArray& context) const;
    // The plain bytes of a blob sealed with the same context. Errors (naming `what`): not a blob, a changed
    // or missing byte, another key or another context.
    Result<QByteArray> open(const QByteArray& sealed, const QByteArray& context, const QString& what) const;

    // The server password as the local state keeps it (Base64 of nonce and secretbox), and back.
    QString sealCredential(const QString& password) const;
    Result<QString> openCredential(const QString& sealed) const;

    SyncKeys(const SyncKeys&) = delete;
    SyncKeys& operator=(const SyncKeys&) = delete;

private:
    SyncKeys() = default;

    std::unique_ptr<SecretBytes> files_;
    std::unique_ptr<SecretBytes> names_;
    std::unique_ptr<SecretBytes> credentials_;
};

} // namespace zk::sync
