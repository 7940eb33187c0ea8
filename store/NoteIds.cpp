#include "store/NoteIds.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <sodium.h>

namespace zk {

namespace {

constexpr int kIdNumbers = 9998; // the four random digits run 0001..9998
// Random draws stay fast while the second's number space is sparse; past this many misses the space is nearly
// full and a sweep over every number finds the free ones without hammering the random source.
constexpr int kRandomTries = 64;
// How long to wait for the clock to move on once every number of one second is taken.
constexpr int kClockWaitMs = 3000;

void ensureSodium() {
    static const bool ready = sodium_init() >= 0;
    Q_UNUSED(ready);
}

QString timePart(const QDateTime& when) {
    return when.toString(QStringLiteral("ssMMhhyyyymmdd"));
}

QString withNumber(const QString& time, int number) {
    return time + QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
}

} // namespace

int randomBelow(int n) {
    if (n <= 0) {
        return 0;
    }
    ensureSodium();
    return static_cast<int>(randombytes_uniform(static_cast<uint32_t>(n)));
}

QString randomAlnum(int n) {
    static constexpr char kAlphabet[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    QString text;
    text.reserve(std::max(n, 0));
    for (int i = 0; i < n; ++i) {
        text.append(QLatin1Char(kAlphabet[randomBelow(static_cast<int>(sizeof(kAlphabet)) - 1)]));
    }
    return text;
}

QString randomPassword() {
    return randomAlnum(12) + QString::number(randomBelow(9999999));
}

IdIssuer::IdIssuer(QString dataDir, Clock clock) : dataDir_(std::move(dataDir)), clock_(std::move(clock)) {}

QString IdIssuer::fileOf(const QString& id) const {
    return QDir(dataDir_).filePath(id + QStringLiteral(".SKK"));
}

void IdIssuer::clearImportMemory() {
    issued_.clear();
}

QString IdIssuer::newId(bool importMode) {
    Result<QString> id = issue(importMode);
    return id ? id.value() : QString();
}

IdIssuer::Claim IdIssuer::claim(const QString& id, bool importMode, QString* failure) {
    if (issued_.contains(id) || QFile::exists(fileOf(id))) {
        return Claim::Taken;
    }
    if (importMode) {
        issued_.insert(id);
        return Claim::Claimed;
    }
    // Exclusive creation: of two processes racing for one id, only one gets the file.
    QFile reserve(fileOf(id));
    if (reserve.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        return Claim::Claimed;
    }
    if (QFile::exists(fileOf(id))) {
        return Claim::Taken;
    }
    *failure = reserve.errorString();
    return Claim::Failed;
}

Result<QString> IdIssuer::issue(bool importMode) {
    QString failure;
    const auto failed = [&]() {
        return Result<QString>::fail(QStringLiteral("No new id could be reserved: %1.").arg(failure),
                                     dataDir_);
    };
    QElapsedTimer sinceFull;
    for (;;) {
        const QString time = timePart(clock_());
        const int start = randomBelow(kIdNumbers);
        for (int i = 0; i < kRandomTries + kIdNumbers; ++i) {
            const int number =
                i < kRandomTries ? randomBelow(kIdNumbers) : (start + i - kRandomTries) % kIdNumbers;
            switch (claim(withNumber(time, number + 1), importMode, &failure)) {
            case Claim::Claimed:
                return withNumber(time, number + 1);
            case Claim::Failed:
                return failed();
            case Claim::Taken:
                break;
            }
        }
        // Every number of this second is taken: only the clock moving on frees new ids.
        if (!sinceFull.isValid()) {
            sinceFull.start();
        } else if (sinceFull.elapsed() > kClockWaitMs) {
            failure =
                QStringLiteral("every id of the current second is taken and the clock does not advance");
            return failed();
        }
        QThread::msleep(20);
    }
}

} // namespace zk
