#pragma once

#include <functional>

class QApplication;
class QWidget;

namespace zk::test {

// The application object that the test program's main() keeps for the whole run.
QApplication& widgetApp();

// Runs `act` on the next modal dialog as soon as it shows; a busy machine may take seconds to show it. A
// dialog that `act` leaves open is rejected after a few seconds, so a test that waits for the wrong thing
// fails instead of hanging.
void onNextModal(std::function<void(QWidget*)> act);

} // namespace zk::test
