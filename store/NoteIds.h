#pragma once

#include "base/Result.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <functional>

namespace zk {

// Random helpers. One generator, seeded once from the system's entropy source; nothing reseeds per draw.
int randomBelow(int n);     // 0 .. n-1; 0 when n <= 0
QString randomAlnum(int n); // n characters from [0-9A-Za-z]
QString randomPassword();   // randomAlnum(12) + decimal randomBelow(9999999)

// Hands out note and notebook ids: local time as "ssmmhhyyyynndd" + four random digits 0001..9998.
// An id whose file (data folder + id + ".SKK") exists is never returned. Outside import mode the id's file is
// reserved at once by writing an empty file. In import mode no file is written, and every id handed out is
// remembered so that two ids of one import never collide.
class IdIssuer {
public:
    using Clock = std::function<QDateTime()>;
    explicit IdIssuer(QString dataDir, Clock clock = &QDateTime::currentDateTime);

    // The new id, or the empty text when no id could be reserved (see issue() for the reason).
    QString newId(bool importMode = false);
    // As newId, with the reason when the data folder cannot take the id's file.
    Result<QString> issue(bool importMode = false);
    void clearImportMemory();

    // The file that belongs to an id.
    QString fileOf(const QString& id) const;

private:
    enum class Claim { Taken, Claimed, Failed };
    Claim claim(const QString& id, bool importMode, QString* failure);

    QString dataDir_;
    Clock clock_;
    QSet<QString> issued_;
};

} // namespace zk
