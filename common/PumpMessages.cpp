/*
 * With n=1 the loop sleeps at least 10 ms in all; n of zero or less returns at once.
 */
#include "common/PumpMessages.h"

#include <QCoreApplication>
#include <QThread>

namespace zk {

void pumpMessages(int n) {
    for (int pass = 0; pass < 5 * n; ++pass) {
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::msleep(2);
    }
}

} // namespace zk
