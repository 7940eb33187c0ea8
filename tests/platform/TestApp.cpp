/*
 * Support for the platform tests: a FakePlatform bound to a given runtime folder and this user's
 * id, one application object made lazily, an event-loop wait with a deadline, and an environment
 * variable set for the lifetime of a scope.
 */
#include "TestApp.h"

#include "platform/FakePlatform.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <unistd.h>

namespace zk::test {

FakePlatform privatePlatform(const QString& runtimeFolder) {
    FakePlatform platform;
    platform.runtime = runtimeFolder;
    // The user id as decimal text.
    platform.user = QString::number(::getuid());
    return platform;
}

QCoreApplication& testApp() {
    // Static, because QCoreApplication keeps references to argc and argv, so they must outlive it.
    static int argc = 1;
    static char name[] = "platform_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

bool runUntil(const std::function<bool()>& done, int timeoutMs) {
    testApp();
    // The condition is checked before the deadline, so a condition that already holds returns true
    // even with a zero timeout.
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // A short sleep between rounds so the loop does not spin at full speed.
        QThread::msleep(5);
    }
    return true;
}

ScopedEnv::ScopedEnv(const char* name, const QString& value) : name_(name) {
    // The old value is remembered only when the variable was set, so the destructor unsets a
    // variable that was absent before.
    if (qEnvironmentVariableIsSet(name))
        previous_ = qgetenv(name);
    qputenv(name, value.toLocal8Bit());
}

ScopedEnv::~ScopedEnv() {
    if (previous_)
        qputenv(name_, *previous_);
    else
        qunsetenv(name_);
}

} // namespace zk::test
