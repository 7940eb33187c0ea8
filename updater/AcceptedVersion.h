#pragma once

#include "base/Result.h"

#include <QString>

namespace zk {

// The newest version the updater has installed, kept in its own small INI file (section "Accepted", key
// "Ver", the version number). A version below it is refused, so a correctly signed but older version file
// or package cannot take the program back to a release with known faults.
class AcceptedVersion {
public:
    explicit AcceptedVersion(QString path) : path_(std::move(path)) {}

    // 0 when nothing was accepted yet or the file is unreadable.
    qint64 newest() const;
    // Records `number` unless a newer one is already recorded. Fails naming the state file.
    Status accept(qint64 number) const;

    // Fails with a message naming `what` when `number` is older than the newest accepted version.
    Status check(qint64 number, const QString& what) const;

private:
    QString path_;
};

} // namespace zk
