#pragma once

#include "tests/support/TextPrinting.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class QCoreApplication;

namespace zk {
class FakePlatform;
}

namespace zk::test {

// A platform whose locks and sockets live in `runtimeFolder` and carry this user's id, as the real one's do.
FakePlatform privatePlatform(const QString& runtimeFolder);

// The one application object of the test program; created on first use so that listing the tests needs none.
QCoreApplication& testApp();

// Runs the event loop until `done` holds or timeoutMs passes; returns whether it held.
bool runUntil(const std::function<bool()>& done, int timeoutMs = 5000);

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<QByteArray> previous_;
};

} // namespace zk::test
